#include "canvas/plotexport.h"

#include "canvas/data_vis_popupGraph.h"

#include "base/dialect.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {

// Holds a field at a value for one export and gives it back afterwards.
template <typename T> class Held {
public:
    Held(T& field, T value) : field_(field), kept_(field) { field_ = value; }
    ~Held() { field_ = kept_; }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    T& field_;
    T kept_;
};

QString documentTitle(const popupGraph& canvas) {
    return canvas.p_title.trimmed().isEmpty() ? QStringLiteral("Spectral irradiance") : canvas.p_title;
}

} // namespace

namespace fc {

QImage plotImage(popupGraph& canvas) {
    // The text-transfer build's pictures leave the legend out.
    Held<bool> legend(canvas.showLegend, textTransfer() ? false : canvas.showLegend);
    QImage image(canvas.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    canvas.paintPlot(painter);
    return image;
}

bool savePlot(popupGraph& canvas, const QString& fileName) {
    Held<bool> legend(canvas.showLegend, textTransfer() ? false : canvas.showLegend);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // Vector drawings take Qt's own path for every line; the canvas's line stepper is the raster
    // engine's alone. Their units are the widget's pixels at its own resolution, so fonts given in
    // points keep their size against the plot.
    const int dpi = canvas.logicalDpiX();
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(canvas.size());
        svg.setViewBox(QRect(QPoint(0, 0), canvas.size()));
        svg.setResolution(dpi);
        svg.setTitle(documentTitle(canvas));
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        canvas.paintPlot(painter);
        return painter.end();
    }
    if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(fileName);
        pdf.setResolution(dpi);
        pdf.setPageSize(QPageSize(QSizeF(canvas.width() * 72.0 / dpi, canvas.height() * 72.0 / dpi),
                                  QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(documentTitle(canvas));
        pdf.setCreator(QStringLiteral("fieldconsole"));
        QPainter painter;
        if (!painter.begin(&pdf))
            return false;
        canvas.paintPlot(painter);
        return painter.end();
    }
    const QImage image = plotImage(canvas);
    // A name without an extension is written as PNG, the dialog's first choice.
    return suffix.isEmpty() ? image.save(fileName, "PNG") : image.save(fileName);
}

} // namespace fc
