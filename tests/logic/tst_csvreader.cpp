// The RFC 4180 reader under the daily summary files: records, quoting, line ends and where a text is
// damaged.
#include "logic/csvreader.h"

#include <QTest>

#include <optional>

using Records = QVector<QStringList>;
// Lets the optional serve as a column type in the test table. The optional keeps two outcomes
// apart: no value for a damaged text, and an empty list for a sound text without records.
Q_DECLARE_METATYPE(std::optional<Records>)

namespace {

// Every record of a text, or nothing when the text is damaged.
std::optional<Records> records(const QByteArray& text) {
    fc::CsvReader reader(text);
    Records out;
    // next() returns false both at the end of the text and at damage, so damaged() has to be asked
    // after the loop. Records read before the damage are dropped with the rest.
    while (reader.next()) {
        QStringList record;
        // Each field is copied with its explicit size, which keeps NUL bytes that a C string
        // conversion would cut at.
        for (std::string_view f : reader.fields())
            record << QString::fromUtf8(f.data(), int(f.size()));
        out << record;
    }
    if (reader.damaged())
        return std::nullopt;
    return out;
}

} // namespace

// The table test compares whole texts through the helper above; the last test uses the reader
// directly, because the helper does not tell the kinds of damage apart.
class CsvReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void records_data();
    void records();
    void unclosedQuoteIsTold();
};

void CsvReaderTest::records_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<Records>>("expected");
    using R = std::optional<Records>;
    const auto rec = [](std::initializer_list<QStringList> l) { return R(Records(l)); };
    QTest::newRow("empty") << QByteArray() << R(Records{});
    QTest::newRow("one field, no line end") << QByteArray("a") << rec({{"a"}});
    QTest::newRow("CR LF") << QByteArray("a,b\r\nc,d\r\n") << rec({{"a", "b"}, {"c", "d"}});
    QTest::newRow("LF") << QByteArray("a,b\nc,d\n") << rec({{"a", "b"}, {"c", "d"}});
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << rec({{"a"}, {"b"}});
    QTest::newRow("last line without line end") << QByteArray("a,b\r\nc,d") << rec({{"a", "b"}, {"c", "d"}});
    QTest::newRow("empty fields") << QByteArray(",,\r\n") << rec({{"", "", ""}});
    QTest::newRow("comma at the end") << QByteArray("a,") << rec({{"a", ""}});
    // A line end closes a record even when nothing precedes it, so this text gives one record with
    // one empty field, while the empty text gives none.
    QTest::newRow("only a line end") << QByteArray("\r\n") << rec({{""}});
    QTest::newRow("blank lines are records of one empty field")
        << QByteArray("a\n\nb\r\n\r\nc") << rec({{"a"}, {""}, {"b"}, {""}, {"c"}});
    // The first CR ends "a" by itself, then CR LF counts as one line end and closes an empty
    // record.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << rec({{"a"}, {""}, {"b"}});
    QTest::newRow("quoted comma") << QByteArray("\"a,b\",c\r\n") << rec({{"a,b", "c"}});
    // In the second field the outer two of the four quotes enclose a doubled one, which leaves a
    // single quote character.
    QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\",\"\"\"\"\r\n")
                                    << rec({{"say \"hi\"", "\""}});
    QTest::newRow("line breaks inside quotes")
        << QByteArray("\"a\r\nb\nc\",d\r\ne") << rec({{"a\r\nb\nc", "d"}, {"e"}});
    QTest::newRow("empty quoted fields") << QByteArray("\"\",a,\"\"") << rec({{"", "a", ""}});
    QTest::newRow("quoted last field without line end") << QByteArray("a,\"b c\"") << rec({{"a", "b c"}});
    // Unescaping in the first record must not carry over into "q" of the second, and the last
    // three quotes are a doubled one followed by the closing one.
    QTest::newRow("a record of doubled quotes after one without")
        << QByteArray("\"x\"\"y\",\"p\"\r\n\"q\",\"r\"\"\"") << rec({{"x\"y", "p"}, {"q", "r\""}});
    QTest::newRow("UTF-8 kept") << QByteArray("Z\xc3\xbcrich,\xc2\xb5m") << rec({{"Z\u00fcrich", "\u00b5m"}});
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the "a" would become part of \xbf.
    QTest::newRow("byte order mark is no part of the first field") << QByteArray("\xef\xbb\xbf"
                                                                                 "a,b")
                                                                   << rec({{"a", "b"}});
    // The length 5 covers a, NUL, b, comma and c; without it the text would end after the first
    // byte.
    QTest::newRow("NUL bytes stay in their field")
        << QByteArray("a\0b,c", 5) << rec({{QString::fromUtf8("a\0b", 3), "c"}});
    QTest::newRow("quote never closed") << QByteArray("a,\"b\r\nc") << R();
    QTest::newRow("quote inside an unquoted field") << QByteArray("ab\"c\",d") << R();
    QTest::newRow("text after a closing quote") << QByteArray("\"a\"b,c") << R();
    QTest::newRow("space after a closing quote") << QByteArray("\"a\" ,c") << R();
    // The first record is sound, yet nothing is expected, since damage anywhere voids the whole
    // text.
    QTest::newRow("damage in a later record") << QByteArray("a,b\r\nc,d\"\r\n") << R();
}

void CsvReaderTest::records() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<Records>, expected);
    // The leading :: reaches the helper function; plain records would name this test slot.
    QCOMPARE(::records(text), expected);
}

// Both texts fail at the first next(), even though "a" in the first one is already a complete
// field. unclosed() then separates a quote still open at the end of the text from a quote in the
// wrong place.
void CsvReaderTest::unclosedQuoteIsTold() {
    fc::CsvReader cut("a,\"b");
    QVERIFY(!cut.next());
    QVERIFY(cut.damaged() && cut.unclosed());
    fc::CsvReader stray("a\"b");
    QVERIFY(!stray.next());
    QVERIFY(stray.damaged() && !stray.unclosed());
}

QTEST_APPLESS_MAIN(CsvReaderTest)
#include "tst_csvreader.moc"
