// The white, softly shadowed boxes that the dashboard and the settings page are made of.
#pragma once

#include <QString>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace fc {

// A white panel with a drop shadow (blur 20, offset 0, 5). With a title, the title (18 px, weight
// 600) sits on top with a 2 px blue rule under it; a `corner` widget sits at the title line's right
// end. `body` receives the layout to fill.
QFrame* makePanel(const QString& title, QVBoxLayout** body, QWidget* parent = nullptr,
                  QWidget* corner = nullptr);

// A label with an inline style.
QLabel* styledLabel(const QString& text, const QString& style, QWidget* parent = nullptr);

} // namespace fc
