import QtQuick
import QtQuick.Controls.Material
import Ravanik

// What the application keeps on the device and what it sends to the backend.
Page {
    id: page
    objectName: "privacyPolicyPage"
    background: Rectangle { color: ThemeMode.theme.scaffold }
    header: AppBar { title: qsTr("privacy_policy") }

    InfoColumn {
        anchors.fill: parent
        heading: qsTr("privacy_policy")
        note: qsTr("privacy_policy_last_updated")
        intro: qsTr("privacy_policy_intro").arg(AppInfo.title)
        // The last section keeps the ordinary alignment.
        lastJustified: false
        sections: [
            { title: qsTr("privacy_policy_section_1_title"), text: qsTr("privacy_policy_section_1_text") },
            { title: qsTr("privacy_policy_section_2_title"), text: qsTr("privacy_policy_section_2_text") },
            { title: qsTr("privacy_policy_section_3_title"), text: qsTr("privacy_policy_section_3_text") },
            { title: qsTr("privacy_policy_section_4_title"), text: qsTr("privacy_policy_section_4_text") },
            { title: qsTr("privacy_policy_section_5_title"), text: qsTr("privacy_policy_section_5_text") },
            { title: qsTr("privacy_policy_section_6_title"), text: qsTr("privacy_policy_section_6_text") },
            { title: qsTr("privacy_policy_section_7_title"), text: qsTr("privacy_policy_section_7_text") }
        ]
    }
}
