/*
 * Deletes interrupted saves' temporaries from four folders, matching by file name alone and
 * returning the paths that were really deleted.
 */
#include "base/stalefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace fc {

QStringList removeStaleSaveFiles(const ProgramDir& dir) {
    // The temporary name is the target's name, a dot and six letters or digits.
    static const QRegularExpression temporary(
        QStringLiteral("^(settings|measurementStats|latestMeasurement|.+\\.raw|.+\\.rsb|.+\\.log)"
                       "\\.txt\\.[A-Za-z0-9]{6}$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList removed;
    for (const QString& folder : {folders::kSettings, folders::kData, folders::kSpectra, folders::kLogs}) {
        QDir d(dir.path(folder));
        for (const QFileInfo& info : d.entryInfoList(QDir::Files | QDir::Hidden)) {
            // The pattern is anchored at both ends, so "settings.txt" itself stays while
            // "settings.txt.AbC123" goes. A file that cannot be deleted is left out of the result.
            if (temporary.match(info.fileName()).hasMatch() && QFile::remove(info.absoluteFilePath()))
                removed << info.absoluteFilePath();
        }
    }
    return removed;
}

} // namespace fc
