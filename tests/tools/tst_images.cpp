// The pictures the build draws: every file the program opens exists and loads, and the palette
// squares hold exactly the palette's colours.
#include "support/testpaths.h"

#include <QDir>
#include <QImage>
#include <QTest>

// Checks the drawn picture files on disk in the folder that imagesDir() names, without opening a
// window. Qt Test pairs each slot with the one of the same name ending in _data, runs that first
// and then calls the test once per row, so a broken picture fails its own row and the others still
// run. One pair asks only that a picture loads and is not a single flat colour; the other compares
// palette squares pixel by pixel. The rows share no state, so their order does not matter.
class ImagesTest : public QObject {
    Q_OBJECT
private slots:
    void pictureLoads_data();
    void pictureLoads();
    void paletteSquareIsExactlyItsColour_data();
    void paletteSquareIsExactlyItsColour();
};

namespace {
QString imagePath(const QString& name) {
    return fc::test::imagesDir() + QLatin1Char('/') + name;
}
} // namespace

void ImagesTest::pictureLoads_data() {
    // The column's name and type must match the QFETCH in pictureLoads, which looks the value up
    // by both.
    QTest::addColumn<QString>("name");
    const char* const names[] = {"veyraToolbarIcon.png",
                                 "zenthaWinIcon.jpg",
                                 "ZENTHA-RSB+KX929_welcome screen-XL@2x.png",
                                 "PowerdByZentha.png",
                                 "LOGO-ZENTHAwhite.png",
                                 "menuLines.png",
                                 "sharp-dashboard-24px.png",
                                 "dataIcon.png",
                                 "sharp-settings-24px.png",
                                 "baseline-contact_support-24px.png",
                                 "baseline-expand_more-1.png",
                                 "baseline-expand_more-24px.png",
                                 "Error_Symbol.png",
                                 "XBtnBlue.png",
                                 "XBtnRed.png",
                                 "instERRIconWhite.png",
                                 "instASelIconWhite.png",
                                 "instNASelIconWhite.png",
                                 "infoBtnImg.png",
                                 "edgeAngleImg.png",
                                 "doneCheck.png",
                                 "visOnBlue.png",
                                 "visOffGray.png",
                                 "solidLine.png",
                                 "dashLine.png",
                                 "dotLine.png",
                                 "PanBtn.png",
                                 "panBtnInverse.png",
                                 "ZoomInBtnInverse.png",
                                 "LassoBtnInverse.png",
                                 "undoBtn.png",
                                 "plusBtn.png",
                                 "minusBtn.png",
                                 "openFolder.png",
                                 "listIconBlue.png",
                                 "lineUnselected.png",
                                 "lineSelected.png",
                                 "checkTick.png",
                                 "ZoomInBtn.png",
                                 "ZoomOutBtn.png",
                                 "SaveBtn.png",
                                 "ExportDataBtn.png",
                                 "LassoBtn.png",
                                 "AutoscaleBtn.png"};
    // The file name doubles as the row's tag, so a failure report names the picture.
    for (const char* n : names)
        QTest::newRow(n) << QString::fromLatin1(n);
}

void ImagesTest::pictureLoads() {
    QFETCH(QString, name);
    const QImage image(imagePath(name));
    // Must come before the pixel reads: a null image has no pixel (0, 0), and QVERIFY2 leaves the
    // function when it fails.
    QVERIFY2(!image.isNull(), qPrintable(imagePath(name)));
    // Drawn, not blank: more than one colour.
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    // Samples every second row and column and stops at the first difference; a 24 by 24 picture
    // costs at most 144 reads. The compared value includes alpha, so a change in transparency
    // alone counts as varied.
    for (int y = 0; y < image.height() && !varied; y += 2)
        for (int x = 0; x < image.width() && !varied; x += 2)
            varied = image.pixel(x, y) != first;
    QVERIFY(varied);
}

void ImagesTest::paletteSquareIsExactlyItsColour_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("colour");
    const char* const colours[] = {"#0333FF", "#01DE83", "#FF40FF", "#00B1FF", "#FF9300", "#C30000",
                                   "#8F7CF8", "#00FA93", "#E450FF", "#00EFDC", "#A24D10", "#810054"};
    // The file numbers start at 1 and the array at 0: n = 1 takes #0333FF, n = 12 takes #810054.
    // The bound must stay equal to the number of colours.
    for (int n = 1; n <= 12; ++n)
        QTest::addRow("%d", n) << n << QString::fromLatin1(colours[n - 1]);
}

void ImagesTest::paletteSquareIsExactlyItsColour() {
    QFETCH(int, n);
    QFETCH(QString, colour);
    // A colour written as #RRGGBB is opaque, so #0333FF becomes 0xFF0333FF and a partly
    // transparent pixel does not match.
    const QRgb expected = QColor(colour).rgba();
    for (const QString& name :
         {QStringLiteral("ColorSquare%1.png").arg(n), QStringLiteral("ColorSquare%1Large.png").arg(n)}) {
        // Converting a null image gives a null image, so the check below still catches a file that
        // failed to load.
        const QImage image = QImage(imagePath(name)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(name));
        // There is no tolerance: one softened edge pixel fails the row.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y), expected);
    }
    // Strictly wider, so the same picture saved under both names fails.
    QVERIFY(QImage(imagePath(QStringLiteral("ColorSquare%1Large.png").arg(n))).width() >
            QImage(imagePath(QStringLiteral("ColorSquare%1.png").arg(n))).width());
}

// Creates no application object; QImage works without one, whereas QPixmap would need a
// QGuiApplication.
QTEST_APPLESS_MAIN(ImagesTest)
#include "tst_images.moc"
