/*
 * Paints a panel's shadow from a cached picture held by a sibling widget. An event filter on the
 * panel turns its moves, resizes, visibility and stacking changes into follow(), which realigns
 * this widget and renders a new picture only when the size has changed; paintEvent() then just
 * copies that picture. The margin around the panel is fixed at construction and shared by picture
 * and geometry.
 */
#include "widgets/dropshadow.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>

#include <cmath>

namespace fc {

// The margin leaves room for the blur plus the larger of the two offsets: the default look gives 8
// + 1 = 9 pixels on each side.
DropShadow::DropShadow(QWidget* panel, Look look)
    : QWidget(panel->parentWidget()), panel_(panel), look_(look),
      margin_(static_cast<int>(std::ceil(look.blurRadius)) +
              std::max(std::abs(look.offset.x()), std::abs(look.offset.y()))) {
    setObjectName(panel->objectName() + QStringLiteral("Shadow"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    panel->installEventFilter(this);
    follow();
}

QImage DropShadow::render(QSize size, const Look& look, int margin) {
    // The same blur as the panel's graphics effect would draw, computed once per panel size.
    const QSize whole = size + QSize(2 * margin, 2 * margin);
    QImage picture(whole, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // An empty panel casts nothing, so its picture stays fully transparent.
    if (size.isEmpty())
        return picture;
    QGraphicsScene scene(QRectF(QPointF(0, 0), whole));
    auto* rect = scene.addRect(QRectF(QPointF(margin, margin), size), Qt::NoPen, Qt::white);
    auto* effect = new QGraphicsDropShadowEffect;
    effect->setBlurRadius(look.blurRadius);
    effect->setOffset(look.offset);
    effect->setColor(look.color);
    rect->setGraphicsEffect(effect);
    {
        QPainter painter(&picture);
        scene.render(&painter, QRectF(picture.rect()), scene.sceneRect());
        // Only the shadow is this widget's: the panel paints itself.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(QRect(QPoint(margin, margin), size), Qt::transparent);
    }
    return picture;
}

void DropShadow::follow() {
    // Asks whether the panel would show once the parent does, so a shadow built before its window
    // opens is not hidden.
    setVisible(panel_->isVisibleTo(parentWidget()));
    const QRect area = panel_->geometry().adjusted(-margin_, -margin_, margin_, margin_);
    if (picture_.size() != area.size())
        picture_ = render(panel_->size(), look_, margin_);
    setGeometry(area);
    stackUnder(panel_);
}

bool DropShadow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DropShadow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

} // namespace fc
