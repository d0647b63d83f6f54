import QtQuick
import Ravanik

// Calendar choice; the choice is stored and then every date on screen re-renders.
// Dismissing the dialog changes nothing.
OptionDialog {
    objectName: "calendarDialog"
    title: qsTr("calendar_type")
    radioMarks: true
    current: CalendarChoice.gregorian ? "gregorian" : "jalali"
    options: [
        { value: "jalali", label: qsTr("calendar_jalali") },
        { value: "gregorian", label: qsTr("calendar_gregorian") }
    ]
    onChosen: (value) => CalendarChoice.choose(value === "gregorian")
}
