import QtQuick
import QtQuick.Controls.Material
import Ravanik

// The income and expenses of the current book: the page of the bottom bar.
Page {
    id: page
    objectName: "incomeExpensePage"
    background: Rectangle { color: ThemeMode.theme.scaffold }

    IncomeExpenseEntriesTab {
        anchors.fill: parent
    }
}
