/*
 * Maps program-relative names to real paths under one root, tolerating differences in letter case,
 * and uses that mapping to find and delete temporary files left behind by interrupted saves.
 */
#include "app/directories.h"

#include "buildconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace fc {

ProgramDir::ProgramDir(QString root) : root_(std::move(root)) {
    // Stopping at one character keeps a bare "/" root intact.
    while (root_.size() > 1 && (root_.endsWith('/') || root_.endsWith('\\')))
        root_.chop(1);
}

QString ProgramDir::defaultRoot() {
    return QString::fromUtf8(kProgramDirectory);
}

// Nothing is created, and a missing file still yields a path: once a part is not found, the
// remaining parts are appended as given.
QString ProgramDir::path(const QString& relative) const {
    QString current = root_;
    const QStringList parts = QString(relative).replace('\\', '/').split('/', Qt::SkipEmptyParts);
    bool exists = QFileInfo(current).isDir();
    for (const QString& part : parts) {
        QString chosen = part;
        if (exists) {
            const QDir dir(current);
            // An exact match wins; only otherwise is the folder listed, so a request for "Data"
            // finds "data" on a case-sensitive disk.
            if (!dir.exists(part)) {
                const QStringList entries =
                    dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                for (const QString& entry : entries) {
                    if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                        chosen = entry;
                        break;
                    }
                }
            }
        }
        current += '/' + chosen;
        exists = exists && QFileInfo::exists(current);
    }
    return current;
}

QStringList removeStaleSaveFiles(const ProgramDir& dir) {
    // The temporary name is the target's name, a dot and six letters or digits.
    static const QRegularExpression temporary(
        QStringLiteral("^(settings|measurementStats|latestMeasurement|.+\\.raw|.+\\.rsb|.+\\.log)"
                       "\\.txt\\.[A-Za-z0-9]{6}$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList removed;
    for (const QString& folder : {QStringLiteral("Settings"), QStringLiteral("Data"),
                                  QStringLiteral("Data/RawDataFromSensor"), QStringLiteral("Logs")}) {
        // Listings do not descend, so nested folders need their own entry; a missing folder lists
        // nothing.
        QDir d(dir.path(folder));
        for (const QFileInfo& info : d.entryInfoList(QDir::Files | QDir::Hidden)) {
            // "settings.txt.Ab12Cd" matches, "settings.txt.bak" does not; a file that cannot be
            // deleted is left out of the result.
            if (temporary.match(info.fileName()).hasMatch() && QFile::remove(info.absoluteFilePath()))
                removed << info.absoluteFilePath();
        }
    }
    return removed;
}

} // namespace fc
