import QtQuick
import Ravanik

// The filter of the current contact's transactions (ContactController).
TransactionFilterSheet {
    objectName: "filterContactTransBottomsheet"
    controller: view.controller as ContactController

    ControllerView {
        id: view
        type: "ContactController"
        optional: true
    }

    chosenTypeOf: function(c) { return c.transType }
    setTypeOn: function(c, value) { c.setTransType(value) }
    resetOn: function(c) {
        c.clearTransactionFilter()
        return c.getTransactions(c.hasCurrentContact ? c.currentContact.id : 0)
    }
}
