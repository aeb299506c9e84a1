#include "widgets/modalbackdrop.h"
#include "widgets/palette.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace fc {

ModalBackdrop::ModalBackdrop(QDialog* dialog, const QString& objectName)
    : QWidget(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#%1 { background-color: " FC_BACKDROP "; }").arg(objectName));
    setWindowOpacity(0.6);
    connect(dialog, &QDialog::finished, this, &QWidget::close);
    connect(dialog, &QObject::destroyed, this, &QWidget::close);
    // A dialog hidden without finishing (hide(), a parent closing) ends its modal loop too.
    dialog->installEventFilter(this);
}

QPointer<ModalBackdrop> ModalBackdrop::showUnder(QDialog* dialog, const QString& objectName) {
    QPointer<ModalBackdrop> backdrop = new ModalBackdrop(dialog, objectName);
    const QWidget* owner = dialog->parentWidget();
    QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    // Without a window manager a full-screen request alone leaves the default size: cover the
    // screen explicitly.
    if (screen)
        backdrop->setGeometry(screen->geometry());
    backdrop->show();
    return backdrop;
}

bool ModalBackdrop::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        !static_cast<QWidget*>(watched)->isVisible())
        close();
    return QWidget::eventFilter(watched, event);
}

} // namespace fc
