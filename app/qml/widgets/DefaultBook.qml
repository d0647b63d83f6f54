import QtQuick
import Ravanik

// Stands in until the dashboard of the current book is built.
PlaceholderPage { screenName: "DefaultBook" }
