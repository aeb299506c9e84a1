// Paint time of the plot canvas on the standard scene: 20 curves of 2048 points (solid, dash and dot
// pens), both reference spectra, grid and legend, painted into a 1600x900 image through the widget's
// own paint path. With QCustomPlot available, the same scene is drawn by it in the same run.
// With --scale S the scene is also painted at device pixel ratio S (a high-DPI screen at S x 100 %),
// sampled in turn with the ratio-1 paint, and that time is set against it and against QCustomPlot's
// at the same ratio.
//
// usage: canvas_bench [--paints N] [--scale S] [--png FILE]   (FILE: a picture of the canvas scene,
//        at ratio S when given)

#include "base/directories.h"
#include "base/numberform.h"
#include "logic/ASTM_Standards.h"
#include "canvas/data_vis_popupGraph.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#ifdef FC_HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

namespace {

constexpr int kCurves = 20;
constexpr int kPoints = 2048;
constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kWarmUp = 20;

struct Scene {
    QStringList wavelengths;
    std::vector<double> x;
    std::vector<std::vector<double>> y;
    std::vector<QColor> colors;
    std::vector<Qt::PenStyle> styles;
};

// A smooth, spectrum-like curve: a sun-like hump with a few absorption dips, scaled per curve.
double spectrum(double nm, int k) {
    const double peak = 480.0 + 6.0 * k;
    double v = std::exp(-std::pow((nm - peak) / 260.0, 2.0)) * (60.0 + 4.5 * k);
    v *= 1.0 - 0.35 * std::exp(-std::pow((nm - 760.0) / 6.0, 2.0));
    v *= 1.0 - 0.25 * std::exp(-std::pow((nm - 940.0) / 25.0, 2.0));
    v *= 1.0 - 0.15 * std::exp(-std::pow((nm - 656.0) / 3.0, 2.0));
    return v + 0.05 * std::sin(nm / 9.0 + k);
}

Scene makeScene() {
    Scene s;
    for (int i = 0; i < kPoints; ++i) {
        const double nm = 300.0 + 0.39 * i;
        s.x.push_back(nm);
        s.wavelengths.append(fc::formatNumber(nm));
    }
    const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
    for (int k = 0; k < kCurves; ++k) {
        std::vector<double> values;
        for (double nm : s.x)
            values.push_back(spectrum(nm, k));
        s.y.push_back(std::move(values));
        s.colors.push_back(QColor::fromHsv((k * 360 / kCurves) % 360, 200, 200));
        s.styles.push_back(styles[k % 3]);
    }
    return s;
}

void fillCanvas(popupGraph& g, const Scene& s) {
    const fc::PlotColumn wavelengths(s.wavelengths);
    for (int k = 0; k < kCurves; ++k) {
        QStringList values;
        for (double v : s.y[k])
            values.append(fc::formatNumber(v));
        g.p_graphx.append(wavelengths);
        g.p_graphy.append(values);
        g.p_legendArray.append(QStringLiteral("Measurement %1").arg(k + 1));
        g.p_legendColor.append(s.colors[k]);
        g.p_legendStyle.append(s.styles[k]);
        g.p_xTitleArray.append(g.rawlabels.at(0));
        g.p_yTitleArray.append(g.rawlabels.at(1));
        g.lineVisabilityArray.append(true);
        g.curveListIndexArray.append(k);
    }
    // The reference spectra as the graph tool adds them: a legend entry and a curve each.
    const struct {
        const char* label;
        const fc::PlotColumn& values;
        QColor color;
    } refs[] = {{"ASTM_DNI", ASTM_Standards::g173_DNI(), QColor(Qt::black)},
                {"ASTM_GTI", ASTM_Standards::g173_GTI37(), QColor(Qt::darkGray)}};
    for (const auto& r : refs) {
        g.p_graphx.append(ASTM_Standards::wvlgthArray());
        g.p_graphy.append(r.values);
        g.p_legendArray.append(QLatin1String(r.label));
        g.p_legendColor.append(r.color);
        g.p_legendStyle.append(Qt::SolidLine);
        g.p_xTitleArray.append(g.rawlabels.at(0));
        g.p_yTitleArray.append(g.rawlabels.at(1));
        g.lineVisabilityArray.append(true);
        g.curveListIndexArray.append(QStringLiteral("N/A"));
    }
    g.ASTM_DNI = g.ASTM_GTI = true;
    g.grid_Flag = true;
    g.showLegend = true;
    g.legendWidth = 200;
    g.legendHeight = g.legendCharHeight * (g.p_legendArray.size() + 1);
    g.legendX = kWidth - g.legendWidth - 30;
    g.p_xMin = 250;
    g.p_xMax = 1100;
    g.p_xResolution = 50;
    g.p_yMin = 0;
    g.p_yMax = 200;
    g.p_yResolution = 20;
}

struct Figures {
    double median, minimum, maximum;
    double cpuMedian; // the paint thread's own CPU time: steadier while other programs share the cores
};

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1.0e3 + ts.tv_nsec / 1.0e6;
}

double medianOf(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Times of one paint routine; the two routines of a comparison are sampled in turn, so that a busy
// machine slows both alike.
struct Samples {
    std::vector<double> ms, cpu;
    template <typename Paint> void take(Paint& paint) {
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        paint();
        ms.push_back(timer.nsecsElapsed() / 1.0e6);
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    Figures figures() {
        const double median = medianOf(ms);
        return {median, ms.front(), ms.back(), medianOf(cpu)};
    }
};

void print(const char* who, const Figures& f) {
    std::printf("%s median: %.3f ms\n", who, f.median);
    std::printf("%s min: %.3f ms\n", who, f.minimum);
    std::printf("%s max: %.3f ms\n", who, f.maximum);
    std::printf("%s cpu median: %.3f ms\n", who, f.cpuMedian);
}

#ifdef FC_HAVE_QCUSTOMPLOT
// The same scene in QCustomPlot, painted into an image of the same size.
class QCustomPlotScene {
public:
    explicit QCustomPlotScene(const Scene& s, double scale = 1.0);
    void operator()() {
        QCPPainter painter(&image_);
        plot_.toPainter(&painter, kWidth, kHeight);
    }

private:
    QCustomPlot plot_;
    QImage image_;
};

QCustomPlotScene::QCustomPlotScene(const Scene& s, double scale)
    : image_(int(kWidth * scale), int(kHeight * scale), QImage::Format_RGB32) {
    image_.setDevicePixelRatio(scale);
    QCustomPlot& plot = plot_;
    plot.resize(kWidth, kHeight);
    plot.setNotAntialiasedElements(QCP::aeAll);
    plot.setAntialiasedElements(QCP::aeNone);
    auto addGraph = [&](const QVector<double>& x, const QVector<double>& y, const QString& name, QColor color,
                        Qt::PenStyle style) {
        QCPGraph* graph = plot.addGraph();
        graph->setData(x, y, true);
        graph->setName(name);
        graph->setPen(QPen(color, 1, style));
        graph->setAdaptiveSampling(false); // every segment, as the canvas draws it
    };
    const QVector<double> x(s.x.begin(), s.x.end());
    for (int k = 0; k < kCurves; ++k)
        addGraph(x, QVector<double>(s.y[k].begin(), s.y[k].end()),
                 QStringLiteral("Measurement %1").arg(k + 1), s.colors[k], s.styles[k]);
    const fc::PlotColumn& rx = ASTM_Standards::wvlgthArray();
    const QVector<double> refX(rx.numbers(), rx.numbers() + rx.readableCount());
    const fc::PlotColumn* refY[] = {&ASTM_Standards::g173_DNI(), &ASTM_Standards::g173_GTI37()};
    for (int r = 0; r < 2; ++r) {
        const QVector<double> y(refY[r]->numbers(), refY[r]->numbers() + refY[r]->readableCount());
        // Drawn twice by the canvas (under the curves and as curves), so twice here too.
        addGraph(refX.mid(0, y.size()), y, r ? "ASTM_GTI" : "ASTM_DNI", r ? Qt::darkGray : Qt::black,
                 Qt::SolidLine);
        addGraph(refX.mid(0, y.size()), y, QString(), r ? Qt::darkGray : Qt::black, Qt::SolidLine);
        plot.legend->removeItem(plot.legend->itemCount() - 1);
    }
    plot.xAxis->setRange(250, 1100);
    plot.yAxis->setRange(0, 200);
    plot.xAxis->setLabel(QStringLiteral("Wavelength (nm)"));
    plot.yAxis->setLabel(QStringLiteral("Spectral Irradiance (W/m2/um)"));
    plot.legend->setVisible(true);
}
#endif

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int paints = 200;
    double scale = 1.0;
    QString png;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--paints"))
            paints = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--png"))
            png = args[i + 1];
        else if (args[i] == QLatin1String("--scale"))
            scale = std::clamp(args[i + 1].toDouble(), 1.0, 4.0);
    }

    ASTM_Standards::load(fc::ProgramDir());
    const Scene scene = makeScene();
    popupGraph canvas(QString(), QStringLiteral(" "), QStringLiteral(" "), 200, 1100, 0, 2, 100, 0.2, {}, {},
                      {}, {}, {}, 1920, 1080);
    canvas.resize(kWidth, kHeight);
    fillCanvas(canvas, scene);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    auto paintCanvas = [&] { canvas.render(&image); };
    const bool scaled = scale != 1.0;
    QImage scaledImage(int(kWidth * scale), int(kHeight * scale), QImage::Format_RGB32);
    scaledImage.setDevicePixelRatio(scale);
    auto paintScaled = [&] { canvas.render(&scaledImage); };
    Samples own, ownScaled;
#ifdef FC_HAVE_QCUSTOMPLOT
    QCustomPlotScene paintOther(scene);
    QCustomPlotScene paintOtherScaled(scene, scale);
    Samples theirs, theirsScaled;
#endif
    for (int i = 0; i < kWarmUp; ++i) {
        paintCanvas();
        if (scaled)
            paintScaled();
#ifdef FC_HAVE_QCUSTOMPLOT
        paintOther();
        if (scaled)
            paintOtherScaled();
#endif
    }
    for (int i = 0; i < paints; ++i) {
        own.take(paintCanvas);
        if (scaled)
            ownScaled.take(paintScaled);
#ifdef FC_HAVE_QCUSTOMPLOT
        theirs.take(paintOther);
        if (scaled)
            theirsScaled.take(paintOtherScaled);
#endif
    }
    const Figures mine = own.figures();
    print("canvas", mine);
    if (!png.isEmpty())
        (scaled ? scaledImage : image).save(png);
    const QByteArray s = QByteArray::number(scale);
    Figures mineScaled{};
    if (scaled) {
        mineScaled = ownScaled.figures();
        std::printf("scale %s paint median: %.3f ms\n", s.constData(), mineScaled.median);
        std::printf("scale %s paint cpu median: %.3f ms\n", s.constData(), mineScaled.cpuMedian);
        std::printf("scale %s ratio to scale 1: %.3f ratio\n", s.constData(),
                    mineScaled.median / mine.median);
    }
#ifdef FC_HAVE_QCUSTOMPLOT
    const Figures other = theirs.figures();
    print("qcustomplot", other);
    std::printf("canvas/qcustomplot median ratio: %.3f ratio\n", mine.median / other.median);
    std::printf("canvas/qcustomplot cpu median ratio: %.3f ratio\n", mine.cpuMedian / other.cpuMedian);
    if (scaled) {
        const Figures otherScaled = theirsScaled.figures();
        std::printf("qcustomplot scale %s paint median: %.3f ms\n", s.constData(), otherScaled.median);
        std::printf("qcustomplot scale %s ratio to scale 1: %.3f ratio\n", s.constData(),
                    otherScaled.median / other.median);
        std::printf("canvas/qcustomplot scale %s median ratio: %.3f ratio\n", s.constData(),
                    mineScaled.median / otherScaled.median);
    }
#endif
    return 0;
}
