#include "base/numberform.h"

#include <QTest>

#include <limits>

class NumberFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatNumber_data();
    void formatNumber();
    void formatNumberRoundTrips();
    void round2_data();
    void round2();
};

void NumberFormTest::formatNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integral") << 300.0 << "300.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("negative zero") << -0.0 << "-0.0";
    QTest::newRow("plain") << 123.456 << "123.456";
    QTest::newRow("negative") << -2.25 << "-2.25";
    QTest::newRow("binary fraction shortest") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("smallest fixed") << 0.0001 << "0.0001";
    QTest::newRow("tiny goes scientific") << 0.00001 << "1e-05";
    QTest::newRow("tiny with digits") << 1.2345e-7 << "1.2345e-07";
    QTest::newRow("largest fixed") << 1e15 << "1000000000000000.0";
    QTest::newRow("huge goes scientific") << 1e16 << "1e+16";
    QTest::newRow("huge with digits") << -1.5e300 << "-1.5e+300";
    QTest::newRow("reference times hundred") << 1.2 * 100 << "120.0";
    QTest::newRow("wavelength-like") << 300.39 << "300.39";
}

void NumberFormTest::formatNumber() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(fc::formatNumber(value), text);
}

void NumberFormTest::formatNumberRoundTrips() {
    const double values[] = {1.0 / 3.0,
                             2.0 / 3.0 * 1e-9,
                             6.02214076e23,
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max(),
                             5e-324,
                             123456789.123456789};
    for (double v : values)
        QCOMPARE(fc::formatNumber(v).toDouble(), v);
}

void NumberFormTest::round2_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("down") << 1.234 << 1.23;
    QTest::newRow("up") << 1.236 << 1.24;
    QTest::newRow("binary below tie") << 2.675 << 2.67;
    QTest::newRow("exact tie to even") << 0.125 << 0.12;
    QTest::newRow("negative") << -1.236 << -1.24;
    QTest::newRow("integral") << 200.0 << 200.0;
}

void NumberFormTest::round2() {
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(fc::round2(value), rounded);
}

QTEST_APPLESS_MAIN(NumberFormTest)
#include "tst_numberform.moc"
