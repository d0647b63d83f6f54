import QtQuick
import Ravanik

// The filter of the book's transactions (TransactionController).
TransactionFilterSheet {
    objectName: "filterBottomsheet"
    controller: view.controller as TransactionController

    ControllerView {
        id: view
        type: "TransactionController"
        optional: true
    }

    chosenTypeOf: function(c) { return c.filterType }
    setTypeOn: function(c, value) { c.setType(value) }
    resetOn: function(c) {
        c.clearFilter()
        return c.getAll()
    }
}
