// The pixels that Qt's raster engine sets for one aliased, cosmetic, 1-pixel line with square caps,
// worked out without painting, so that a curve of thousands of short segments can be handed to the
// painter as one batch of distinct pixels instead of one line call per segment.
//
// The arithmetic follows the raster engine's aliased line stepper: endpoints in 26.6 fixed point,
// half a pixel of cap at each end, a 16.16 step along the minor axis, and the dash pattern started
// afresh for every line. Qt versions differ in one rounding detail (`LineRounding`); the painting side
// checks at run time which one the running Qt uses (see curvepixels.h) and paints through Qt itself
// when neither matches.
#pragma once

#include <QVector>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fc {

// Where the stepper samples the minor axis on the first major-axis pixel.
enum class LineRounding {
    Centred,  // always at the pixel centre
    Directed, // at the centre for a rising minor axis, at the pixel edge otherwise
};

// A pen's dash pattern in 1/64 pixel, as cumulative ends of the on and off runs, both ways round.
struct DashRuns {
    std::vector<int> forward, reverse;
    int length = 0; // 0: a solid pen

    static DashRuns fromPattern(const QVector<double>& pattern);
    bool solid() const { return length == 0; }
};

namespace detail {

inline int fixedDiv16(int numerator, int denominator) {
    if (std::abs(numerator) > 0x7fff)
        return int((std::int64_t(numerator) << 16) / denominator);
    return (numerator << 16) / denominator;
}

// Walks a dash pattern pixel by pixel along the major axis of one line.
class DashWalk {
public:
    DashWalk(const DashRuns& dash, bool reverse, int start, int stop) : dash_(dash) {
        if (dash.solid())
            return;
        const int length = dash.length;
        runs_ = reverse ? dash.reverse.data() : dash.forward.data();
        offset_ = reverse ? length - (stop - start) - ((start & 63) - 32) : -((start & 63) - 32);
        onParity_ = reverse ? 0 : 1;
        offset_ %= length;
        if (offset_ < 0)
            offset_ += length;
        while (offset_ >= runs_[index_])
            ++index_;
    }
    bool on() const { return dash_.solid() || ((index_ + onParity_) & 1); }
    void advance() {
        if (dash_.solid())
            return;
        offset_ += 64;
        if (offset_ >= runs_[index_] && ++index_ == int(dash_.forward.size()))
            index_ = 0;
        // The offset stays below the pattern length; one subtraction does what a remainder would,
        // unless the whole pattern is shorter than a pixel.
        if (offset_ >= dash_.length)
            offset_ = dash_.length >= 64 ? offset_ - dash_.length : offset_ % dash_.length;
    }

private:
    const DashRuns& dash_;
    const int* runs_ = nullptr;
    int offset_ = 0, index_ = 0, onParity_ = 1;
};

} // namespace detail

// A device coordinate in the stepper's 26.6 fixed point.
inline int toFixed(double v) {
    return static_cast<int>(v * 64.);
}

// Calls plot(x, y) for every pixel of the line between two points given in 26.6 fixed point. The
// caller makes sure that the whole line lies within one pixel outside the device (the engine clips
// longer lines first, which moves their start) and that a line from a point to itself is drawn as
// that point instead.
template <typename Plot>
void rasterizeFixedLine(int ax, int ay, int bx, int by, const DashRuns& dash, LineRounding rounding,
                        Plot&& plot) {
    const int dx = std::abs(bx - ax), dy = std::abs(by - ay);
    if (dx < dy) {
        // Steep: one pixel per row.
        const bool reversed = ay > by;
        if (reversed) {
            std::swap(ay, by);
            std::swap(ax, bx);
        }
        const int step = detail::fixedDiv16(bx - ax, by - ay);
        int x = ax * 1024;
        ay -= 32; // the square caps: half a pixel more at both ends
        x -= step >> 1;
        by += 32;
        int y = (ay + 32) >> 6;
        const int yEnd = (by + 32) >> 6;
        if (y == yEnd)
            return;
        const int centre = rounding == LineRounding::Centred || step > 0 ? 32 : 0;
        x += (((y << 6) + centre - ay) * step) >> 6;
        detail::DashWalk walk(dash, reversed, y << 6, yEnd << 6);
        do {
            if (walk.on())
                plot(x >> 16, y);
            walk.advance();
            x += step;
        } while (++y < yEnd);
    } else {
        // Flat: one pixel per column.
        if (dx == 0)
            return;
        const bool reversed = ax > bx;
        if (reversed) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        const int step = detail::fixedDiv16(by - ay, bx - ax);
        int y = ay * 1024;
        ax -= 32;
        y -= step >> 1;
        bx += 32;
        int x = (ax + 32) >> 6;
        const int xEnd = (bx + 32) >> 6;
        if (x == xEnd)
            return;
        const int centre = rounding == LineRounding::Centred || step > 0 ? 32 : 0;
        y += (((x << 6) + centre - ax) * step) >> 6;
        detail::DashWalk walk(dash, reversed, x << 6, xEnd << 6);
        do {
            if (walk.on())
                plot(x, y >> 16);
            walk.advance();
            y += step;
        } while (++x < xEnd);
    }
}

// The same for a line between two points in device coordinates.
template <typename Plot>
void rasterizeCosmeticLine(double x1, double y1, double x2, double y2, const DashRuns& dash,
                           LineRounding rounding, Plot&& plot) {
    rasterizeFixedLine(toFixed(x1), toFixed(y1), toFixed(x2), toFixed(y2), dash, rounding, plot);
}

} // namespace fc
