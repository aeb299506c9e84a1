/*
 * Sends one command over the serial port and returns either its decoded reply or the two texts
 * that explain the failure. The variant decides how the reply is collected and whether "#" is
 * added; variant and command together decide how the reply is decoded. The readers and decoders
 * signal trouble by throwing, and the handlers in `exchange` close the link and turn it into a
 * result with `errorFlag` set, which callers must test before using the reply. Each exchange takes
 * its own link and closes it again, so no open port is carried over to the next command.
 */
#include "instrument/exchange.h"

#include "base/dialect.h"
#include "base/preferences.h"
#include "instrument/portaccess.h"
#include "instrument/services.h"
#include "logic/replies.h"

#include <QLoggingCategory>

#include <functional>

namespace fc {

// The threshold is Info, so the debug line written for each failed exchange stays hidden until the
// category is switched on.
Q_LOGGING_CATEGORY(lcExchange, "fieldconsole.exchange", QtInfoMsg)

namespace {

// These sentences are close but not equal, and which one appears depends on variant and failure
// kind; merging two of them would change what the operator sees.
const QString kNotCommunicating =
    QStringLiteral("Application and Spectroradiometer not communicating. Check connections and try again.");
const QString kAreNotCommunicating = QStringLiteral(
    "Application and Spectroradiometer are not communicating. Check connections and try again.");
const QString kBoxNotCommunicating =
    QStringLiteral("CORVANE Box and Spectroradiometer not communicating. Check connections and try again.");
const QString kBoxConnection = QStringLiteral(
    "CORVANEBOX and Spectroradiometer are not communicating. Check connections and try again.");
const QString kTimeout = QStringLiteral("Timeout Occurred.");
const QString kDecoding = QStringLiteral("Decoding Error Occurred");

// Affects the wording of failures only. S4 belongs here although its replies are collected by
// bounded polling, as those of S3 are.
bool isBandSide(Variant v) {
    return v == Variant::B1 || v == Variant::S4 || v == Variant::B2;
}

// The pair is response first, detail second. `failureTexts` also uses the detail for incomplete
// replies, so a change here shows in both cases.
FailureTexts noReplyTexts(Variant v, bool tt) {
    if (!tt)
        return {kTimeout, v == Variant::B2
                              ? QStringLiteral("Application and RSB are not communicating. Check "
                                               "connections and try again.")
                              : kNotCommunicating};
    // The leading space is part of the detail text; `failureRecord` trims it before logging.
    const QString boxDetail = QLatin1Char(' ') + kBoxNotCommunicating;
    switch (v) {
    case Variant::S1:
        return {QStringLiteral("KX-929 Comm Timeout Occurred."), kNotCommunicating};
    case Variant::B1:
        return {QStringLiteral("RSB Comm Timeout Occurred."), boxDetail};
    case Variant::S4:
        return {QStringLiteral("KX-929 Timeout Occurred."), boxDetail};
    case Variant::B2:
        return {QStringLiteral("RSB Timeout Occurred."), boxDetail};
    // S2 and S3 end here, with the same texts as in the other build.
    default:
        return {kTimeout, kNotCommunicating};
    }
}

} // namespace

// `systemText` usually becomes the detail, but it is the response for Incomplete and is dropped
// for NoReply and for NotUtf8 on the band side. The build is an argument, so the texts of either
// build can be asked for.
FailureTexts failureTexts(Variant v, FailureKind kind, const QString& systemText, bool textTransfer) {
    const bool s2s3 = v == Variant::S2 || v == Variant::S3;
    switch (kind) {
    case FailureKind::NoReply:
        return noReplyTexts(v, textTransfer);
    case FailureKind::Port:
        if (v == Variant::S1)
            return {kAreNotCommunicating, systemText};
        if (s2s3)
            return {kNotCommunicating, systemText};
        return {kBoxNotCommunicating, systemText};
    case FailureKind::Connection:
        // Must come before the band-side test, which B1 also passes; the other way round its
        // "ConnectionError: " prefix would be lost.
        if (v == Variant::B1)
            return {QStringLiteral("ConnectionError: ") + kBoxConnection, systemText};
        if (isBandSide(v))
            return {kBoxConnection, systemText};
        return {kAreNotCommunicating, systemText};
    case FailureKind::SystemTimeout:
        if (v == Variant::S1)
            return {QStringLiteral("Timeout Error Occurred connecting to Application."), systemText};
        if (s2s3)
            return {QStringLiteral("Timeout Error Occurred connecting to Instrument."), systemText};
        return {QStringLiteral("Timeout Error Occurred connecting to CORVANEBOX."), systemText};
    case FailureKind::NotUtf8:
        if (v == Variant::B1)
            return {kDecoding,
                    QStringLiteral("UnicodeDecodeError: Make sure CORVANE BOX is finished booting.")};
        if (isBandSide(v))
            return {kDecoding, QStringLiteral("Make sure CORVANE BOX is finished booting.")};
        return {kDecoding, systemText};
    case FailureKind::Incomplete:
        // The reason the reply is not whole leads, followed by the same connection advice as for
        // silence.
        return {systemText, noReplyTexts(v, textTransfer).detail};
    case FailureKind::Other:
        if (v == Variant::S1 || s2s3)
            return {kNotCommunicating, systemText};
        return {kBoxNotCommunicating, systemText};
    }
    // Reached only with a value outside the enumeration; the switch returns for each named kind.
    return {kNotCommunicating, systemText};
}

// Names the command as it went over the wire. For B2, "CP" with a time-out gives: "#CP" failed:
// Timeout Occurred., then the detail in brackets.
QString failureRecord(Variant variant, const QString& command, const ExchangeResult& r) {
    QString sent = QString::fromUtf8(wireCommand(variant, command));
    // Removes the carriage return that `wireCommand` puts at the end, which would break the log
    // line.
    sent.chop(1);
    QString record = QStringLiteral("\"%1\" failed: %2").arg(sent, r.response.trimmed());
    const QString detail = r.detailedResponse.trimmed();
    if (!detail.isEmpty())
        record += QStringLiteral(" (%1)").arg(detail);
    return record;
}

// The text-transfer build ignores mode, passes and timeout because `framedRead` collects every
// reply there. The "#" prefix still applies in that build, while spectrum replies are switched off
// and come as text.
Collection collectionOf(Variant variant) {
    switch (variant) {
    case Variant::S1:
    case Variant::S2:
    case Variant::B1:
        // B1 gets no prefix here because its commands already contain the "#".
        return {};
    case Variant::S3:
        return {Collect::BoundedPolling, protocol::kSingleSpectrumBound, {}, false, !textTransfer()};
    case Variant::S4:
        return {Collect::BoundedPolling, protocol::kShadowBandBound, {}, false, !textTransfer()};
    case Variant::B2:
        return {Collect::ContinuousPolling, 0, protocol::kBandReplyTimeout, true, false};
    }
    return {};
}

// A command must equal a table entry exactly, parameters and case included, to get a binary kind;
// anything else is decoded as text. A new command with a binary reply therefore needs its entry in
// `kCommandWords`.
ReplyKind replyKindOf(Variant variant, const QString& command) {
    if (!collectionOf(variant).spectrumReplies)
        return ReplyKind::Text;
    for (const CommandWord& word : kCommandWords) {
        if (command == QLatin1String(word.text))
            return word.reply;
    }
    return ReplyKind::Text;
}

// For B2, "CP" becomes the four bytes "#CP\r"; for S3 it becomes "CP\r". The command must not
// bring its own carriage return.
QByteArray wireCommand(Variant variant, const QString& command) {
    QByteArray bytes = command.toUtf8();
    if (collectionOf(variant).bandPrefix)
        bytes.prepend('#');
    bytes.append('\r');
    return bytes;
}

namespace {

// Thrown by the readers and caught in `exchange`. Neither type derives from `std::exception`, so
// each needs its own handler there.
struct NoReply {};
struct IncompleteReply {
    QString text;
};

FailureKind kindOf(LinkFailureKind k) {
    switch (k) {
    case LinkFailureKind::Port:
        return FailureKind::Port;
    case LinkFailureKind::Connection:
        return FailureKind::Connection;
    case LinkFailureKind::Timeout:
        return FailureKind::SystemTimeout;
    case LinkFailureKind::Other:
        return FailureKind::Other;
    }
    return FailureKind::Other;
}

// Looks once, so only what arrived during the pause after the write is taken.
QByteArray singleRead(SerialLink& link) {
    QByteArray reply;
    if (link.bytesWaiting() > 0)
        reply = link.readWaiting();
    if (reply.isEmpty())
        throw NoReply{};
    return reply;
}

// `incomplete` says why a reply is not whole yet (empty: whole). A quiet pause ends only a whole reply:
// a slow or buffered line may pause inside one, and the instrument has the whole bound to finish it.
QByteArray boundedPolling(const Services& services, SerialLink& link, int bound,
                          const std::function<QString(const QByteArray&)>& incomplete) {
    QByteArray reply;
    // The pass count runs from 0 to `bound` inclusive: a bound of 3 gives four looks at the port
    // with three pauses between them.
    for (int pass = 0;; ++pass) {
        const bool quiet = link.bytesWaiting() == 0;
        if (quiet) {
            // Needs both a pass without new bytes and a whole reply. A text reply has no length to
            // check and counts as whole, so the first quiet pass after its bytes ends it.
            if (!reply.isEmpty() && incomplete(reply).isEmpty())
                return reply;
        } else {
            reply += link.readWaiting();
        }
        if (pass == bound) {
            // Still arriving at the bound is the time-out; a reply that stopped short says so.
            const QString why = reply.isEmpty() || !quiet ? QString() : incomplete(reply);
            if (!why.isEmpty())
                throw IncompleteReply{why};
            // Left for silence and for bytes still arriving: a quiet, whole reply has already
            // returned above, and a quiet partial one has just thrown its reason.
            throw NoReply{};
        }
        services.sleep(protocol::kPollPause);
    }
}

QByteArray continuousPolling(const Services& services, SerialLink& link, std::chrono::milliseconds written,
                             std::chrono::milliseconds timeout) {
    QByteArray reply;
    for (;;) {
        const qint64 waiting = link.bytesWaiting();
        // The first quiet look after some bytes ends the reply, since nothing here checks it for
        // completeness.
        if (waiting == 0 && !reply.isEmpty())
            return reply;
        // The time-out limits only the wait for the first bytes. It counts from the write, so the
        // pause after the write is part of it, and it is tested only when nothing is waiting, so a
        // late reply already in the queue is still read.
        if (waiting > 0)
            reply += link.readWaiting();
        else if (services.steady() - written >= timeout)
            throw NoReply{};
        services.sleep(protocol::kBandPollPause);
    }
}

// The text-transfer build reads byte by byte until the end mark; every byte must be ASCII.
QByteArray framedRead(SerialLink& link) {
    QByteArray reply;
    ReplyFramer framer;
    for (;;) {
        // The time limit starts anew for each byte, so it bounds a gap in the reply and not the
        // whole reply.
        if (!link.waitForBytes(protocol::kByteReadTimeout))
            throw NoReply{};
        const QByteArray byte = link.readWaiting(1);
        if (byte.isEmpty())
            throw NoReply{};
        // A byte 0xE9, for example, ends the exchange with "byte 0xe9" in the text. `exchange`
        // reports it as NotUtf8, and band-side variants show their own advice in place of this
        // text.
        if (static_cast<uchar>(byte.at(0)) >= 0x80)
            throw ReplyDecodeError(
                QStringLiteral(
                    "'ascii' codec can't decode byte 0x%1 in position 0: ordinal not in range(128)")
                    .arg(static_cast<uchar>(byte.at(0)), 2, 16, QLatin1Char('0')));
        reply += byte;
        // The framer sees each byte once and in order. Reading singly lets the loop stop right at
        // the end mark, which is included in the returned reply.
        if (framer.feed(byte.at(0)))
            return reply;
    }
}

// Every handler in `exchange` builds its result here, so `errorFlag`, `failure` and both texts are
// set together.
ExchangeResult failed(Variant v, FailureKind kind, const QString& systemText) {
    const FailureTexts t = failureTexts(v, kind, systemText, textTransfer());
    ExchangeResult r;
    r.response = t.response;
    r.errorFlag = true;
    r.detailedResponse = t.detail;
    r.failure = kind;
    qCDebug(lcExchange) << "exchange failed:" << t.response << t.detail;
    return r;
}

} // namespace

// The port name is read from the settings on every call, so a changed port applies from the next
// exchange on.
ExchangeResult exchange(const Services& services, Variant variant, const QString& command,
                        ExpectedPixels pixels) {
    return exchange(services, variant, Preferences::instance().text(QStringLiteral("serial_929_comport")),
                    command, pixels);
}

ExchangeResult exchange(const Services& services, Variant variant, const QString& portName,
                        const QString& command, ExpectedPixels pixels) {
    const Collection collection = collectionOf(variant);
    const ReplyKind kind = replyKindOf(variant, command);
    // Only `boundedPolling` uses this test. An empty text means the reply is whole, which is
    // always the answer for text replies.
    const auto incomplete = [&](const QByteArray& reply) {
        switch (kind) {
        case ReplyKind::Counts:
            return incompleteBinaryReply(reply, 2, pixels.count);
        case ReplyKind::Factors:
            return incompleteBinaryReply(reply, 4);
        case ReplyKind::Text:
            break;
        }
        return QString();
    };
    // Declared outside the `try` so that the handlers can close it. It is still null if
    // `serialLink()` itself threw, hence their checks.
    std::unique_ptr<SerialLink> link;
    try {
        // The port is opened, closed and opened again with a pause after each step, so every
        // exchange costs three such pauses before the command is sent. A link error in either
        // opening ends in the same handler.
        link = services.serialLink();
        link->open(portName);
        portOpened();
        services.sleep(protocol::openPause());
        link->close();
        services.sleep(protocol::openPause());
        link->open(portName);
        services.sleep(protocol::openPause());
        // Set after the last opening and before the write, so that the sizes are in place when the
        // long reply starts.
        if (collection.spectrumReplies)
            link->setQueueSizes(protocol::kQueueSize, protocol::kQueueSize);
        link->write(wireCommand(variant, command));
        // Taken before the pause, so the band's time-out also covers that pause.
        const auto written = services.steady();
        services.sleep(protocol::afterWritePause());

        QByteArray reply;
        if (textTransfer()) {
            reply = framedRead(*link);
        } else {
            switch (collection.mode) {
            case Collect::SingleRead:
                reply = singleRead(*link);
                break;
            case Collect::BoundedPolling:
                reply = boundedPolling(services, *link, collection.passes, incomplete);
                break;
            case Collect::ContinuousPolling:
                reply = continuousPolling(services, *link, written, collection.timeout);
                break;
            }
        }
        // Closed before decoding, so the port is free even if decoding throws. The handler then
        // calls `close()` a second time, which the link has to accept.
        link->close();

        ExchangeResult r;
        // Only the field for this kind is filled; the caller must know from the command which one
        // to read.
        switch (kind) {
        case ReplyKind::Counts:
            r.counts = decodeCounts(reply);
            break;
        case ReplyKind::Factors:
            r.factors = decodeFactors(reply);
            break;
        case ReplyKind::Text:
            r.response = decodeTextReply(reply);
            break;
        }
        return r;
    } catch (const NoReply&) {
        if (link)
            link->close();
        return failed(variant, FailureKind::NoReply, QString());
    } catch (const IncompleteReply& e) {
        if (link)
            link->close();
        return failed(variant, FailureKind::Incomplete, e.text);
    } catch (const SerialLinkError& e) {
        if (link)
            link->close();
        ExchangeResult r = failed(variant, kindOf(e.kind()), e.systemText());
        // A port this user may not open, or one that is not there, is not a connection fault: the
        // operator is told what is wrong instead.
        if (!e.operatorText().isEmpty()) {
            // Replaces only the response; the detail and the failure kind stay as `failed` set
            // them.
            r.response = e.operatorText();
            logPortAccessFailure(e.operatorText());
        }
        return r;
    } catch (const ReplyDecodeError& e) {
        if (link)
            link->close();
        return failed(variant, FailureKind::NotUtf8, e.text());
    } catch (const std::exception& e) {
        if (link)
            link->close();
        // Last resort for other standard exceptions. `what()` is in the system's 8-bit encoding,
        // hence the conversion.
        return failed(variant, FailureKind::Other, QString::fromLocal8Bit(e.what()));
    }
}

} // namespace fc
