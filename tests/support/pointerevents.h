// Pointer input sent straight to a widget, with the button state a real drag has (QTest's own mouse
// moves carry no pressed button in Qt 5).
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace fc::test {

inline void mouse(QWidget* w, QEvent::Type type, QPointF p, Qt::MouseButton button,
                  Qt::MouseButtons buttons) {
    QMouseEvent e(type, p, w->mapToGlobal(p.toPoint()), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void hover(QWidget* w, QPointF p) {
    mouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}
inline void press(QWidget* w, QPointF p) {
    mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
}
inline void dragTo(QWidget* w, QPointF p) {
    mouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
}
inline void release(QWidget* w, QPointF p) {
    mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

} // namespace fc::test
