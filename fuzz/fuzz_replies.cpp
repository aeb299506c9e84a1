// The reply decoders on any bytes: counts and factors, the completeness check of binary replies, text
// replies and the text-transfer build's framing.
#include "logic/replies.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype n = bytes.size();
    const qsizetype payload = n > 3 ? n - 3 : 0;
    // Never a value read from the end mark: 2P + 3 bytes give P counts, 4P + 3 give P factors.
    if (static_cast<qsizetype>(fc::decodeCounts(bytes).size()) != (payload + 1) / 2)
        std::abort();
    if (static_cast<qsizetype>(fc::decodeFactors(bytes).size()) != (payload + 3) / 4)
        std::abort();
    const qsizetype pixels = size > 0 ? data[0] : -1;
    const bool whole = fc::incompleteBinaryReply(bytes, 2, pixels).isEmpty();
    if (whole && (!bytes.endsWith(fc::kBinaryEndMark) || payload != 2 * pixels))
        std::abort();
    fc::incompleteBinaryReply(bytes, 4);
    try {
        fc::decodeTextReply(bytes);
    } catch (const fc::ReplyDecodeError&) {
    }
    fc::ReplyFramer framer;
    for (char c : bytes)
        framer.feed(c);
    return 0;
}
