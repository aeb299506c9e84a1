// The whole exchange over the fake serial line, with the reply cut into fuzzed chunks at fuzzed
// moments, port failures included; built once per dialect (standard and text-transfer). The line runs
// on a virtual clock, so a run takes no real time.
//
// Input: variant, command, pixel count (two bytes), a failure byte, then chunks of (delay in 10 ms,
// length, bytes).
#include "instrument/exchange.h"
#include "support/fakeserial.h"

#include <cstdint>
#include <cstdlib>

using std::chrono::milliseconds;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    static const char* const commands[] = {"ST",   "ID",   "C0", "CALB", "AM,0",
                                           "RB,0", "DT,0", "CP", "MB,0", "#GPM"};
    const auto variant = static_cast<fc::Variant>(data[0] % 6);
    const QString command = QString::fromLatin1(commands[data[1] % std::size(commands)]);
    const qsizetype pixels = (data[2] | (data[3] << 8)) % 1100 - 1; // -1: unknown
    const std::uint8_t failure = data[4];

    fc::test::FakeReply reply;
    milliseconds at{0};
    std::size_t i = 5;
    while (i + 2 <= size) {
        at += milliseconds(10 * data[i]);
        const std::size_t len = std::min<std::size_t>(data[i + 1], size - i - 2);
        reply.chunks << fc::test::FakeChunk{
            at, QByteArray(reinterpret_cast<const char*>(data + i + 2), static_cast<qsizetype>(len))};
        i += 2 + len;
    }
    if (failure % 7 == 1)
        reply.errorAt = milliseconds(10 * (failure / 7));
    reply.failWrite = failure % 7 == 2;

    fc::test::FakeLine line;
    if (failure % 7 == 3)
        line.failOpen(QStringLiteral("Permission denied"));
    const QString wire = variant == fc::Variant::B2 ? QLatin1Char('#') + command : command;
    line.reply(wire, reply);
    const fc::ExchangeResult r = fc::exchange(line.services(), variant, QStringLiteral("/dev/ttyFUZZ"),
                                              command, fc::ExpectedPixels{pixels});

    if (line.isOpen())
        std::abort(); // the port is closed on every path
    if (r.errorFlag != r.failure.has_value() || (r.errorFlag && r.response.isEmpty()))
        std::abort();
    if (!r.errorFlag && command == QLatin1String("RB,0") && pixels >= 0 && !fc::kTextTransfer &&
        (variant == fc::Variant::S3 || variant == fc::Variant::S4) &&
        static_cast<qsizetype>(r.counts.size()) != pixels)
        std::abort(); // a reading is stored only whole
    return 0;
}
