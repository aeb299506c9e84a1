// Sizes of the graph tool that depend on the desktop width, chosen once at construction.
#pragma once

#include <QRect>

namespace fc::graph {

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

// The height taken by the task bar under the work area of the monitor holding (0, 0); 40 when the
// work area reaches the bottom of the screen.
int frameHeight(int desktopHeight, int workAreaBottom);

// The popups' places (the top-left corner and size of each) and a rule that keeps them on screen.
enum class PopupKind { Colour, Style };
QRect referencePopupRect(PopupKind kind, int desktopWidth, int desktopHeight, int frame, int rowYInTab,
                         int popupSquare);
QRect curvePopupRect(PopupKind kind, int desktopWidth, int desktopHeight, int frame, int listYInTab,
                     int listPosition, int rows, double scrollFraction, int popupSquare);
QRect variablePopupRect(PopupKind kind, int desktopWidth, int listYInScreen, int variablePosition,
                        int popupSquare, bool textTransfer);
// Moved (not resized) so that it lies inside `screen` wherever it fits.
QRect keptOnScreen(QRect popup, QRect screen);

} // namespace fc::graph
