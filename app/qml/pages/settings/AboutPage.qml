import QtQuick
import QtQuick.Controls.Material
import Ravanik

// What the application is and who makes it.
Page {
    id: page
    objectName: "aboutPage"
    background: Rectangle { color: ThemeMode.theme.scaffold }
    header: AppBar { title: qsTr("about_us") }

    InfoColumn {
        anchors.fill: parent
        heading: qsTr("about_page_title")
        note: qsTr("about_page_version").arg("\u2066" + AppInfo.version + "\u2069")
        intro: qsTr("about_page_description").arg(AppInfo.title)
        sections: [
            { title: qsTr("about_page_features_title"), text: qsTr("about_page_features_text") },
            { title: qsTr("about_page_developer_title"), text: qsTr("about_page_developer_text") },
            { title: qsTr("about_page_contact_title"), text: qsTr("about_page_contact_text") }
        ]
    }
}
