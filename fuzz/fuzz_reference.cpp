// The reference spectrum table on any file: no crash, three lists of one length, every entry readable.
#include "logic/ASTM_Standards.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ASTM_Standards::ReferenceTable t = ASTM_Standards::parseReferenceText(bytes);
    const auto n = t.wvlgthArray.size();
    if (t.g173_DNI.size() != n || t.g173_GTI37.size() != n || !t.wvlgthArray.allReadable())
        std::abort();
    return 0;
}
