import QtQuick
import Ravanik

// Language choice; the whole interface, layout direction included, follows at once.
OptionDialog {
    objectName: "languageDialog"
    title: qsTr("select_language")
    // A plain array of the known codes (the list type has no indexOf of its own).
    readonly property var languages: Language.languages
    current: languages.indexOf(Language.code) >= 0 ? Language.code : "en"
    options: [
        { value: "en", label: qsTr("language_en"), icon: "language" },
        { value: "fa", label: qsTr("language_fa"), icon: "language" },
        { value: "ps", label: qsTr("language_ps"), icon: "language" }
    ]
    onChosen: (value) => {
        if (value !== Language.code)
            Language.setLanguage(value)
    }
}
