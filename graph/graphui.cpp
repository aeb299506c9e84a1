/*
 * Builds the shared look of the graph tool's buttons and dividers and places dialogs on screen.
 * Each builder gives its widget the passed parent, which then owns it, and leaves connecting
 * signals and adding to a layout to the caller.
 */
#include "graph/graphui.h"
#include "widgets/palette.h"

#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace fc::graph {

QPushButton* blueButton(const QString& text, const QString& objectName, int minimumWidth, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setMinimumWidth(minimumWidth);
    b->setFixedHeight(36);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(kBlueButtonStyle);
    return b;
}

QPushButton* toolBarButton(const QString& name, const QIcon& icon, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setToolTip(name);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(30, 30);
    b->setCursor(Qt::PointingHandCursor);
    // Without keyboard focus, a click here leaves the focus where it was, such as in a text field.
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                    "QPushButton:disabled { background: transparent; }"));
    return b;
}

QFrame* toolBarDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedSize(1, 24);
    line->setStyleSheet(QStringLiteral("background-color: " FC_RULE "; border: none;"));
    return line;
}

void centreOnScreen(QWidget* dialog, QSize fallback) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(QPoint(0, 0), fallback);
    // Uses the dialog's current size, so it must have its final size before this call. On a 1920
    // by 1080 screen at the origin the centre is (959, 539), which puts a 400 by 300 dialog at
    // (759, 389).
    dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

} // namespace fc::graph
