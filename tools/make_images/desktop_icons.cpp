// The program's icon in the sizes the desktop's icon theme holds, and as SVG for any other size.
#include "canvas.h"

#include <QFileInfo>
#include <QSvgGenerator>

namespace art {

void drawDesktopIcons(Writer& out, bool textTransfer) {
    for (const int pixels : {48, 128, 256}) {
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        prepare(p);
        p.scale(pixels / 256.0, pixels / 256.0);
        drawProgramIcon(p, textTransfer);
        p.end();
        out.save(image, QStringLiteral("fieldconsole-%1.png").arg(pixels));
    }
    const QString name = QStringLiteral("fieldconsole.svg");
    const QString path = out.folder() + QLatin1Char('/') + name;
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRect(0, 0, 256, 256));
    svg.setTitle(QStringLiteral("fieldconsole"));
    QPainter p;
    // The generator reports no write failure of its own; an empty file is one.
    const bool begun = p.begin(&svg);
    if (begun) {
        prepare(p);
        drawProgramIcon(p, textTransfer);
        p.end();
    }
    out.record(begun && QFileInfo(path).size() > 0, name);
}

} // namespace art
