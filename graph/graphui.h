// Small pieces the graph tool's pages and dialogs share: the catch-all its handlers run in, its button
// styles.
#pragma once

#include "base/errorlog.h"
#include "base/failure.h"
#include "widgets/palette.h"

#include <QSize>
#include <QString>

class QFrame;
class QIcon;
class QPushButton;
class QWidget;

namespace fc::graph {

// Runs `work`; a failure goes to the error log and is shown to nobody.
template <typename Work> void guarded(Work&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        fc::ErrorLog::error(fc::errorText(e));
    }
}

inline const QString kBlueButtonStyle = QStringLiteral(
    "QPushButton { background-color: " FC_BLUE "; color: white; border: none; border-radius: 18px;"
    " font-weight: 600; padding: 0 24px; }"
    "QPushButton:disabled { background-color: " FC_GREY_LINE "; }");
inline const QString kTextButtonStyle = QStringLiteral(
    "QPushButton { border: none; background: transparent; color: " FC_BLUE "; font-weight: 500; "
    "font-size: 14px; }");

// A rounded blue action button, 36 px high and at least `minimumWidth` wide.
QPushButton* blueButton(const QString& text, const QString& objectName, int minimumWidth, QWidget* parent);

// A 30 px icon button of a canvas's tool bar, its tool tip `name` (also its object name).
QPushButton* toolBarButton(const QString& name, const QIcon& icon, QWidget* parent);
// The thin upright line between groups of tool bar buttons.
QFrame* toolBarDivider(QWidget* parent);

// Moves `dialog` to the middle of the primary screen (of `fallback` without one).
void centreOnScreen(QWidget* dialog, QSize fallback);

} // namespace fc::graph
