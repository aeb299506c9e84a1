#include "widgets/stackedwidget.h"

#include <QPainter>
#include <QTimeLine>

FaderWidget::FaderWidget(QWidget* old_widget, QWidget* new_widget)
    : QWidget(new_widget), old_pixmap(new_widget->size() * new_widget->devicePixelRatioF()) {
    // The picture has the screen's own pixel density, so the fading page stays sharp at any scale.
    old_pixmap.setDevicePixelRatio(new_widget->devicePixelRatioF());
    // The fader is gone once its time line ends; nothing keeps a strong reference to it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Input goes straight to the new page underneath while the old one fades out.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    old_pixmap.fill(Qt::transparent);
    if (old_widget)
        old_widget->render(&old_pixmap);
    pixmap_opacity = 1.0;

    timeline = new QTimeLine(static_cast<int>(kFadeDuration.count()), this);
    connect(timeline, &QTimeLine::valueChanged, this, &FaderWidget::animate);
    connect(timeline, &QTimeLine::finished, this, &QWidget::close);
    timeline->start();

    resize(new_widget->size());
    show();
    raise();
}

void FaderWidget::animate(qreal value) {
    pixmap_opacity = 1.0 - value;
    repaint();
}

void FaderWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(pixmap_opacity);
    painter.drawPixmap(0, 0, old_pixmap);
}

FadingStackedWidget::FadingStackedWidget(QWidget* parent) : QStackedWidget(parent) {}

void FadingStackedWidget::setCurrentIndex(int index) {
    QWidget* next = widget(index);
    // A page that has not been shown yet still has its initial size; give it the visible page's
    // geometry so the captured picture and the fader cover exactly the page area.
    if (next && currentWidget() && next != currentWidget())
        next->setGeometry(currentWidget()->geometry());
    if (next)
        fader_widget = new FaderWidget(currentWidget(), next);
    QStackedWidget::setCurrentIndex(index);
}

initStackedWidget::initStackedWidget(QWidget* parent) : FadingStackedWidget(parent) {}

mainStackedWidget::mainStackedWidget(QWidget* parent) : FadingStackedWidget(parent) {
    setContentsMargins(0, 0, 0, 0);
}

newCurveStackedWidget::newCurveStackedWidget(QWidget* parent) : FadingStackedWidget(parent) {
    setContentsMargins(0, 0, 0, 0);
}

integrationStackedWidget::integrationStackedWidget(QWidget* parent) : FadingStackedWidget(parent) {
    setContentsMargins(0, 0, 0, 0);
}
