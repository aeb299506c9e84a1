// Draws every picture of the program's Images/ folder into the folder given on the command line, and
// the desktop icons into a second folder when one is given.
#include "canvas.h"

#include <QGuiApplication>

#include <cstdio>

namespace art {

QImage gridIcon(int pixels, const std::function<void(QPainter&)>& draw) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    prepare(p);
    p.scale(pixels / 24.0, pixels / 24.0);
    draw(p);
    return image;
}

void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QPen strokePen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void Writer::save(const QImage& image, const QString& name) {
    const QString path = folder_ + QLatin1Char('/') + name;
    const char* format = name.endsWith(QLatin1String(".jpg")) ? "JPG" : "PNG";
    record(image.save(path, format, format[0] == 'J' ? 95 : -1), name);
}

void Writer::record(bool ok, const QString& name) {
    if (ok) {
        ++written_;
    } else {
        std::fprintf(stderr, "make_images: could not write %s/%s\n", qPrintable(folder_), qPrintable(name));
        ++failures_;
    }
}

} // namespace art

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: make_images <folder> [<desktop icon folder> [<text-transfer desktop icon folder>]]\n");
        return 2;
    }
    art::Writer out(QString::fromLocal8Bit(argv[1]));
    art::drawMenuIcons(out);
    art::drawToolIcons(out);
    art::drawStatusIcons(out);
    art::drawPalette(out);
    art::drawLogos(out);
    art::drawWelcomePicture(out);
    art::drawEdgeAngleDiagram(out);
    int failures = out.failures();
    // The desktop icons of the standard program, then of the text-transfer one.
    for (int i = 2; i < argc && i < 4; ++i) {
        art::Writer icons(QString::fromLocal8Bit(argv[i]));
        art::drawDesktopIcons(icons, i == 3);
        failures += icons.failures();
    }
    return failures == 0 ? 0 : 1;
}
