/*
 * Checks how numbers become text, how they are rounded to two decimals and how text is read back
 * as a finite number. The tests are driven by tables, except for the round trip, which formats a
 * few extreme values and lets Qt parse them. The reader has two overloads, one for bytes and one
 * for QString, and each row goes through both, so they cannot drift apart.
 */
#include "base/numberform.h"

#include <QTest>

#include <cmath>
#include <limits>

class NumberFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatNumber_data();
    void formatNumber();
    void formatNumberRoundTrips();
    void round2_data();
    void round2();
    void readFiniteOnBytesKeepsTheRule_data();
    void readFiniteOnBytesKeepsTheRule();
};

// The text is the shortest one that reads back as the same value. It is fixed from 0.0001 up to
// 1e15, with at least one digit after the point, and scientific at 0.00001 and 1e16, with a signed
// exponent of two digits or more.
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

// The list takes in the ends of the range: the smallest normal value, the largest finite one, and
// 5e-324, the smallest subnormal.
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
    // 2.675 is stored slightly below the tie and must go down. Scaling by 100 first would give
    // exactly 267.5 and then 2.68. The next row, 0.125, is an exact tie and goes to the even
    // digit.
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

// The byte reader takes plain numbers in place and hands the rest to the text rule: both must accept
// and refuse the same texts, with the same value.
void NumberFormTest::readFiniteOnBytesKeepsTheRule_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<double>("value");
    QTest::newRow("integral") << QByteArray("300") << true << 300.0;
    QTest::newRow("shortest digits") << QByteArray("0.30000000000000004") << true << 0.1 + 0.2;
    QTest::newRow("negative zero") << QByteArray("-0.0") << true << -0.0;
    QTest::newRow("exponent") << QByteArray("1e-05") << true << 1e-05;
    QTest::newRow("capital exponent, signed") << QByteArray("1.5E+16") << true << 1.5e16;
    QTest::newRow("smallest normal") << QByteArray("2.2250738585072014e-308") << true
                                     << std::numeric_limits<double>::min();
    QTest::newRow("subnormal") << QByteArray("5e-324") << true << 5e-324;
    QTest::newRow("no leading digit") << QByteArray(".5") << true << 0.5;
    QTest::newRow("no digit after the point") << QByteArray("5.") << true << 5.0;
    QTest::newRow("leading zeros") << QByteArray("007.25") << true << 7.25;
    QTest::newRow("plus sign") << QByteArray("+3") << true << 3.0;
    QTest::newRow("white space around") << QByteArray(" \t2.5 ") << true << 2.5;
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and
    // the 4 would become part of it.
    QTest::newRow("no-break space around") << QByteArray("\xc2\xa0"
                                                         "4\xc2\xa0")
                                           << true << 4.0;
    QTest::newRow("empty") << QByteArray("") << false << 0.0;
    QTest::newRow("blank") << QByteArray("  ") << false << 0.0;
    QTest::newRow("not a number") << QByteArray("nan") << false << 0.0;
    QTest::newRow("infinite") << QByteArray("inf") << false << 0.0;
    QTest::newRow("negative infinite") << QByteArray("-infinity") << false << 0.0;
    // Too large for a double, so it must be refused and not become infinity.
    QTest::newRow("overflows") << QByteArray("1e400") << false << 0.0;
    QTest::newRow("hexadecimal") << QByteArray("0x10") << false << 0.0;
    QTest::newRow("decimal comma") << QByteArray("1,5") << false << 0.0;
    QTest::newRow("trailing text") << QByteArray("12abc") << false << 0.0;
    QTest::newRow("two points") << QByteArray("1.2.3") << false << 0.0;
    QTest::newRow("lone sign") << QByteArray("-") << false << 0.0;
    // The length of 3 is given because the constructor would otherwise stop at the NUL and leave a
    // valid "1". The split keeps the 2 out of the octal escape.
    QTest::newRow("NUL inside") << QByteArray("1\0"
                                              "2",
                                              3)
                                << false << 0.0;
}

void NumberFormTest::readFiniteOnBytesKeepsTheRule() {
    QFETCH(QByteArray, text);
    QFETCH(bool, reads);
    QFETCH(double, value);
    const auto fromBytes = fc::readFinite(std::string_view(text.constData(), std::size_t(text.size())));
    const auto fromText = fc::readFinite(QString::fromUtf8(text.constData(), text.size()));
    QCOMPARE(fromBytes.has_value(), reads);
    QCOMPARE(fromText.has_value(), reads);
    // A failed QCOMPARE leaves the function, so both results are known to hold a value when they
    // are dereferenced here.
    if (reads) {
        QCOMPARE(*fromBytes, value);
        // -0.0 equals 0.0 in a comparison, so the sign needs its own check.
        QCOMPARE(std::signbit(*fromBytes), std::signbit(value));
        QCOMPARE(*fromText, *fromBytes);
    }
}

// No application object is made, so the functions tested here must work without one.
QTEST_APPLESS_MAIN(NumberFormTest)
#include "tst_numberform.moc"
