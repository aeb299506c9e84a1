// One command, one reply: the serial exchange with the spectroradiometer and, behind "#", the shadow
// band. Every exchange opens the port, talks and closes it again.
#pragma once

#include "buildconfig.h"

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace fc {

// The six ways the program talks over the line; they differ in how they collect the reply and in
// their failure texts.
enum class Variant {
    S1, // spectroradiometer one-command worker: single read
    S2, // coefficient reader: single read
    S3, // single-spectrum worker: polling, bound 60
    S4, // shadow band worker, spectroradiometer side: polling, bound 140
    B1, // shadow band one-command worker: single read
    B2, // shadow band worker, band side: continuous polling, "#" added here
};

// Incomplete: a binary reply that went quiet without its end mark or with another number of values
// than the instrument has pixels; its response is the reply's own account ("Incomplete reply: ...").
enum class FailureKind { NoReply, Port, Connection, SystemTimeout, NotUtf8, Other, Incomplete };

namespace protocol {
using std::chrono::milliseconds;
// Pauses of the opening cycle and after the write.
inline constexpr milliseconds kOpenPause = kTextTransfer ? milliseconds(1000) : milliseconds(100);
inline constexpr milliseconds kAfterWritePause = kTextTransfer ? milliseconds(1000) : milliseconds(200);
// Pause between passes of the bounded polling loop.
inline constexpr milliseconds kPollPause{200};
inline constexpr int kSingleSpectrumBound = 60;
inline constexpr int kShadowBandBound = 140;
// The band's continuous polling sleeps this long between checks, so that a gap between the chunks of
// one reply is not taken for its end, and no CPU core spins.
inline constexpr milliseconds kBandPollPause{5};
inline constexpr milliseconds kBandReplyTimeout{15000};
// The text-transfer build waits this long for each byte.
inline constexpr milliseconds kByteReadTimeout{15000};
inline constexpr qint64 kQueueSize = 38400;
} // namespace protocol

// How each variant collects its reply (the text-transfer build reads every reply byte by byte up to
// its end mark instead, waiting at most kByteReadTimeout for each byte).
enum class Collect {
    SingleRead,       // what has arrived after the pause that follows the write
    BoundedPolling,   // passes kPollPause apart until a quiet pass after a whole reply; `passes` at most
    ContinuousPolling // until the first quiet check after any reply; silence for `timeout` fails
};
struct Collection {
    Collect mode = Collect::SingleRead;
    int passes = 0;
    std::chrono::milliseconds timeout{0};
    bool bandPrefix = false;      // "#" is put in front of the command here
    bool spectrumReplies = false; // binary spectrum replies: large driver queues, counts and factors
};
Collection collectionOf(Variant variant);

// The form of a command's reply. Counts and factors are the binary replies of the standard build.
enum class ReplyKind { Text, Counts, Factors };

// Every command word the program sends: the text as written on the line (before the band's "#" and
// the CR) and the form of its reply. Commands with arguments ("LO,+10.5,+40.25", "MB, -5") reply as
// text.
struct CommandWord {
    const char* text;
    ReplyKind reply;
};
inline constexpr CommandWord kCommandWords[] = {
    {"ST", ReplyKind::Text},     {"ID", ReplyKind::Text},      {"SER", ReplyKind::Text},
    {"FV", ReplyKind::Text},     {"C0", ReplyKind::Text},      {"C1", ReplyKind::Text},
    {"C2", ReplyKind::Text},     {"C3", ReplyKind::Text},      {"C4", ReplyKind::Text},
    {"C5", ReplyKind::Text},     {"CALB", ReplyKind::Factors}, {"AM,0", ReplyKind::Text},
    {"RB,0", ReplyKind::Counts}, {"DT,0", ReplyKind::Text},    {"GPM", ReplyKind::Text},
    {"GPM,1", ReplyKind::Text},  {"GPM,0", ReplyKind::Text},   {"LO", ReplyKind::Text},
    {"TM", ReplyKind::Text},     {"CP", ReplyKind::Text},      {"MB,0", ReplyKind::Text},
    {"RB", ReplyKind::Text},     {"MB,180", ReplyKind::Text},  {"MO", ReplyKind::Text},
};
// The reply form of a command as `variant` collects it: the table's, where the variant takes binary
// spectrum replies; text otherwise.
ReplyKind replyKindOf(Variant variant, const QString& command);

struct FailureTexts {
    QString response;
    QString detail;
};

// The response and detail texts a variant reports for a failure of `kind`; `systemText` is the
// failure's own message where the texts use it.
FailureTexts failureTexts(Variant variant, FailureKind kind, const QString& systemText,
                          bool textTransfer = kTextTransfer);

struct ExchangeResult {
    QString response; // reply text or failure text
    bool errorFlag = false;
    QString detailedResponse = QStringLiteral(" ");
    std::optional<FailureKind> failure;
    std::vector<int> counts;     // "RB,0" (standard build)
    std::vector<double> factors; // "CALB" (standard build)
};

// The instrument's pixel count, known from its calibration reply: an "RB,0" reply is whole only with
// exactly that many counts. Unknown (-1): whole with its end mark and a whole number of values.
struct ExpectedPixels {
    qsizetype count = -1;
};

struct Services;

// Runs one exchange on the calling thread, over the line, pauses and clock of `services`. `command` is
// sent as given, except that B2 puts "#" in front. The port name is the one configured in the settings
// at the call.
ExchangeResult exchange(const Services& services, Variant variant, const QString& command,
                        ExpectedPixels pixels = {});
ExchangeResult exchange(const Services& services, Variant variant, const QString& portName,
                        const QString& command, ExpectedPixels pixels = {});

// One line on a failed exchange for the error log and a run log: the command as sent, the response and
// the detail, e.g. "\"#MB,0\" failed: Timeout Occurred. (Application and RSB are not communicating. ...)".
QString failureRecord(Variant variant, const QString& command, const ExchangeResult& r);

// The wire form of a command: "#" for B2, the text, CR.
QByteArray wireCommand(Variant variant, const QString& command);

} // namespace fc
