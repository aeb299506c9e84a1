// The program directory: every file the program reads or writes lies below it.
#pragma once

#include <QString>

namespace fc {

// A program directory root plus a resolver for relative paths. Names below the root are
// matched without regard to case, because stored paths mix "Settings/" and "settings/"
// for the same folder and the station PCs' own file systems ignore case.
class ProgramDir {
public:
    // Defaults to the directory configured when the program was built.
    explicit ProgramDir(QString root = defaultRoot());

    static QString defaultRoot();

    const QString& root() const { return root_; }

    // Absolute path of `relative` ("Settings/settings.txt", "/Data/x.txt", "errorLog.log").
    // Each existing component is matched case-insensitively; components that do not exist
    // yet keep the spelling given, so the result can name a file about to be created.
    QString path(const QString& relative) const;

private:
    QString root_;
};

// The folders below the root that the program writes into.
namespace folders {
inline const QString kSettings = QStringLiteral("Settings");
inline const QString kData = QStringLiteral("Data");
inline const QString kSpectra = kData + QStringLiteral("/RawDataFromSensor");
inline const QString kLogs = QStringLiteral("Logs");
// One summary table per UTC day of measurements, derived from the spectrum files.
inline const QString kSummary = kData + QStringLiteral("/Summary");
} // namespace folders

} // namespace fc
