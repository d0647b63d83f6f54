import QtQuick
import Ravanik

// The date picker: one day between the request's bounds, in its calendar.
PickerDialog {
    objectName: "datePicker"
}
