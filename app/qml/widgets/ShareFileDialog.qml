import QtQuick
import Ravanik

// What to do with a finished document: copy it to the clipboard as a file, save it
// where the user chooses, or open it. Closing the dialog without a choice dismisses
// the request.
OptionDialog {
    id: dialog
    objectName: "shareFileDialog"
    required property ShareRequest request

    // The request goes once answered, while the dialog may still be closing.
    title: dialog.request ? dialog.request.title : ""
    options: [
        { value: "copy", label: qsTr("share_copy_file"), icon: "content_copy" },
        { value: "save", label: qsTr("share_save"), icon: "save_alt" },
        { value: "open", label: qsTr("share_open"), icon: "open_in_new" }
    ]
    onChosen: function(value) { dialog.request.choose(value) }
}
