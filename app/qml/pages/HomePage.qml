import QtQuick
import Ravanik

// The first page of the shell: the dashboard of the current book and nothing else.
Item {
    objectName: "homePage"
    DefaultBook { anchors.fill: parent }
}
