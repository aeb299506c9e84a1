// A drop shadow for a panel whose contents change: drawn by a childless sibling stacked just beneath
// the panel instead of by a graphics effect on the panel itself.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

namespace fc {

// A graphics effect on a panel with labels repaints the whole panel, shadow included, over the page
// below whenever a label changes, without repainting that page first: the shadow darkens with every
// new text. This widget has no children and never updates itself, so the shadow is only ever painted
// over a freshly painted background. It follows the panel's geometry and visibility.
class DropShadow : public QWidget {
    Q_OBJECT
public:
    struct Look {
        qreal blurRadius = 8;
        QPoint offset{0, 1};
        QColor color{0, 0, 0, 60};
    };

    // Casts the shadow of `panel` (which must have a parent) onto its siblings below it.
    DropShadow(QWidget* panel, Look look);

    // The shadow as painted around a panel of `size`, the panel's own top left at `margin`.
    static QImage render(QSize size, const Look& look, int margin);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QWidget* panel_;
    Look look_;
    int margin_;
    QImage picture_;
};

} // namespace fc
