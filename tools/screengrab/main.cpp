// screengrab FILE: saves the whole X screen (the root window of $DISPLAY) as an image, for the run
// script's screenshot under Xvfb.
// screengrab --find RRGGBB[~T] X Y W H [IMAGE]: lists the patches of that colour (each channel within T,
// default 0, so that anti-aliased rounded corners still join their edges) inside the rectangle
// of the screen (or of IMAGE), largest first, one a line as "X Y W H PIXELS": the middle of the patch in
// screen coordinates, its bounding size and its pixel count. Patches under 12 pixels (anti-aliasing
// specks) are left out. The run script finds the buttons it presses this way, by the colours of the
// program's style. Exits with 3 when there is no patch.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr, "usage: screengrab FILE\n       screengrab --find RRGGBB[~T] X Y W H [IMAGE]\n");
    return 2;
}

struct Patch {
    QRect box;
    qint64 pixels = 0;
};

// The 4-connected patches of `rgb` in `image`, each channel within `tolerance`.
std::vector<Patch> patches(const QImage& image, QRgb rgb, int tolerance) {
    const int w = image.width(), h = image.height();
    std::vector<char> seen(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    const auto index = [w](int x, int y) { return static_cast<std::size_t>(y) * w + x; };
    const auto matches = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return std::abs(qRed(p) - qRed(rgb)) <= tolerance && std::abs(qGreen(p) - qGreen(rgb)) <= tolerance &&
               std::abs(qBlue(p) - qBlue(rgb)) <= tolerance;
    };
    std::vector<Patch> found;
    std::vector<QPoint> stack;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[index(x0, y0)] || !matches(x0, y0))
                continue;
            Patch patch{QRect(x0, y0, 1, 1), 0};
            stack.assign(1, QPoint(x0, y0));
            seen[index(x0, y0)] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++patch.pixels;
                patch.box |= QRect(p, QSize(1, 1));
                for (const QPoint n :
                     {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (n.x() < 0 || n.y() < 0 || n.x() >= w || n.y() >= h || seen[index(n.x(), n.y())] ||
                        !matches(n.x(), n.y()))
                        continue;
                    seen[index(n.x(), n.y())] = 1;
                    stack.push_back(n);
                }
            }
            found.push_back(patch);
        }
    }
    return found;
}

int find(const QStringList& args) {
    if (args.size() != 5 && args.size() != 6)
        return usage();
    const QColor colour(QLatin1Char('#') + args.at(0).section(QLatin1Char('~'), 0, 0));
    bool ok = colour.isValid();
    const int tolerance =
        args.at(0).contains(QLatin1Char('~')) ? args.at(0).section(QLatin1Char('~'), 1).toInt(&ok) : 0;
    ok = ok && tolerance >= 0;
    int v[4] = {};
    for (int i = 0; i < 4 && ok; ++i)
        v[i] = args.at(i + 1).toInt(&ok);
    if (!ok || v[2] <= 0 || v[3] <= 0)
        return usage();
    const QRect area(v[0], v[1], v[2], v[3]);
    QImage image;
    if (args.size() == 6) {
        if (!image.load(args.at(5))) {
            std::fprintf(stderr, "screengrab: cannot read %s\n", qPrintable(args.at(5)));
            return 1;
        }
        image = image.copy(area);
    } else {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) {
            std::fprintf(stderr, "screengrab: no screen\n");
            return 1;
        }
        image = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    }
    std::vector<Patch> found = patches(image, colour.rgb(), tolerance);
    std::erase_if(found, [](const Patch& p) { return p.pixels < 12; });
    if (found.empty())
        return 3;
    std::stable_sort(found.begin(), found.end(),
                     [](const Patch& a, const Patch& b) { return a.pixels > b.pixels; });
    for (const Patch& p : found) {
        const QPoint middle = p.box.center() + area.topLeft();
        std::printf("%d %d %d %d %lld\n", middle.x(), middle.y(), p.box.width(), p.box.height(),
                    static_cast<long long>(p.pixels));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--find"))
        return find(args.mid(1));
    if (args.size() != 1)
        return usage();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(args.at(0))) {
        std::fprintf(stderr, "screengrab: could not save %s\n", qPrintable(args.at(0)));
        return 1;
    }
    return 0;
}
