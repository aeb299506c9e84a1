/*
 * Turns raw instrument bytes into counts, factors or text, and judges whether a binary reply
 * arrived whole. The two binary decoders leave out the last three bytes without looking at them,
 * so incompleteBinaryReply is what tells a whole reply from a cut one. Text passes checkUtf8
 * before it is converted, and bad bytes surface as ReplyDecodeError. Only ReplyFramer holds state:
 * it carries its marks from one byte to the next until it reports the end.
 */
#include "logic/replies.h"

#include <QtEndian>

#include <cstring>

namespace fc {

std::vector<int> decodeCounts(const QByteArray& reply) {
    std::vector<int> counts;
    const auto* data = reinterpret_cast<const uchar*>(reply.constData());
    // The size is signed, so a reply of three bytes or fewer gives no counts. Nine bytes give i =
    // 0, 2 and 4: three counts from six data bytes.
    for (qsizetype i = 0; i < reply.size() - 3; i += 2)
        counts.push_back(qFromLittleEndian<qint16>(data + i));
    return counts;
}

std::vector<double> decodeFactors(const QByteArray& reply) {
    std::vector<double> factors;
    const auto* data = reinterpret_cast<const uchar*>(reply.constData());
    for (qsizetype i = 0; i < reply.size() - 3; i += 4) {
        const quint32 bits = qFromLittleEndian<quint32>(data + i);
        float value;
        // Copying the bits avoids the aliasing rules that a pointer cast from integer to float
        // would break.
        std::memcpy(&value, &bits, sizeof value);
        factors.push_back(static_cast<double>(value));
    }
    return factors;
}

QString incompleteBinaryReply(const QByteArray& reply, int valueSize, qsizetype pixels) {
    const bool marked = reply.endsWith(kBinaryEndMark);
    const qsizetype data = marked ? reply.size() - 3 : reply.size();
    if (pixels >= 0) {
        // With valueSize 2 and pixels 3, a marked reply of 9 bytes has 6 data bytes and is whole;
        // one of 7 bytes has 4 and gives "4 of 6 bytes".
        if (marked && data == pixels * valueSize)
            return {};
        return QStringLiteral("Incomplete reply: %1 of %2 bytes").arg(data).arg(pixels * valueSize);
    }
    if (marked && data % valueSize == 0)
        return {};
    return marked ? QStringLiteral("Incomplete reply: %1 bytes, not a whole number of values").arg(data)
                  : QStringLiteral("Incomplete reply: %1 bytes without end mark").arg(data);
}

void checkUtf8(const QByteArray& bytes) {
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Does not return: the invalid start byte branch relies on the throw to leave the loop.
    auto fail = [&](qsizetype at, const char* why) {
        throw ReplyDecodeError(QStringLiteral("'utf-8' codec can't decode byte 0x%1 in position %2: %3")
                                   .arg(d[at], 2, 16, QLatin1Char('0'))
                                   .arg(at)
                                   .arg(QLatin1String(why)));
    };
    while (i < n) {
        const uchar c = d[i];
        int more = 0;
        // Smallest code point that needs this many bytes; a lower result is an overlong form.
        uint min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            min = 0x10000;
        } else {
            fail(i, "invalid start byte");
        }
        // Keeps the payload bits of the lead byte: 5, 4 or 3 for one, two or three continuation
        // bytes. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        uint cp = c & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n)
                fail(i, "unexpected end of data");
            if ((d[i + k] & 0xC0) != 0x80)
                fail(i, "invalid continuation byte");
            cp = (cp << 6) | (d[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            fail(i, "invalid continuation byte");
        i += more + 1;
    }
}

QString decodeTextReply(const QByteArray& reply) {
    // Has to come first, because fromUtf8 replaces invalid bytes instead of reporting them.
    checkUtf8(reply);
    QString text = QString::fromUtf8(reply);
    auto isSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text.at(begin)))
        ++begin;
    while (end > begin && isSpace(text.at(end - 1)))
        --end;
    text = text.mid(begin, end - begin);
    if (text.contains(QLatin1String("OK")))
        text.chop(3);
    return text;
}

// The marks stay set after true is returned, so each reply needs a fresh framer. O and E do not
// clear each other, while an unmatched K or R clears both marks and the count.
bool ReplyFramer::feed(char byte) {
    if (byte == 'O') {
        oMark_ = true;
    } else if (byte == 'K' && oMark_) {
        return true;
    } else if (byte == 'E') {
        eMark_ = true;
    } else if (byte == 'R' && eMark_) {
        if (++rCount_ == 2)
            return true;
    } else {
        oMark_ = false;
        eMark_ = false;
        rCount_ = 0;
    }
    return false;
}

} // namespace fc
