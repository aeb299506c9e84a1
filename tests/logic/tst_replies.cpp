/*
 * Checks how raw reply bytes become counts, factors and text, and at which byte a stream counts as
 * a finished reply. Qt Test calls a function with the _data suffix first, then runs its partner
 * once for each row added, so the names must stay paired and the column types must match those
 * fetched. Every case builds its own input and, for the stream, its own framer, so rows can be
 * added or reordered freely.
 */
#include "logic/replies.h"

#include <QTest>

class RepliesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void counts_data();
    void counts();
    void factors_data();
    void factors();
    void text_data();
    void text();
    void invalidUtf8_data();
    void invalidUtf8();
    void framer_data();
    void framer();
};

void RepliesTest::counts_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<int>>("expected");
    // The explicit length keeps the zero bytes; from the literal alone QByteArray would stop at
    // the first one. A count is two bytes, low byte first, so 02 01 is 0x0102 = 258.
    QTest::newRow("2P+3 bytes give P counts") << QByteArray("\x01\x00\x02\x01OK\r", 7) << QList<int>{1, 258};
    // Three bytes are taken off for the end mark even when it is only OK: 8 - 3 leaves 5, and the
    // count that begins at byte 4 still reads byte 5, which makes three.
    QTest::newRow("8 bytes give three counts")
        << QByteArray("\x01\x00\x02\x00\x03\x00OK", 8) << QList<int>{1, 2, 3};
    // Counts are signed 16-bit values, so 00 80 is 0x8000, which is -32768.
    QTest::newRow("0xFFFF is -1") << QByteArray("\xff\xff\x00\x80OK\r", 7) << QList<int>{-1, -32768};
    QTest::newRow("end mark only") << QByteArray("OK\r") << QList<int>{};
    QTest::newRow("shorter than the end mark") << QByteArray("O") << QList<int>{};
}

void RepliesTest::counts() {
    QFETCH(QByteArray, reply);
    QFETCH(QList<int>, expected);
    const auto got = fc::decodeCounts(reply);
    QCOMPARE(QList<int>(got.begin(), got.end()), expected);
}

void RepliesTest::factors_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<double>>("expected");
    // 1.5f = 0x3FC00000, 0.1f = 0x3DCCCCCD: the float's own value, not the decimal 0.1.
    QTest::newRow("11 bytes give two factors")
        << QByteArray("\x00\x00\xc0\x3f\xcd\xcc\xcc\x3dOK\r", 11) << QList<double>{1.5, double(0.1f)};
    QTest::newRow("zero stays an exact zero") << QByteArray("\x00\x00\x00\x00OK\r", 7) << QList<double>{0.0};
    QTest::newRow("negative factor") << QByteArray("\x00\x00\xc0\xbfOK\r", 7) << QList<double>{-1.5};
}

void RepliesTest::factors() {
    QFETCH(QByteArray, reply);
    QFETCH(QList<double>, expected);
    const auto got = fc::decodeFactors(reply);
    QCOMPARE(QList<double>(got.begin(), got.end()), expected);
}

void RepliesTest::text_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("expected");
    QTest::newRow("end mark removed") << QByteArray("KX-929,OK\r\n") << "KX-929";
    QTest::newRow("ERR kept") << QByteArray("ERR\r\n") << "ERR";
    QTest::newRow("OK alone is empty") << QByteArray("OK") << "";
    // The cut is always three characters off the end once OK occurs anywhere, so here it removes
    // 456 and leaves the OK in place.
    QTest::newRow("OK in the middle still loses three") << QByteArray("1,OK,23456") << "1,OK,23";
    QTest::newRow("white space both ends") << QByteArray(" \t35.0,120.5,3.2,OK\r\n") << "35.0,120.5,3.2";
    QTest::newRow("no OK, no cut") << QByteArray("300.5\r\n") << "300.5";
    QTest::newRow("utf-8 text") << QByteArray("Z\xc3\xbcrich,OK") << QString::fromUtf8("Z\xc3\xbcrich");
}

void RepliesTest::text() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, expected);
    QCOMPARE(fc::decodeTextReply(reply), expected);
}

void RepliesTest::invalidUtf8_data() {
    QTest::addColumn<QByteArray>("reply");
    // Cutting three bytes first would leave a valid AB, so this row throws only if the check
    // covers the bytes that the cut would remove.
    QTest::newRow("lone continuation") << QByteArray("AB\x80OK");
    QTest::newRow("0xff") << QByteArray("\xff\xfe");
    QTest::newRow("truncated sequence") << QByteArray("A\xe2\x82");
    QTest::newRow("overlong") << QByteArray("\xc0\xaf");
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80");
}

void RepliesTest::invalidUtf8() {
    QFETCH(QByteArray, reply);
    QVERIFY_EXCEPTION_THROWN(fc::decodeTextReply(reply), fc::ReplyDecodeError);
}

void RepliesTest::framer_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("endsAfter"); // bytes consumed up to the end; -1: not ended
    QTest::newRow("OK ends") << QByteArray("KX-929,OK\r\n") << 9;
    QTest::newRow("ERR ends at the second R") << QByteArray("ERR\r\n") << 3;
    QTest::newRow("K without O goes on") << QByteArray("KX-929") << -1;
    QTest::newRow("E then other byte clears") << QByteArray("1.2E-03,R,R") << -1;
    QTest::newRow("O survives an E") << QByteArray("OEK") << 3;
    // O and R are remembered independently: the R before the O still counts, so the second R ends
    // the reply at byte 4.
    QTest::newRow("R count survives O and E") << QByteArray("EROR") << 4;
    QTest::newRow("other byte clears the R count") << QByteArray("ER,ER") << -1;
}

void RepliesTest::framer() {
    QFETCH(QByteArray, stream);
    QFETCH(int, endsAfter);
    fc::ReplyFramer f;
    int ended = -1;
    for (int i = 0; i < stream.size(); ++i)
        if (f.feed(stream.at(i))) {
            // The index becomes a count of bytes consumed, the unit of endsAfter.
            ended = i + 1;
            break;
        }
    QCOMPARE(ended, endsAfter);
}

QTEST_GUILESS_MAIN(RepliesTest)
#include "tst_replies.moc"
