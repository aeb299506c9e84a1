/*
 * Computes popup rectangles from the desktop size, the screen tier and the row a popup belongs to.
 * The three placing functions find a corner and pass it to one helper that sets the size for the
 * kind. They do not check the screen's edges; that is a separate last step for the caller.
 */
#include "logic/graphpopups.h"

#include "logic/screentiers.h"

#include <algorithm>

namespace fc::graph {

int frameHeight(int desktopHeight, int workAreaBottom) {
    const int f = desktopHeight - workAreaBottom;
    return f == 0 ? 40 : f;
}

namespace {
// Colour popups also move 30 px right here, so callers pass x without that shift. With a square of
// 20 a colour popup is 100 by 44, a style popup 150 by 30.
QRect sized(PopupKind kind, int x, int y, int square) {
    if (kind == PopupKind::Colour)
        return {x + 30, y, 5 * square, 44};
    return {x, y, 5 * square + 50, 30};
}
int baseY(int h, int frame) {
    return frame + 120 + (h > 900 ? 69 : 48);
}
} // namespace

QRect referencePopupRect(PopupKind kind, int w, int h, int frame, int rowYInTab, int square) {
    const int y = baseY(h, frame) + rowYInTab - (screenTierFor(w) == ScreenTier::Wide ? 25 : 0);
    const int x = kind == PopupKind::Colour ? w - 190 : w - 210;
    return sized(kind, x, y, square);
}

QRect curvePopupRect(PopupKind kind, int w, int h, int frame, int listYInTab, int listPosition, int rows,
                     double scrollFraction, int square) {
    const int d = screenTierFor(w) == ScreenTier::Wide ? -7 : (kind == PopupKind::Colour ? 3 : 28);
    // The scroll offset is a share of the full list height: position 4 of 10 rows at fraction 0.2
    // gives 240 - 120 = 120 px below the list's base.
    const double y = baseY(h, frame) + listYInTab + d + 60.0 * listPosition - scrollFraction * 60.0 * rows;
    return sized(kind, w - 210, static_cast<int>(y), square);
}

QRect variablePopupRect(PopupKind kind, int w, int listYInScreen, int position, int square,
                        bool textTransfer) {
    struct Row {
        int colourK, colourX, styleK, styleX;
    };
    // Left unset here, so a tier added to the enum needs its own case below.
    Row r;
    switch (screenTierFor(w)) {
    case ScreenTier::Wide:
        r = {210, 135, 204, 105};
        break;
    case ScreenTier::Large:
        r = {90, 145, 82, 111};
        break;
    case ScreenTier::Medium:
        r = textTransfer ? Row{70, 145, 63, 115} : Row{45, 145, 45, 115};
        break;
    case ScreenTier::Compact:
        r = textTransfer ? Row{90, 145, 53, 113} : Row{35, 145, 33, 113};
        break;
    case ScreenTier::Narrow:
        r = textTransfer ? Row{90, 145, 100, 113} : Row{25, 145, 25, 113};
        break;
    }
    const bool colour = kind == PopupKind::Colour;
    const int y = (colour ? r.colourK : r.styleK) + listYInScreen + 40 * (position + 1);
    const int x = w / 2 + (colour ? r.colourX : r.styleX);
    return sized(kind, x, y, square);
}

QRect keptOnScreen(QRect popup, QRect screen) {
    if (screen.isEmpty())
        return popup;
    // QRect's right() is left + width - 1, hence the + 1. The inner max keeps clamp's upper bound
    // from falling below its lower one; a popup wider than the screen lines up with the left edge.
    const int x =
        std::clamp(popup.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - popup.width()));
    const int y =
        std::clamp(popup.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - popup.height()));
    popup.moveTo(x, y);
    return popup;
}

} // namespace fc::graph
