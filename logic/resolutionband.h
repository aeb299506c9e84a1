// Layout metrics chosen once, at construction, from the width of the screen the window opens on.
#pragma once

#include <QSize>
#include <QString>

namespace fc {

struct ResolutionBand {
    // Spacer sizes stand2 .. stand8 used by the page layouts.
    int stand2 = 18, stand3 = 23, stand4 = 28, stand5 = 33, stand6 = 38, stand7 = 43, stand8 = 48;
    int designColumnSize = 64;
    int gutterSize = 20;
    int contentMarginSize = 24;
    QString stand2PadSize = QStringLiteral("18px;");
    int settingsSubtitleWidth = 300;
    QString menuWidth = QStringLiteral("180px;");
    int dashGraphHeight = 475;
    // The fixed spacer above "Welcome!" on the welcome screen.
    QSize welcomeSpacer{90, 275};

    // Style of the settings page's sub-titles: fixed width, 24 px semi-bold 'Open Sans'.
    QString settingsSubtitleStyle() const;
    // menuWidth as a number of pixels.
    int menuWidthPixels() const;

    bool operator==(const ResolutionBand&) const = default;
};

// The first band whose width condition holds: at least 1920, 1600, 1366, 1280, then below.
ResolutionBand resolutionBandFor(int screenWidth);

// Width of one letter of the preview legend, scaled from 7.75 px on a 1600 px screen.
inline double letterPixelWidthFor(int screenWidth) {
    return screenWidth / 1600.0 * 7.75;
}

} // namespace fc
