import QtQuick
import Ravanik

// The date-range picker: the first press picks the start, the second the end;
// a press before the start, or after a finished range, starts again.
PickerDialog {
    objectName: "dateRangePicker"
}
