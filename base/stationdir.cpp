/*
 * Settles where the station lives, fills that directory from a template and locks it against a
 * second program. The chosen root and template travel together in ProgramDirChoice, and an empty
 * template means there is nothing to seed.
 */
#include "base/stationdir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace fc {

ProgramDirChoice chooseProgramDir(const ProgramDirSources& s) {
    QString root = !s.commandLine.isEmpty() ? s.commandLine : s.environment;
    if (root.isEmpty() && !s.templateDir.isEmpty()) {
        // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
        const QString dataHome =
            QDir::isAbsolutePath(s.xdgDataHome) ? s.xdgDataHome : s.home + QStringLiteral("/.local/share");
        root = dataHome + QStringLiteral("/fieldconsole");
    }
    if (root.isEmpty())
        return {s.configured, {}};
    // A relative root is resolved against the current working directory: "run/../site" started in
    // /srv becomes /srv/site.
    return {QDir::cleanPath(QDir(root).absolutePath()), s.templateDir};
}

QString installedTemplateDir(const QString& applicationDir) {
#ifdef Q_OS_WIN
    Q_UNUSED(applicationDir);
    return {};
#else
    const QString dir = QDir::cleanPath(applicationDir + QStringLiteral("/../share/fieldconsole"));
    // The default settings file serves as the marker of an installation; a bare share folder
    // without it yields an empty path.
    return QFileInfo(dir + QStringLiteral("/Settings/default.txt")).isFile() ? dir : QString();
#endif
}

QStringList seedProgramDir(const QString& templateDir, const ProgramDir& dir) {
    QStringList failures;
    if (!QDir().mkpath(dir.root()))
        return {QStringLiteral("Cannot create the program directory %1").arg(dir.root())};
    const QDir source(templateDir);
    QDirIterator it(templateDir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = source.relativeFilePath(from);
        const QString to = dir.path(relative);
        // Skipping what exists makes seeding repeatable: a later run adds only the missing entries
        // and keeps the user's edits.
        if (QFileInfo::exists(to))
            continue;
        // Creating the parent first means a file's copy does not depend on the iterator having
        // visited its folder before it.
        const bool ok = it.fileInfo().isDir() ? QDir().mkpath(to)
                                              : QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to);
        if (!ok) {
            failures << QStringLiteral("Cannot copy %1 to %2").arg(from, to);
            continue;
        }
        // The template is read-only; the station's copy belongs to its user.
        if (!it.fileInfo().isDir())
            QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
    return failures;
}

// The caller must keep the returned object for as long as the station is in use, because
// destroying a QLockFile releases its lock. The attempt does not wait.
std::unique_ptr<QLockFile> lockStation(const ProgramDir& dir, bool* heldByOther) {
    auto lock = std::make_unique<QLockFile>(dir.path(QString::fromLatin1(kLockFileName)));
    // A program runs for months: only a lock whose process is gone may be taken over, never one that
    // is merely old.
    lock->setStaleLockTime(0);
    const bool locked = lock->tryLock(0);
    if (heldByOther)
        *heldByOther = !locked && lock->error() == QLockFile::LockFailedError;
    if (!locked)
        return nullptr;
    return lock;
}

} // namespace fc
