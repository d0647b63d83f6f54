import QtQuick
import Ravanik

// Stands in until the screen is built.
PlaceholderPage { screenName: "PrivacyPolicyPage" }
