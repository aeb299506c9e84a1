/*
 * Holds a root folder and resolves relative paths below it, matching existing names without regard
 * to case.
 */
#include "base/directories.h"

#include "buildconfig.h"

#include <QDir>
#include <QFileInfo>

namespace fc {

ProgramDir::ProgramDir(QString root) : root_(std::move(root)) {
    while (root_.size() > 1 && (root_.endsWith('/') || root_.endsWith('\\')))
        root_.chop(1);
}

QString ProgramDir::defaultRoot() {
    return QString::fromUtf8(kProgramDirectory);
}

// Walks the parts in turn: an exact name wins, else the first entry that differs only in case. If
// the root holds just a folder named data, Data/Summary resolves to data/Summary. After a missing
// part, the rest is appended as given.
QString ProgramDir::path(const QString& relative) const {
    QString current = root_;
    const QStringList parts = QString(relative).replace('\\', '/').split('/', Qt::SkipEmptyParts);
    bool exists = QFileInfo(current).isDir();
    for (const QString& part : parts) {
        QString chosen = part;
        if (exists) {
            const QDir dir(current);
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

} // namespace fc
