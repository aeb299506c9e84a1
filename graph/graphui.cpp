#include "graph/graphui.h"

#include <QGuiApplication>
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

QWidget* showBackdrop(const QString& objectName) {
    auto* backdrop = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    backdrop->setObjectName(objectName);
    backdrop->setAttribute(Qt::WA_DeleteOnClose);
    backdrop->setStyleSheet(QStringLiteral("background-color: #8CBFD6;"));
    backdrop->setWindowOpacity(0.6);
    // Without a window manager a full-screen request alone leaves the default size: cover the screen
    // explicitly.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        backdrop->setGeometry(screen->geometry());
    else
        backdrop->move(0, 0);
    backdrop->showFullScreen();
    return backdrop;
}

void centreOnScreen(QWidget* dialog, QSize fallback) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(QPoint(0, 0), fallback);
    dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

} // namespace fc::graph
