// The window on a screen scaled by two (QT_SCALE_FACTOR=2, as on 4K monitors): pictures are drawn
// from as many pixels as the screen shows, not blown up from half as many.
#include "app/fieldconsole.h"
#include "widgets/stackedwidget.h"
#include "support/testprogramdir.h"

#include <QApplication>
#include <QBackingStore>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

class ScaledScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void welcomeLogoSharp();
    void pageFadeSharpAndGoneAfterwards();

private:
    static WindowServices services() {
        WindowServices s;
        s.popupObserver = [](const QString& message) { QFAIL(qPrintable(message)); };
        return s;
    }
};

void ScaledScreenTest::initTestCase() {
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void ScaledScreenTest::welcomeLogoSharp() {
    fc::test::TestProgramDir dir;
    FieldConsole w(1920, 1080, dir.dir(), services());
    auto* logo = w.findChild<QLabel*>(QStringLiteral("welcomeLogo"));
    QVERIFY(logo);
    const QPixmap picture = logo->pixmap(Qt::ReturnByValue);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    QCOMPARE(picture.width(), 136); // 68 px on screen
}

void ScaledScreenTest::pageFadeSharpAndGoneAfterwards() {
    fc::test::TestProgramDir dir;
    FieldConsole w(1920, 1080, dir.dir(), services());
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.connectBtn->click();
    QTest::mouseClick(w.dataMenuBtn, Qt::LeftButton);
    QPointer<FaderWidget> fader = w.mainStack->fader_widget;
    QVERIFY(fader);
    QCOMPARE(fader->old_pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(fader->old_pixmap.size(), fader->size() * 2);
    QTRY_VERIFY(fader.isNull());
    // Nothing of the dashboard survives the fade: the screen shows what a fresh paint shows.
    // What the window shows is its backing store, in device pixels (a grab of the screen gives only
    // the window's logical size on the offscreen platform).
    QPaintDevice* store = w.backingStore()->paintDevice();
    QCOMPARE(store->devType(), int(QInternal::Image));
    const auto stale = [&] {
        const QImage shown = static_cast<QImage*>(store)->convertToFormat(QImage::Format_RGB32);
        const QImage fresh = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.size() != fresh.size())
            return -1;
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += shown.pixel(x, y) != fresh.pixel(x, y);
        return differing;
    };
    QTRY_COMPARE(stale(), 0);
}

int main(int argc, char* argv[]) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    ScaledScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledscreen.moc"
