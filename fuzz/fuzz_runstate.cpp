// The run-state and preview readers: any bytes read without a crash, and what they read is written and
// read back to the same values.
#include "base/runstate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    fc::parseRestartFlag(bytes);
    try {
        const fc::RunState state = fc::parseRunState(bytes);
        // Values that hold a line end or a tab cannot come back as one value; everything else must.
        bool plain = true;
        for (const QString& v : {state.startTime, state.endTime, state.intervalTime, state.datetime})
            plain = plain && !v.contains(QLatin1Char('\n')) && v.toLatin1() == v.toUtf8();
        for (const QString& v : {state.startTime, state.endTime, state.intervalTime})
            plain = plain && !v.endsWith(QLatin1Char('\r'));
        if (plain && !(fc::parseRunState(fc::runStateBytes(state)) == state))
            std::abort();
    } catch (const std::exception&) {
    }
    QList<int> skipped;
    const fc::PreviewRows rows = fc::parsePreview(bytes, &skipped);
    auto finite = [](const QList<double>& row) {
        return !row.isEmpty() &&
               std::all_of(row.begin(), row.end(), [](double v) { return std::isfinite(v); });
    };
    if (rows.size() >= 2 && finite(rows.at(0)) && finite(rows.at(1))) {
        const fc::PreviewRows two{rows.at(0), rows.at(1)};
        if (fc::parsePreview(fc::previewBytes(two)) != two)
            std::abort();
    }
    return 0;
}
