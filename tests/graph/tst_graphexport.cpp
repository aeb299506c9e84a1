// What leaves the graph tool: the plot as SVG and PDF drawings, the shown curves as a CSV table read
// back value by value, and the plot on the clipboard.
#include "base/dialect.h"
#include "support/graphfixture.h"

#include "canvas/plotexport.h"
#include "graph/graphexport.h"

#include <QClipboard>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

using fc::test::addCurve;

namespace {

// RFC 4180 as a reader sees it: fields split at commas outside quotes, "" inside quotes for one ",
// records ended by CR LF.
QVector<QStringList> readCsv(const QString& text) {
    QVector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !record.isEmpty())
        records << (record << field); // a last record without its CR LF: caught by the tests
    return records;
}

// Texts of awkward doubles: their shortest forms run to 17 digits.
QStringList awkward(int n, double scale) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::number((i + 1) / 3.0 * scale + 0.1, 'g', 17);
    return out;
}

} // namespace

class GraphExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void svgDrawsPlotAsVectorsAtWidgetSize();
    void pdfPageOfWidgetSize();
    void exportDataReadsBackAsShownCurves();
    void exportDataCurvesOnOtherGridsStandSideBySide();
    void csvFieldsQuotedAsRfc4180_data();
    void csvFieldsQuotedAsRfc4180();
    void copyPutsPlotOnClipboard();

private:
    QString exportCsv();
    QPushButton* exportButton() const { return g_->findChild<QPushButton*>(QStringLiteral("Export data…")); }
    std::unique_ptr<fc::test::TestProgramDir> dir_;
    std::unique_ptr<graphWidget> g_;
    QString savedName_;
};

void GraphExportTest::initTestCase() {
    dir_ = std::make_unique<fc::test::TestProgramDir>();
    ASTM_Standards::load(dir_->dir());
}

void GraphExportTest::init() {
    g_ = std::make_unique<graphWidget>(1920, 1080, dir_->dir(), 1040);
    g_->pGraph->setFixedSize(1000, 600);
    g_->resize(1500, 800);
    g_->show();
    QVERIFY(QTest::qWaitForWindowExposed(g_.get()));
    QVERIFY(exportButton());
    QCOMPARE(exportButton()->toolTip(), QStringLiteral("Export data…"));
    g_->saveFileDialog = [this](QWidget*, const QString&, const QString&, const QString&) {
        return savedName_;
    };
}

void GraphExportTest::cleanup() {
    g_.reset();
}

QString GraphExportTest::exportCsv() {
    savedName_ = dir_->root() + "/graphs/curves.csv";
    QFile::remove(savedName_);
    exportButton()->click();
    QFile f(savedName_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    const QString text = QString::fromUtf8(bytes);
    return text.toUtf8() == bytes ? text : QString(); // valid UTF-8 only
}

void GraphExportTest::svgDrawsPlotAsVectorsAtWidgetSize() {
    popupGraph& p = *g_->pGraph;
    addCurve(*g_, "Noon GHI", {"300", "500", "700", "900"}, {"0.5", "1.5", "1.0", "0.25"});
    p.p_title = QStringLiteral("Station 4");
    g_->showLegendBtn->click();
    savedName_ = dir_->root() + "/graphs/noon.svg";
    g_->saveBtn->click();
    p.repaint();
    QTRY_VERIFY(!p.saveFlag);
    QFile f(savedName_);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(f.readAll());
    QVERIFY(svg.contains("<svg"));
    QVERIFY(!svg.contains("<image")); // nothing of it is a picture of pixels
    // Lines keep the drawing's own widths, which readers scale with the page: the screen's
    // device-pixel hairlines would print as the thinnest line a printer makes.
    QVERIFY(!svg.contains("non-scaling-stroke"));
    // The texts are texts: title, tick labels, axis titles and the legend entry (which the
    // text-transfer build's pictures leave out).
    for (const char* text : {">Station 4<", ">Wavelength (nm)<", ">Spectral Irradiance (W/m2/um)<", ">0.2<"})
        QVERIFY2(svg.contains(QLatin1String(text)), text);
    QVERIFY(svg.contains(">1100<") || svg.contains(">1100.0<"));
    QCOMPARE(svg.contains(">Noon GHI<"), !fc::textTransfer());
    // Texts name their face as other programs read it: a plain family name, never the quoted,
    // semicolon-ended string the canvas's own painter is given.
    const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
    QStringList families;
    for (auto it = family.globalMatch(svg); it.hasNext();)
        families << it.next().captured(1);
    QVERIFY(families.contains(QStringLiteral("Open Sans")));
    for (const QString& f : families)
        QVERIFY2(!f.contains(QLatin1Char(';')) && !f.contains(QLatin1Char('\'')), qPrintable(f));

    QSvgRenderer renderer(savedName_);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBox(), QRect(0, 0, 1000, 600));
    QImage drawn(p.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        renderer.render(&painter);
    }
    // The curve lies where the screen has it: mid-segment pixels in the curve's colour.
    const QColor curve = g_->colorArray.at(0);
    for (const QPointF data : {QPointF(600, 1.25), QPointF(800, 0.625)}) {
        const QPoint at = p.toPixel(data).toPoint();
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) {
                const QColor c = drawn.pixelColor(at + QPoint(dx, dy));
                found = std::abs(c.hue() - curve.hue()) < 8 && c.saturation() > 100;
            }
        QVERIFY2(found, qPrintable(QStringLiteral("no curve at %1, %2").arg(at.x()).arg(at.y())));
    }
    // And the frame of the plot area at its place.
    QCOMPARE(drawn.pixelColor(p.p_xBufferL, 300).name(), QStringLiteral("#b0b2b2"));
}

void GraphExportTest::pdfPageOfWidgetSize() {
    popupGraph& p = *g_->pGraph;
    addCurve(*g_, "Noon GHI");
    savedName_ = dir_->root() + "/graphs/noon.pdf";
    g_->saveBtn->click();
    p.repaint();
    QTRY_VERIFY(!p.saveFlag);
    QFile f(savedName_);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    // One page, as wide and high as the canvas at the canvas's own resolution.
    const QString text = QString::fromLatin1(pdf.constData(), pdf.size()); // past the streams' NULs
    const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const auto m = box.match(text);
    QVERIFY(m.hasMatch());
    const double dpi = p.logicalDpiX();
    QVERIFY(std::abs(m.captured(1).toDouble() - 1000 * 72.0 / dpi) < 0.5);
    QVERIFY(std::abs(m.captured(2).toDouble() - 600 * 72.0 / dpi) < 0.5);
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
}

// Three curves of one file on one wavelength grid: one wavelength column and one column per shown
// curve, named by its legend text; every value reads back to the very double the curve holds.
void GraphExportTest::exportDataReadsBackAsShownCurves() {
    const fc::PlotColumn wavelengths = awkward(50, 700);
    const QList<fc::PlotColumn> values{awkward(50, 1.7), awkward(50, 0.003), awkward(50, 1e-7)};
    const QStringList names{"GHI", "DHI", "DNI"};
    for (int i = 0; i < 3; ++i)
        g_->registerFileCurve(wavelengths, values[i], names[i], "Mar 07, 2019 - 14:05 UTC",
                              g_->colorArray.at(i), Qt::SolidLine, true);
    addCurve(*g_, "hidden one");
    fc::test::row(*g_, 3).visBtn->click(); // hidden curves are not exported
    QVERIFY(!g_->pGraph->lineVisabilityArray.at(3));

    const QVector<QStringList> table = readCsv(exportCsv());
    QCOMPARE(table.size(), 51);
    QCOMPARE(table.first(), (QStringList{"Wavelength (nm)", "GHI", "DHI", "DNI"}));
    for (int r = 0; r < 50; ++r) {
        const QStringList& row = table.at(r + 1);
        QCOMPARE(row.size(), 4);
        QCOMPARE(row.at(0).toDouble(), wavelengths.numbers()[r]);
        for (int c = 0; c < 3; ++c) {
            bool ok = false;
            QCOMPARE(row.at(c + 1).toDouble(&ok), values[c].numbers()[r]);
            QVERIFY(ok);
            QCOMPARE(row.at(c + 1), fc::formatNumber(values[c].numbers()[r])); // the program's number form
        }
    }
}

// A file curve and the reference spectrum lie on different wavelengths: each gets its own wavelength
// column, and the shorter pair ends in empty fields. Texts that are not numbers stay as they are.
void GraphExportTest::exportDataCurvesOnOtherGridsStandSideBySide() {
    addCurve(*g_, "DHI-", {"300", "301", "302"}, {"N/A", "N/A", "N/A\r\n"});
    g_->ASTM_DNI_VisBtn->click();
    const QVector<QStringList> table = readCsv(exportCsv());
    const int refRows = ASTM_Standards::wvlgthArray().size();
    QCOMPARE(table.size(), refRows + 1);
    QCOMPARE(table.first(), (QStringList{"Wavelength (nm)", "DHI-", "Wavelength (nm)", "ASTM_DNI"}));
    QCOMPARE(table.at(1),
             (QStringList{"300.0", "N/A", fc::formatNumber(ASTM_Standards::wvlgthArray().numbers()[0]),
                          fc::formatNumber(ASTM_Standards::g173_DNI().numbers()[0])}));
    QCOMPARE(table.at(3).mid(0, 2), (QStringList{"302.0", "N/A"}));
    QCOMPARE(table.at(4).mid(0, 2), (QStringList{"", ""}));
    for (int r = 0; r < refRows; ++r) {
        QCOMPARE(table.at(r + 1).at(2).toDouble(), ASTM_Standards::wvlgthArray().numbers()[r]);
        QCOMPARE(table.at(r + 1).at(3).toDouble(), ASTM_Standards::g173_DNI().numbers()[r]);
    }
}

void GraphExportTest::csvFieldsQuotedAsRfc4180_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "GHI 12:05"
                           << "GHI 12:05";
    QTest::newRow("comma") << "Noon, roof"
                           << "\"Noon, roof\"";
    QTest::newRow("quote") << "the \"new\" one"
                           << "\"the \"\"new\"\" one\"";
    QTest::newRow("line break") << "a\nb"
                                << "\"a\nb\"";
    QTest::newRow("not ASCII") << "Süd µW"
                               << "Süd µW";
}

void GraphExportTest::csvFieldsQuotedAsRfc4180() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(fc::graph::csvField(text), field);
    // And through the whole export, as a legend text: it reads back unchanged, in UTF-8.
    addCurve(*g_, text);
    const QVector<QStringList> table = readCsv(exportCsv());
    QVERIFY(!table.isEmpty());
    QCOMPARE(table.first(), (QStringList{"Wavelength (nm)", text}));
    QCOMPARE(table.size(), 4);
}

void GraphExportTest::copyPutsPlotOnClipboard() {
    addCurve(*g_, "A");
    g_->showLegendBtn->click();
    QGuiApplication::clipboard()->clear();
    g_->setFocus();
    QTest::keyClick(g_.get(), Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(1000, 600));
    QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), fc::plotImage(*g_->pGraph));
}

QTEST_MAIN(GraphExportTest)
#include "tst_graphexport.moc"
