// The spectrum file readers on any file: no crash, and a result whose columns pair up.
#include "base/dialect.h"
#include "base/errorlog.h"
#include "logic/spectrumreaders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {
QString writeInput(const QString& name, const QByteArray& bytes) {
    // The readers take a path: the input goes through a file, in memory where the system has a place.
    static const QString folder =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString path =
        folder + QStringLiteral("/fc-fuzz-%1-").arg(QCoreApplication::applicationPid()) + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fc::ErrorLog::configure(QStringLiteral("/dev/null")); // skipped lines are logged; keep the run quiet
    fc::setTextTransfer(FC_FUZZ_TEXT_TRANSFER);           // a target per dialect
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    fc::firstDataLine(fc::splitFileLines(bytes));
    try {
        const fc::RsbColumns c = fc::readRsbColumns(writeInput(QStringLiteral("band.rsb.txt"), bytes));
        const auto n = c.wavelength.size();
        if (c.ghi.size() != n || c.dhiMinus.size() != n || c.dhi.size() != n || c.dhiPlus.size() != n ||
            c.dni.size() != n)
            std::abort();
    } catch (const std::exception&) {
    }
    try {
        const fc::RawColumns c = fc::readRawColumns(writeInput(QStringLiteral("single.raw.txt"), bytes));
        if (c.wavelength.size() != c.irradiance.size())
            std::abort();
    } catch (const std::exception&) {
    }
    return 0;
}
