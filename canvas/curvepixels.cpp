#include "canvas/curvepixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace fc {

namespace {

PixelMap& sharedMap() {
    // Paints happen on the GUI thread only, so all canvases share one map.
    static PixelMap map;
    return map;
}

// One line in device coordinates; the engine paints a line from a point to itself as that point.
template <typename Plot>
void plotLine(QPointF a, QPointF b, const DashRuns& dash, LineRounding rounding, Plot& plot) {
    if (a == b)
        plot(qRound(a.x()), qRound(a.y()));
    else
        rasterizeCosmeticLine(a.x(), a.y(), b.x(), b.y(), dash, rounding, plot);
}

// The pen's dash pattern as the stepper walks it; a solid pen has none.
DashRuns dashRunsOf(const QPen& pen) {
    return DashRuns::fromPattern(pen.style() == Qt::SolidLine ? QVector<double>{} : pen.dashPattern());
}

bool shortcutPen(const QPen& pen) {
    if (pen.widthF() != 1.0 && pen.widthF() != 0.0)
        return false;
    if (pen.capStyle() == Qt::FlatCap || pen.dashOffset() != 0.0)
        return false;
    if (pen.brush().style() != Qt::SolidPattern || pen.color().alpha() != 255)
        return false;
    return pen.style() != Qt::NoPen;
}

// Whether the painter paints a 1-pixel pen through the raster engine's aliased line stepper at a
// whole-pixel offset, where double-painted pixels look like single ones.
std::optional<QPoint> shortcutOffset(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice())
        return std::nullopt;
    if (painter.renderHints() & (QPainter::Antialiasing | QPainter::Qt4CompatiblePainting))
        return std::nullopt;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return std::nullopt;
    if (!shortcutPen(painter.pen()))
        return std::nullopt;
    const QTransform& t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate)
        return std::nullopt;
    const double dx = t.dx(), dy = t.dy();
    if (std::trunc(dx) != dx || std::trunc(dy) != dy || std::abs(dx) > 1.0e6 || std::abs(dy) > 1.0e6)
        return std::nullopt;
    return QPoint(int(dx), int(dy));
}

// Paints a test pattern of short lines in every direction and of points, once through the painter and
// once from the stepper here, and tells whether the two agree to the pixel.
bool stepperMatches(LineRounding rounding) {
    constexpr int kCell = 16, kCells = 32, kSide = kCell * kCells;
    std::mt19937 random(929);
    std::uniform_real_distribution<double> within(1.0, kCell - 1.0);
    std::uniform_int_distribution<int> eighths(8, 8 * (kCell - 1) - 1);
    std::vector<QLineF> lines;
    std::vector<QPointF> points;
    for (int cell = 0; cell < kCells * kCells; ++cell) {
        const QPointF origin((cell % kCells) * kCell, (cell / kCells) * kCell);
        // Every fourth line on exact eighths of a pixel, where the rounding rules show.
        auto coordinate = [&] { return cell % 4 == 0 ? eighths(random) / 8.0 : within(random); };
        QPointF a(coordinate(), coordinate()), b(coordinate(), coordinate());
        if (cell % 7 == 0)
            b.setX(a.x()); // vertical
        if (cell % 11 == 0)
            b.setY(a.y()); // horizontal
        lines.emplace_back(origin + a, origin + b);
        points.push_back(origin + QPointF(coordinate(), coordinate()));
    }
    // And a few long ones, where the step is worked out in 64 bits.
    lines.emplace_back(QPointF(0.3, 3.7), QPointF(kSide - 0.6, 9.2));
    lines.emplace_back(QPointF(kSide - 1.3, 0.4), QPointF(2.2, kSide - 2.1));
    lines.emplace_back(QPointF(5.5, kSide - 0.5), QPointF(7.25, 0.75));

    const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    QImage painted(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    QImage stepped(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    for (const Qt::PenStyle style : styles) {
        const QPen pen(Qt::black, 1, style);
        painted.fill(Qt::white);
        {
            QPainter painter(&painted);
            painter.setPen(pen);
            for (const QLineF& line : lines)
                painter.drawLine(line);
            painter.drawPoints(points.data(), int(points.size()));
        }
        stepped.fill(Qt::white);
        const DashRuns dash = dashRunsOf(pen);
        auto plot = [&](int x, int y) {
            if (stepped.rect().contains(x, y))
                stepped.setPixel(x, y, 0xff000000);
        };
        for (const QLineF& line : lines)
            plotLine(line.p1(), line.p2(), dash, rounding, plot);
        for (const QPointF& p : points)
            plot(qRound(p.x()), qRound(p.y()));
        if (painted != stepped)
            return false;
    }
    return true;
}

} // namespace

std::optional<LineRounding> CurvePixels::runningQtRounding() {
    static const std::optional<LineRounding> found = []() -> std::optional<LineRounding> {
        for (const LineRounding rounding : {LineRounding::Directed, LineRounding::Centred})
            if (stepperMatches(rounding))
                return rounding;
        return std::nullopt;
    }();
    return found;
}

void PixelMap::reset(int width, int height) {
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    bits_.assign((std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) + 63) / 64, 0);
}

void PixelMap::clear(const QRect& r) {
    // Every bit set in a word belongs to this curve: whole words are cleared. Rectangles are a row or
    // a column of a few pixels, a word or two a row: a plain loop beats a call to fill them.
    std::uint64_t* const bits = bits_.data();
    const std::size_t width = std::size_t(width_);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const std::size_t row = std::size_t(y) * width;
        const std::size_t last = (row + std::size_t(r.right())) >> 6;
        for (std::size_t w = (row + std::size_t(r.left())) >> 6; w <= last; ++w)
            bits[w] = 0;
    }
}

void CurvePixels::paint(QPainter& painter, const QLineF* lines, int lineCount, const QPointF* points,
                        int pointCount) {
    const std::optional<QPoint> offset = shortcutOffset(painter);
    const std::optional<LineRounding> rounding = offset ? runningQtRounding() : std::nullopt;
    lastShortcut_ = offset && rounding;
    if (!lastShortcut_) {
        painter.drawLines(lines, lineCount);
        painter.drawPoints(points, pointCount);
        return;
    }
    const QPaintDevice* device = painter.paintEngine()->paintDevice();
    const int width = device->width(), height = device->height();
    PixelMap& map = sharedMap();
    map.reset(width, height);
    const double dx = offset->x(), dy = offset->y();
    // The engine first cuts a line to one pixel around the device; a line that needs cutting starts
    // elsewhere, so it is left to the engine.
    const double xLow = -1, xHigh = width + 1, yLow = -1, yHigh = height + 1;
    auto within = [&](double x, double y) { return x >= xLow && x <= xHigh && y >= yLow && y <= yHigh; };
    const QPen pen = painter.pen();
    const DashRuns dash = dashRunsOf(pen);

    runs_.clear();
    lines_.clear();
    points_.clear();
    // Pixels in a row or a column one after another, as a line steps, grow one rectangle. It is
    // kept in locals, where the compiler can hold it in registers.
    int left = 0, top = 0, right = -1, bottom = -1; // empty
    auto plot = [&](int x, int y) {
        if (!map.claim(x, y))
            return;
        if (top == bottom && y == top) {
            if (x == right + 1) {
                right = x;
                return;
            }
            if (x == left - 1) {
                left = x;
                return;
            }
        }
        if (left == right && x == left) {
            if (y == bottom + 1) {
                bottom = y;
                return;
            }
            if (y == top - 1) {
                top = y;
                return;
            }
        }
        if (right >= left)
            runs_.push_back(QRect(QPoint(left, top), QPoint(right, bottom)));
        left = right = x;
        top = bottom = y;
    };
    // Along a curve a line mostly starts where the one before ended: that end is not worked out again.
    QPointF lastEnd(qQNaN(), qQNaN());
    bool lastEndWithin = false;
    int lastEndX = 0, lastEndY = 0;
    auto plotLine = [&](const QLineF& line) {
        const double x1 = line.x1() + dx, y1 = line.y1() + dy, x2 = line.x2() + dx, y2 = line.y2() + dy;
        const bool chained = line.x1() == lastEnd.x() && line.y1() == lastEnd.y();
        const bool startWithin = chained ? lastEndWithin : within(x1, y1);
        const int ax = chained ? lastEndX : toFixed(x1), ay = chained ? lastEndY : toFixed(y1);
        lastEnd = line.p2();
        lastEndWithin = within(x2, y2);
        lastEndX = toFixed(x2);
        lastEndY = toFixed(y2);
        if (!startWithin || !lastEndWithin)
            lines_.push_back(line);
        else if (QPointF(x1, y1) == QPointF(x2, y2)) // the engine paints such a line as its point
            plot(qRound(x1), qRound(y1));
        else
            rasterizeFixedLine(ax, ay, lastEndX, lastEndY, dash, *rounding, plot);
    };
    auto plotPoint = [&](const QPointF& p) {
        const double x = p.x() + dx, y = p.y() + dy;
        if (within(x, y))
            plot(qRound(x), qRound(y));
        else
            points_.push_back(p);
    };
    for (int i = 0; i < lineCount; ++i)
        plotLine(lines[i]);
    for (int i = 0; i < pointCount; ++i)
        plotPoint(points[i]);
    if (right >= left)
        runs_.push_back(QRect(QPoint(left, top), QPoint(right, bottom)));

    if (!lines_.empty())
        painter.drawLines(lines_.data(), int(lines_.size()));
    if (!points_.empty())
        painter.drawPoints(points_.data(), int(points_.size()));
    if (runs_.empty())
        return;
    for (QRect& r : runs_) {
        map.clear(r);
        r.translate(-offset->x(), -offset->y());
    }
    // Every pixel is now in exactly one rectangle, the dashes already laid out: filled with the pen's
    // colour, they are the pixels the pen would have set.
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.color());
    painter.drawRects(runs_.data(), int(runs_.size()));
    painter.setBrush(brush);
    painter.setPen(pen);
}

} // namespace fc
