// Sizes that follow the screen, chosen once, at construction, from the width of the screen the
// window opens on (the desktop, not a widget). One tier table: the window, the dashboard, the graph
// tool and the canvas take their own sizes from the same width classes.
#pragma once

#include <QSize>
#include <QString>

namespace fc {

// The width classes, widest first: at least 1920, 1600, 1366, 1280 pixels, then below.
enum class ScreenTier { Wide, Large, Medium, Compact, Narrow };

ScreenTier screenTierFor(int screenWidth);

// The window's and the dashboard's sizes.
struct WindowTier {
    // Spacer sizes stand2 .. stand8 used by the page layouts.
    int stand2 = 18, stand3 = 23, stand4 = 28, stand5 = 33, stand6 = 38, stand7 = 43, stand8 = 48;
    int designColumnSize = 64;
    int gutterSize = 20;
    int contentMarginSize = 24;
    QString stand2PadSize = QStringLiteral("18px;");
    int settingsSubtitleWidth = 300;
    QString menuWidth = QStringLiteral("180px;");
    // Height of the dashboard's latest-measurement preview.
    int dashGraphHeight = 475;
    // The fixed spacer above "Welcome!" on the welcome screen.
    QSize welcomeSpacer{90, 275};

    // Style of the settings page's sub-titles: fixed width, 24 px semi-bold 'Open Sans'.
    QString settingsSubtitleStyle() const;
    // menuWidth as a number of pixels.
    int menuWidthPixels() const;

    bool operator==(const WindowTier&) const = default;
};

WindowTier windowTierFor(int screenWidth);

// Width of one letter of the preview legend, scaled from 7.75 px on a 1600 px screen.
inline double letterPixelWidthFor(int screenWidth) {
    return screenWidth / 1600.0 * 7.75;
}

namespace graph {

// The graph tool's sizes.
struct GraphTier {
    int smallGap = 15;
    int mediumGap = 20;
    int largeGap = 25;
    int eyeIcon = 22;
    int rowButtonIcon = 20;
    int popupSquare = 20;
    int legendBuffer = 40;
    int legendCharWidth = 9;
    int hintFontPx = 14;
};

GraphTier graphTier(int desktopWidth);

} // namespace graph

} // namespace fc
