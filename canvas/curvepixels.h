// Paints the segments and points of one curve with one pen, every segment stroked on its own (a dash
// pattern starts afresh on each), exactly as a drawLine and a drawPoint per step would paint them,
// but at a fraction of their cost: the pixels are worked out here as the curve is walked, each is set
// once, and rows and columns of them go to the painter as a few rectangles.
//
// That shortcut is taken only where it is known to give the very same pixels: on Qt's raster engine,
// aliased, opaque, at a whole-pixel translation, with a line stepper that matched this Qt in a
// self-check at first use. Everywhere else the lines and points go to the painter as they are.
#pragma once

#include "canvas/cosmeticraster.h"

#include <QLineF>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace fc {

// Which device pixels the curve being painted has set already: one bit each, so that the map of a
// full-screen window stays small enough to sit in the processor's cache. Only the words of the pixels
// handed out are cleared afterwards.
class PixelMap {
public:
    void reset(int width, int height);
    // True the first time a pixel inside the device is seen; the engine clips the others away.
    bool claim(int x, int y) {
        if (unsigned(x) >= unsigned(width_) || unsigned(y) >= unsigned(height_))
            return false;
        const std::size_t at = std::size_t(y) * std::size_t(width_) + std::size_t(x);
        std::uint64_t& word = bits_[at >> 6];
        const std::uint64_t bit = std::uint64_t(1) << (at & 63);
        if (word & bit)
            return false;
        word |= bit;
        return true;
    }
    void clear(const QRect& r);

private:
    std::vector<std::uint64_t> bits_;
    int width_ = -1, height_ = -1;
};

class CurvePixels {
public:
    // Paints `lines` and `points` with the painter's current pen.
    void paint(QPainter& painter, const QLineF* lines, int lineCount, const QPointF* points, int pointCount);

    // The rounding of the running Qt's line stepper, found once by painting a test pattern both ways;
    // nullopt when the stepper here matches neither way (the shortcut is then never taken).
    static std::optional<LineRounding> runningQtRounding();

    // For tests: whether the last paint took the shortcut.
    bool lastPaintWasShortcut() const { return lastShortcut_; }

private:
    std::vector<QRect> runs_;
    std::vector<QLineF> lines_;
    std::vector<QPointF> points_;
    bool lastShortcut_ = false;
};

} // namespace fc
