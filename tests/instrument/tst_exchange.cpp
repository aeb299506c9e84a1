/*
 * Runs fc::exchange against a scripted fake serial line and checks both the decoded result and the
 * traffic on the port. A test registers a reply under the exact wire command, calls the exchange
 * through the line's services, then reads back what the line recorded: pauses, opens and closes,
 * bytes written and its own clock. Chunk times in a reply count from the write, so a few
 * milliseconds decide which polling pass sees a byte. The build-wide fc::textTransfer() switch
 * changes timing, framing and some wording, so tests either pick their expectations by it or skip.
 * Failure wording is also checked directly through fc::failureTexts, without a port.
 */
#include "base/dialect.h"
#include "instrument/exchange.h"
#include "support/fakeserial.h"

#include <QTest>

#include <memory>

using fc::ExchangeResult;
using fc::FailureKind;
using fc::Variant;
using fc::test::FakeChunk;
using fc::test::FakeLine;
using fc::test::FakeReply;
using std::chrono::milliseconds;

// QTest::addColumn and QFETCH carry values through Qt's metatype system, so the types used as
// columns are declared here. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(fc::Variant)
Q_DECLARE_METATYPE(fc::LinkFailureKind)
Q_DECLARE_METATYPE(fc::test::FakeReply)
Q_DECLARE_METATYPE(fc::ReplyKind)
Q_DECLARE_METATYPE(fc::FailureKind)

namespace {
const QString kPort = QStringLiteral("/dev/ttyFAKE");
// Differs by one word from the "are not communicating" text used elsewhere in these tests.
// Comparisons are exact, so the two wordings must not be merged.
const QString kNotComm =
    QStringLiteral("Application and Spectroradiometer not communicating. Check connections and try again.");
} // namespace

// Qt Test finds the tests by their private slots and pairs each function with the one of the same
// name ending in _data, which supplies its rows.
class ExchangeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every data row, not just once per function, so scripted replies
    // and open and close counts never carry over between rows. The exact counts in openingCycle
    // depend on that.
    void init() { line = std::make_unique<FakeLine>(); }
    void cleanup() { line.reset(); }

    void replyKindFollowsTheCommandTable_data();
    void replyKindFollowsTheCommandTable();
    void openingCycle_data();
    void openingCycle();
    void portClosedOnEveryPath_data();
    void portClosedOnEveryPath();
    void singleReadLateReplyIsTimeout();
    void pollingJoinsChunksAndDecodes();
    void pollingReplyStillArrivingAtBoundTimesOut_data();
    void pollingReplyStillArrivingAtBoundTimesOut();
    void binaryReplyWholeOnlyWithEndMarkAndPixelCount_data();
    void binaryReplyWholeOnlyWithEndMarkAndPixelCount();
    void bandAddsHashAndJoinsChunksAcrossShortGaps();
    void bandSilentFailsAfterFifteenSeconds();
    void portErrors_data();
    void portErrors();
    void noPortConfigured();
    void notUtf8();
    void textTransferByteByByte();
    void textTransferSilenceAndNonAscii();
    void failureTexts_data();
    void failureTexts();

private:
    std::unique_ptr<FakeLine> line;
};

void ExchangeTest::replyKindFollowsTheCommandTable_data() {
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<QString>("command");
    QTest::addColumn<fc::ReplyKind>("kind");
    using fc::ReplyKind;
    // The text-transfer build has no binary replies, so the same two commands are expected to be
    // plain text there.
    const ReplyKind counts = fc::textTransfer() ? ReplyKind::Text : ReplyKind::Counts;
    const ReplyKind factors = fc::textTransfer() ? ReplyKind::Text : ReplyKind::Factors;
    QTest::newRow("raw counts, single spectrum") << Variant::S3 << "RB,0" << counts;
    QTest::newRow("raw counts, band run") << Variant::S4 << "RB,0" << counts;
    QTest::newRow("calibration factors") << Variant::S3 << "CALB" << factors;
    QTest::newRow("exposure time") << Variant::S4 << "AM,0" << ReplyKind::Text;
    QTest::newRow("band home move is not raw counts") << Variant::B2 << "RB" << ReplyKind::Text;
    // "RB,00" starts with "RB,0", so a prefix match would wrongly give raw counts; the row above
    // covers the opposite case, a command shorter than the table entry.
    QTest::newRow("a word is matched whole") << Variant::S3 << "RB,00" << ReplyKind::Text;
    // The command alone does not decide the kind: "RB,0" means raw counts for S3 and S4 but text
    // for S1.
    QTest::newRow("one-command worker") << Variant::S1 << "RB,0" << ReplyKind::Text;
}

void ExchangeTest::replyKindFollowsTheCommandTable() {
    QFETCH(Variant, variant);
    QFETCH(QString, command);
    QFETCH(fc::ReplyKind, kind);
    QCOMPARE(fc::replyKindOf(variant, command), kind);
}

// The pauses column is the full ordered list of waits in one exchange. The first three belong to
// opening the port; what follows comes after the write.
void ExchangeTest::openingCycle_data() {
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("pauses");
    QTest::addColumn<qint64>("queue");
    using M = int;
    if (fc::textTransfer()) {
        // In this build the four pauses are the same for each variant tested, and S3 expects queue
        // size 0 where the standard build expects 38400.
        const QList<M> tt{1000, 1000, 1000, 1000};
        QTest::newRow("S1") << Variant::S1 << "ST" << tt << qint64(0);
        QTest::newRow("S3 sizes no queues") << Variant::S3 << "AM,0" << tt << qint64(0);
        QTest::newRow("B2") << Variant::B2 << "CP" << tt << qint64(0);
    } else {
        // One 200 ms wait and then one read, so no further pause appears even though a reply has
        // arrived.
        QTest::newRow("S1 single read")
            << Variant::S1 << "ST" << QList<M>{M(100), M(100), M(100), M(200)} << qint64(0);
        // The first 200 ms pass picks up the reply and the second finds nothing new, which ends
        // it. Without that quiet pass a reply still arriving would be cut short.
        QTest::newRow("S3 one quiet pass")
            << Variant::S3 << "AM,0" << QList<M>{M(100), M(100), M(100), M(200), M(200)} << qint64(38400);
        QTest::newRow("S4 one quiet pass")
            << Variant::S4 << "AM,0" << QList<M>{M(100), M(100), M(100), M(200), M(200)} << qint64(38400);
        // After the first 200 ms wait this variant polls every 5 ms, so its quiet pass costs 5 ms
        // instead of 200.
        QTest::newRow("B2 short polls")
            << Variant::B2 << "CP" << QList<M>{M(100), M(100), M(100), M(200), M(5)} << qint64(0);
    }
}

void ExchangeTest::openingCycle() {
    QFETCH(Variant, variant);
    QFETCH(QString, command);
    QFETCH(QList<int>, pauses);
    QFETCH(qint64, queue);
    // The exchange puts "#" before B2 commands itself. The reply must be registered under the form
    // sent on the wire, "#CP", while the call below passes plain "CP".
    line->reply((variant == Variant::B2 ? "#" : "") + command, "12.5,OK\r\n");
    const ExchangeResult r = fc::exchange(line->services(), variant, kPort, command);
    QCOMPARE(r.errorFlag, false);
    QCOMPARE(r.response, QStringLiteral("12.5"));
    // On success the detail is a single space, not an empty string.
    QCOMPARE(r.detailedResponse, QStringLiteral(" "));
    QList<int> got;
    for (milliseconds p : line->pauses())
        got << static_cast<int>(p.count());
    QCOMPARE(got, pauses);
    // One exchange opens and closes the port twice, so a count of 2 is the normal cycle and not a
    // retry.
    QCOMPARE(line->opens(), 2);
    QCOMPARE(line->closes(), 2);
    QCOMPARE(line->lastQueueSize(), queue);
}

void ExchangeTest::portClosedOnEveryPath_data() {
    QTest::addColumn<FakeReply>("reply");
    FakeReply error = FakeReply::text("partial");
    // The error is due at 0 ms, so the text "partial" must not count as a finished reply.
    error.errorAt = milliseconds(0);
    FakeReply writeFails;
    writeFails.failWrite = true;
    QTest::newRow("success") << FakeReply::text("1,OK");
    QTest::newRow("silence") << FakeReply::silence();
    QTest::newRow("read error") << error;
    QTest::newRow("write error") << writeFails;
    // The bytes 0xff and 0xfe never occur in valid UTF-8, so this reply arrives whole and fails
    // only when it is decoded.
    QTest::newRow("not utf-8") << FakeReply::text("\xff\xfe");
}

void ExchangeTest::portClosedOnEveryPath() {
    QFETCH(FakeReply, reply);
    // One variant for each way of reading seen in openingCycle: a single read, 200 ms passes and 5
    // ms polls. The result is ignored on purpose, as only the state of the port matters here.
    for (Variant v : {Variant::S1, Variant::S3, Variant::B2}) {
        line->reply(v == Variant::B2 ? "#X" : "X", reply);
        fc::exchange(line->services(), v, kPort, "X");
        QVERIFY(!line->isOpen());
        // The line is shared by the three runs and its counters keep growing, so closes are
        // compared with opens and not with a fixed number.
        QCOMPARE(line->closes(), line->opens());
    }
}

void ExchangeTest::singleReadLateReplyIsTimeout() {
    if (fc::textTransfer())
        QSKIP("the text-transfer build waits for each byte");
    // The reply is well formed but comes 300 ms after the write, while S1 reads once after 200 ms.
    // It therefore counts as no reply at all.
    line->reply("ST", FakeReply{{{milliseconds(300), "KX-929,OK\r\n"}}, {}});
    const ExchangeResult r = fc::exchange(line->services(), Variant::S1, kPort, "ST");
    QVERIFY(r.errorFlag);
    QCOMPARE(r.response, QStringLiteral("Timeout Occurred."));
    QCOMPARE(r.detailedResponse, kNotComm);
    QCOMPARE(r.failure, FailureKind::NoReply);
}

void ExchangeTest::pollingJoinsChunksAndDecodes() {
    if (fc::textTransfer())
        QSKIP("binary replies belong to the standard build");
    // Counts take two bytes each. The cuts below, after 3 and 7 bytes, are odd and so fall inside
    // a value, which means decoding each burst by itself would give wrong numbers. The negative
    // value checks the sign, and 300 needs both bytes.
    const QByteArray bytes = fc::test::countsReply({1, -1, 300, 65});
    // The instrument answers in three bursts; the gaps are shorter than a polling pass.
    line->reply("RB,0", FakeReply{{{milliseconds(100), bytes.left(3)},
                                   {milliseconds(350), bytes.mid(3, 4)},
                                   {milliseconds(500), bytes.mid(7)}},
                                  {}});
    // The bursts at 100, 350 and 500 ms are picked up by the passes at 200, 400 and 600 ms, so no
    // quiet pass falls between them. No pixel count is given, so four values are accepted as a
    // whole reply.
    const ExchangeResult r = fc::exchange(line->services(), Variant::S3, kPort, "RB,0");
    QVERIFY(!r.errorFlag);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE(QList<int>(r.counts.begin(), r.counts.end()), (QList<int>{1, -1, 300, 65}));

    // Zero, 0.5 and 0.25 have exact binary forms, so comparing the floats as doubles for equality
    // is sound. A value such as 0.1 would not survive the widening.
    line->reply("CALB", fc::test::factorsReply({0.0f, 0.5f, 0.25f}));
    const ExchangeResult c = fc::exchange(line->services(), Variant::S4, kPort, "CALB");
    QVERIFY(!c.errorFlag);
    QCOMPARE(QList<double>(c.factors.begin(), c.factors.end()), (QList<double>{0.0, 0.5, 0.25}));
}

void ExchangeTest::pollingReplyStillArrivingAtBoundTimesOut_data() {
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<int>("bound");
    // Bounds are counted in passes of 200 ms: 60 passes are 12 s for S3, and 140 passes are 28 s
    // for S4.
    QTest::newRow("S3") << Variant::S3 << 60;
    QTest::newRow("S4") << Variant::S4 << 140;
}

void ExchangeTest::pollingReplyStillArrivingAtBoundTimesOut() {
    if (fc::textTransfer())
        QSKIP("the text-transfer build waits for each byte");
    QFETCH(Variant, variant);
    QFETCH(int, bound);
    // A byte in every pass, the last one exactly in the pass that reaches the bound.
    FakeReply trickle;
    // The loop includes the bound, so S3 gets 61 bytes, the last at 100 + 200 * 60 = 12100 ms. The
    // 100 ms offset puts each byte in the middle of a pass, away from its edges.
    for (int pass = 0; pass <= bound; ++pass)
        trickle.chunks << FakeChunk{milliseconds(100 + 200 * pass), "1"};
    line->reply("AM,0", trickle);
    const ExchangeResult r = fc::exchange(line->services(), variant, kPort, "AM,0");
    // Reaching the bound while bytes still come in is a time-out, and the text received so far is
    // not returned as a response.
    QVERIFY(r.errorFlag);
    QCOMPARE(r.response, QStringLiteral("Timeout Occurred."));
    QCOMPARE(r.detailedResponse, kNotComm);

    // One pass less and the reply is complete.
    FakeReply inTime;
    // For S3 this gives 60 bytes, the last at 11900 ms, so the next pass is quiet and ends the
    // reply just in time.
    for (int pass = 0; pass < bound; ++pass)
        inTime.chunks << FakeChunk{milliseconds(100 + 200 * pass), "1"};
    line->reply("AM,0", inTime);
    const ExchangeResult ok = fc::exchange(line->services(), variant, kPort, "AM,0");
    QVERIFY(!ok.errorFlag);
    // Each chunk holds one character, so the length of the response equals the number of passes
    // that brought data.
    QCOMPARE(ok.response.size(), bound);
}

void ExchangeTest::binaryReplyWholeOnlyWithEndMarkAndPixelCount_data() {
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<QString>("command");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("failure"); // empty: a whole reply
    QTest::addColumn<int>("values");
    QList<int> counts;
    QList<float> factors;
    // 1024 values match the pixel count passed by the test. The counts all differ, running from
    // 1000 to 2023.
    for (int i = 0; i < 1024; ++i) {
        counts << 1000 + i;
        factors << 0.5f;
    }
    const QByteArray rb = fc::test::countsReply(counts);
    const QByteArray calb = fc::test::factorsReply(factors);
    const auto at = [](int ms, const QByteArray& bytes) { return FakeChunk{milliseconds(ms), bytes}; };
    for (const Variant v : {Variant::S3, Variant::S4}) {
        const char* name = v == Variant::S3 ? "S3" : "S4";
        QTest::addRow("%s whole reply", name) << v << "RB,0" << FakeReply{{at(0, rb)}, {}} << "" << 1024;
        // 1022 bytes are 511 counts of two bytes, against 1024 * 2 = 2048 expected. The failure
        // text reports both numbers, so it depends on the pixel count given to the exchange.
        QTest::addRow("%s cut off in the middle", name)
            << v << "RB,0" << FakeReply{{at(0, rb.left(1022))}, {}} << "Incomplete reply: 1022 of 2048 bytes"
            << 0;
        // The first half is read at 200 ms, then the passes at 400 and 600 ms are quiet before the
        // rest arrives at 700 ms. A quiet pass alone must not end a binary reply that is still
        // short.
        QTest::addRow("%s 700 ms pause in the middle", name)
            << v << "RB,0" << FakeReply{{at(0, rb.left(1022)), at(700, rb.mid(1022))}, {}} << "" << 1024;
        // Here the reply was built whole from 511 counts, so only the pixel count reveals that it
        // is short. The failure text is the same as for the cut-off reply.
        QTest::addRow("%s whole but fewer counts than pixels", name)
            << v << "RB,0" << FakeReply{{at(0, fc::test::countsReply(counts.mid(0, 511)))}, {}}
            << "Incomplete reply: 1022 of 2048 bytes" << 0;
        // For calibration factors the text gives the bytes received and the missing end mark, with
        // no expected total.
        QTest::addRow("%s calibration cut off", name)
            << v << "CALB" << FakeReply{{at(0, calb.left(2000))}, {}}
            << "Incomplete reply: 2000 bytes without end mark" << 0;
        QTest::addRow("%s calibration with a 3 s pause", name)
            << v << "CALB" << FakeReply{{at(0, calb.left(2000)), at(3000, calb.mid(2000))}, {}} << "" << 1024;
    }
}

void ExchangeTest::binaryReplyWholeOnlyWithEndMarkAndPixelCount() {
    if (fc::textTransfer())
        QSKIP("binary replies belong to the standard build");
    QFETCH(Variant, variant);
    QFETCH(QString, command);
    QFETCH(FakeReply, reply);
    QFETCH(QString, failure);
    QFETCH(int, values);
    line->reply(command, reply);
    // The pixel count is passed for both commands, although only the raw-count failures mention a
    // total.
    const ExchangeResult r =
        fc::exchange(line->services(), variant, kPort, command, fc::ExpectedPixels{1024});
    QCOMPARE(r.errorFlag, !failure.isEmpty());
    // The command decides which list holds the values. Failing rows expect 0, so a partial reply
    // must not leave values in that list.
    QCOMPARE(int(command == "RB,0" ? r.counts.size() : r.factors.size()), values);
    // The 4000 ms limit fits the slowest row: 300 ms of opening pauses, last bytes 3000 ms after
    // the write, then at most a pass to read them and a quiet one. Waiting on to the polling bound
    // would exceed it.
    if (failure.isEmpty()) {
        // A whole reply still ends at the first quiet pass after its last byte.
        QVERIFY(line->now() < milliseconds(4000));
        return;
    }
    QCOMPARE(r.response, failure);
    QCOMPARE(r.detailedResponse, kNotComm);
    // A short reply has its own failure kind, apart from NoReply, though the detail text is the
    // one used for silence.
    QCOMPARE(r.failure, FailureKind::Incomplete);
    QVERIFY(!line->isOpen());
}

void ExchangeTest::bandAddsHashAndJoinsChunksAcrossShortGaps() {
    if (fc::textTransfer())
        QSKIP("the text-transfer build frames by end mark");
    // The second chunk comes at 203 ms, just after the first 200 ms wait and within the first 5 ms
    // poll. The cut runs through a number: "1" and "20.5" must join to 120.5.
    line->reply("#CP", FakeReply{{{milliseconds(0), "35.0,1"}, {milliseconds(203), "20.5,3.1,OK\r\n"}}, {}});
    const ExchangeResult r = fc::exchange(line->services(), Variant::B2, kPort, "CP");
    // The wire form is "#", the command and a carriage return, with no line feed.
    QCOMPARE(line->wireBytes().constLast(), QByteArray("#CP\r"));
    QVERIFY(!r.errorFlag);
    QCOMPARE(r.response, QStringLiteral("35.0,120.5,3.1"));
}

void ExchangeTest::bandSilentFailsAfterFifteenSeconds() {
    // No reply is registered for this command, so the exchange runs into its own time limit.
    const milliseconds before = line->now();
    const ExchangeResult r = fc::exchange(line->services(), Variant::B2, kPort, "MB,0");
    QVERIFY(r.errorFlag);
    // The two builds word the same silence differently, and the detail text is compared only in
    // the standard build.
    if (fc::textTransfer()) {
        QCOMPARE(r.response, QStringLiteral("RSB Timeout Occurred."));
    } else {
        QCOMPARE(r.response, QStringLiteral("Timeout Occurred."));
        QCOMPARE(
            r.detailedResponse,
            QStringLiteral("Application and RSB are not communicating. Check connections and try again."));
    }
    // Measured from the write: the opening cycle's pauses come before it.
    const milliseconds opening = 3 * fc::protocol::openPause();
    // The opening share is 300 ms, or 3000 ms in the text-transfer build. The upper limit leaves
    // 1100 ms of slack, enough for that build's fourth 1000 ms pause: 1000 + 15000 = 16000 ms.
    QVERIFY(line->now() - before - opening >= milliseconds(15000));
    QVERIFY(line->now() - before - opening < milliseconds(16100));
}

void ExchangeTest::portErrors_data() {
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<fc::LinkFailureKind>("kind");
    QTest::addColumn<QString>("response");
    QTest::newRow("S1 port")
        << Variant::S1 << fc::LinkFailureKind::Port
        << "Application and Spectroradiometer are not communicating. Check connections and try "
           "again.";
    QTest::newRow("S3 port") << Variant::S3 << fc::LinkFailureKind::Port << kNotComm;
    // B1 is the variant whose connection failures carry the "ConnectionError: " prefix.
    QTest::newRow("B1 connection")
        << Variant::B1 << fc::LinkFailureKind::Connection
        << "ConnectionError: CORVANEBOX and Spectroradiometer are not communicating. Check "
           "connections and try again.";
    // A time-out reported by the port itself has a text of its own, distinct from the "Timeout
    // Occurred." given when the instrument stays silent.
    QTest::newRow("S4 system time-out")
        << Variant::S4 << fc::LinkFailureKind::Timeout << "Timeout Error Occurred connecting to CORVANEBOX.";
    QTest::newRow("B2 other")
        << Variant::B2 << fc::LinkFailureKind::Other
        << "CORVANE Box and Spectroradiometer not communicating. Check connections and try again.";
}

void ExchangeTest::portErrors() {
    QFETCH(Variant, variant);
    QFETCH(fc::LinkFailureKind, kind);
    QFETCH(QString, response);
    // The peer hangs up after the first bytes: the port reports errors from then on and the
    // exchange ends at once instead of polling to its bound.
    FakeReply hangUp{
        {{milliseconds(0), "12"}}, milliseconds(150), kind, QStringLiteral("Input/output error")};
    // The error starts at 150 ms, before the first pass at 200 ms, so the "12" sent at 0 ms must
    // be dropped in favour of the failure.
    line->reply(variant == Variant::B2 ? "#AM,0" : "AM,0", hangUp);
    const milliseconds before = line->now();
    const ExchangeResult r = fc::exchange(line->services(), variant, kPort, "AM,0");
    QVERIFY(r.errorFlag);
    QCOMPARE(r.response, response);
    QCOMPARE(r.detailedResponse, QStringLiteral("Input/output error"));
    // 5000 ms covers the opening pauses of either build, up to 4000 ms, yet stays well below the
    // 12 s polling bound of S3 and the 15 s of B2. An exchange that polled on after the error
    // would fail here.
    QVERIFY(line->now() - before < milliseconds(5000));

    // A port that cannot be opened is reported like a port error during reading, with the system's
    // text as the detail. This part uses S1 in each row, whatever variant the row names.
    line->failOpen(QStringLiteral("Permission denied"));
    const ExchangeResult open = fc::exchange(line->services(), Variant::S1, kPort, "ST");
    QCOMPARE(
        open.response,
        QStringLiteral(
            "Application and Spectroradiometer are not communicating. Check connections and try again."));
    QCOMPARE(open.detailedResponse, QStringLiteral("Permission denied"));
}

void ExchangeTest::noPortConfigured() {
    // The word "None" as port name means that no port is set. The result looks like a failed open
    // of a missing device.
    const ExchangeResult r = fc::exchange(line->services(), Variant::S1, QStringLiteral("None"), "ST");
    QVERIFY(r.errorFlag);
    QCOMPARE(
        r.response,
        QStringLiteral(
            "Application and Spectroradiometer are not communicating. Check connections and try again."));
    QCOMPARE(r.detailedResponse, QStringLiteral("No such file or directory"));
    // The exchange must give up before it writes, so the line has recorded no command.
    QCOMPARE(line->commands(), QStringList());
}

void ExchangeTest::notUtf8() {
    // A hex escape in a C++ literal runs on for as long as hex digits follow; here the comma ends
    // it.
    line->reply("ID", FakeReply::text("12\xff\xfe,OK"));
    const ExchangeResult s1 = fc::exchange(line->services(), Variant::S1, kPort, "ID");
    QVERIFY(s1.errorFlag);
    QCOMPARE(s1.response, QStringLiteral("Decoding Error Occurred"));
    // The detail names the first byte that cannot be decoded, the one after the valid "12".
    QVERIFY(s1.detailedResponse.contains("0xff"));
    // B1 commands already contain their "#", so the registered key and the command passed are the
    // same, unlike B2. For B1 a fixed hint takes the place of the detail about the byte.
    line->reply("#TM", FakeReply::text("\xff,OK"));
    const ExchangeResult b1 = fc::exchange(line->services(), Variant::B1, kPort, "#TM");
    QCOMPARE(b1.detailedResponse,
             QStringLiteral("UnicodeDecodeError: Make sure CORVANE BOX is finished booting."));
}

void ExchangeTest::textTransferByteByByte() {
    if (!fc::textTransfer())
        QSKIP("text-transfer build only");
    // Bytes after the end mark stay unread; a slow byte within 15 s is awaited.
    line->reply("DT,0",
                FakeReply{{{milliseconds(0), "0.5,1.25"}, {milliseconds(14000), ",2.0,OK\r\nJUNK"}}, {}});
    // The second chunk comes at 14 s, inside the 15 s allowed for a byte. Reading stops at the end
    // mark, so ",OK" is removed and "JUNK" must not reach the response.
    const ExchangeResult r = fc::exchange(line->services(), Variant::S3, kPort, "DT,0");
    QVERIFY(!r.errorFlag);
    QCOMPARE(r.response, QStringLiteral("0.5,1.25,2.0"));
    // "ERR" also ends a reply at once, but unlike ",OK" it stays in the response. The exact match
    // would also fail if the unread "JUNK" leaked into this second exchange.
    line->reply("ST", "ERR\r\n");
    QCOMPARE(fc::exchange(line->services(), Variant::S1, kPort, "ST").response, QStringLiteral("ERR"));
}

void ExchangeTest::textTransferSilenceAndNonAscii() {
    if (!fc::textTransfer())
        QSKIP("text-transfer build only");
    // No end mark: the reply waits for a next byte that never comes.
    line->reply("ST", FakeReply::text("KX-929"));
    const ExchangeResult r = fc::exchange(line->services(), Variant::S1, kPort, "ST");
    // The text already received is discarded: the response is the time-out wording for S1, not the
    // partial reply.
    QCOMPARE(r.response, QStringLiteral("KX-929 Comm Timeout Occurred."));
    QCOMPARE(r.detailedResponse, kNotComm);
    // 0xc3 0xa9 is a valid UTF-8 sequence, yet this build rejects it, because its text replies
    // must be plain ASCII.
    line->reply("#GPM", FakeReply::text("1\xc3\xa9,OK"));
    const ExchangeResult b = fc::exchange(line->services(), Variant::B1, kPort, "#GPM");
    QCOMPARE(b.response, QStringLiteral("Decoding Error Occurred"));
}

void ExchangeTest::failureTexts_data() {
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<FailureKind>("kind");
    // The build mode is a column here and not read from fc::textTransfer(), so both sets of texts
    // are checked in either build.
    QTest::addColumn<bool>("textTransfer");
    QTest::addColumn<QString>("response");
    QTest::addColumn<QString>("detail");
    const QString sys = QStringLiteral("system text");
    const QString notComm =
        "Application and Spectroradiometer not communicating. Check connections and try again.";
    const QString areNot =
        "Application and Spectroradiometer are not communicating. Check connections and try again.";
    // This box name is written with a space and the one in the connection text without. Both
    // spellings are expected exactly as they stand.
    const QString box =
        "CORVANE Box and Spectroradiometer not communicating. Check connections and try again.";
    const QString boxConn =
        "CORVANEBOX and Spectroradiometer are not communicating. Check connections and try again.";
    const QString booting = "Make sure CORVANE BOX is finished booting.";
    using V = Variant;
    using K = FailureKind;
    QTest::newRow("S1 no reply") << V::S1 << K::NoReply << false << "Timeout Occurred." << notComm;
    QTest::newRow("S3 no reply") << V::S3 << K::NoReply << false << "Timeout Occurred." << notComm;
    QTest::newRow("S4 no reply") << V::S4 << K::NoReply << false << "Timeout Occurred." << notComm;
    QTest::newRow("B2 no reply")
        << V::B2 << K::NoReply << false << "Timeout Occurred."
        << "Application and RSB are not communicating. Check connections and try again.";
    QTest::newRow("S1 port") << V::S1 << K::Port << false << areNot << sys;
    // S1 is the odd one out for port failures: it uses the wording with "are", while S2 and S3 do
    // not.
    QTest::newRow("S2 port") << V::S2 << K::Port << false << notComm << sys;
    QTest::newRow("S3 port") << V::S3 << K::Port << false << notComm << sys;
    QTest::newRow("B1 port") << V::B1 << K::Port << false << box << sys;
    // S4 takes the box wording of B1 and B2 for port, connection and decoding failures, but shares
    // the no-reply texts of S1 and S3 in standard mode.
    QTest::newRow("S4 port") << V::S4 << K::Port << false << box << sys;
    QTest::newRow("B2 port") << V::B2 << K::Port << false << box << sys;
    QTest::newRow("S1 connection") << V::S1 << K::Connection << false << areNot << sys;
    // S3 does use the wording with "are" for connection failures, although its port failures do
    // not.
    QTest::newRow("S3 connection") << V::S3 << K::Connection << false << areNot << sys;
    QTest::newRow("B1 connection") << V::B1 << K::Connection << false << "ConnectionError: " + boxConn << sys;
    QTest::newRow("S4 connection") << V::S4 << K::Connection << false << boxConn << sys;
    QTest::newRow("B2 connection") << V::B2 << K::Connection << false << boxConn << sys;
    QTest::newRow("S1 system time-out")
        << V::S1 << K::SystemTimeout << false << "Timeout Error Occurred connecting to Application." << sys;
    QTest::newRow("S2 system time-out")
        << V::S2 << K::SystemTimeout << false << "Timeout Error Occurred connecting to Instrument." << sys;
    QTest::newRow("B1 system time-out")
        << V::B1 << K::SystemTimeout << false << "Timeout Error Occurred connecting to CORVANEBOX." << sys;
    QTest::newRow("B2 system time-out")
        << V::B2 << K::SystemTimeout << false << "Timeout Error Occurred connecting to CORVANEBOX." << sys;
    QTest::newRow("S1 not utf-8") << V::S1 << K::NotUtf8 << false << "Decoding Error Occurred" << sys;
    QTest::newRow("S3 not utf-8") << V::S3 << K::NotUtf8 << false << "Decoding Error Occurred" << sys;
    // B1 puts a prefix before the booting hint, while S4 and B2 show the hint bare. S1 and S3 pass
    // the system's text through instead.
    QTest::newRow("B1 not utf-8") << V::B1 << K::NotUtf8 << false << "Decoding Error Occurred"
                                  << "UnicodeDecodeError: " + booting;
    QTest::newRow("S4 not utf-8") << V::S4 << K::NotUtf8 << false << "Decoding Error Occurred" << booting;
    QTest::newRow("B2 not utf-8") << V::B2 << K::NotUtf8 << false << "Decoding Error Occurred" << booting;
    QTest::newRow("S1 other") << V::S1 << K::Other << false << notComm << sys;
    QTest::newRow("S2 other") << V::S2 << K::Other << false << notComm << sys;
    QTest::newRow("B1 other") << V::B1 << K::Other << false << box << sys;
    QTest::newRow("B2 other") << V::B2 << K::Other << false << box << sys;
    QTest::newRow("text transfer S1 no reply")
        << V::S1 << K::NoReply << true << "KX-929 Comm Timeout Occurred." << notComm;
    QTest::newRow("text transfer S2 no reply")
        << V::S2 << K::NoReply << true << "Timeout Occurred." << notComm;
    QTest::newRow("text transfer S3 no reply")
        << V::S3 << K::NoReply << true << "Timeout Occurred." << notComm;
    // For B1, S4 and B2 the text-transfer detail starts with a space, which is part of the
    // expected text.
    QTest::newRow("text transfer B1 no reply") << V::B1 << K::NoReply << true << "RSB Comm Timeout Occurred."
                                               << " " + box;
    QTest::newRow("text transfer S4 no reply") << V::S4 << K::NoReply << true << "KX-929 Timeout Occurred."
                                               << " " + box;
    QTest::newRow("text transfer B2 no reply") << V::B2 << K::NoReply << true << "RSB Timeout Occurred."
                                               << " " + box;
    // A port failure keeps its standard wording in text-transfer mode; the other rows with this
    // flag are all no-reply cases.
    QTest::newRow("text transfer port unchanged") << V::S1 << K::Port << true << areNot << sys;
}

void ExchangeTest::failureTexts() {
    QFETCH(Variant, variant);
    QFETCH(FailureKind, kind);
    QFETCH(bool, textTransfer);
    QFETCH(QString, response);
    QFETCH(QString, detail);
    // "system text" stands for the message from the operating system. Rows expecting it as the
    // detail check that it is passed on, and the others that a fixed text replaces it.
    const fc::FailureTexts t = fc::failureTexts(variant, kind, QStringLiteral("system text"), textTransfer);
    QCOMPARE(t.response, response);
    QCOMPARE(t.detail, detail);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ExchangeTest)
#include "tst_exchange.moc"
