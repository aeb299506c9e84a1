// Decoding the instrument's replies: the binary counts and calibration factors, text replies with their
// end mark, and the text-transfer build's byte-by-byte framing.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <vector>

namespace fc {

// The model the type reply ("ST") of a supported instrument names.
inline const QString kInstrumentModel = QStringLiteral("KX-929");

// A reply that is not valid UTF-8; the message says which byte and where.
class ReplyDecodeError : public std::runtime_error {
public:
    explicit ReplyDecodeError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// "RB,0": 16-bit signed little-endian counts; the last three bytes are the end mark.
std::vector<int> decodeCounts(const QByteArray& reply);

// "CALB": 32-bit little-endian floats taken over as doubles; the last three bytes are the end mark.
std::vector<double> decodeFactors(const QByteArray& reply);

// The three bytes that end a binary reply.
inline constexpr char kBinaryEndMark[] = "OK\r";

// Why a binary reply ("RB,0" with `valueSize` 2, "CALB" with 4) is not whole: it lacks the end mark, its
// data are not a whole number of values, or, when `pixels` is known, it holds another number of values.
// An empty text: the reply is whole.
QString incompleteBinaryReply(const QByteArray& reply, int valueSize, qsizetype pixels = -1);

// Text replies: UTF-8, white space (space, tab, CR, LF) stripped at both ends, and when "OK" occurs
// anywhere the last three characters are the end mark and go. Throws ReplyDecodeError.
QString decodeTextReply(const QByteArray& reply);

// Throws ReplyDecodeError unless `bytes` is valid UTF-8.
void checkUtf8(const QByteArray& bytes);

// The text-transfer build's end of reply: a "K" while the O mark is set, or a second "R" counted while
// the E mark is set. Fed one byte at a time.
class ReplyFramer {
public:
    // True when `byte` completes the reply.
    bool feed(char byte);

private:
    bool oMark_ = false;
    bool eMark_ = false;
    int rCount_ = 0;
};

} // namespace fc
