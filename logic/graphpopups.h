// Where the graph tool's popups open, by desktop size and the row they belong to.
#pragma once

#include <QRect>

namespace fc::graph {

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
