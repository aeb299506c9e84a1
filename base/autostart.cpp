/*
 * Builds the desktop entry that starts the program at login, and writes or removes it. The program
 * and its directory are quoted separately for the Exec line, so a path with spaces stays one
 * argument. Failures to write or remove the entry surface as exceptions.
 */
#include "base/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace fc {

namespace {
// One argument of an Exec line: quoted, with the characters the desktop entry format reserves escaped.
QString execArgument(const QString& arg) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=%");
    // An empty argument needs quotes too, or it would vanish from the command line.
    bool plain = !arg.isEmpty();
    for (const QChar c : arg)
        plain = plain && !reserved.contains(c);
    if (plain)
        return arg;
    // Escaping takes two passes: this loop for the quoted string, then the replacements below for
    // the key's value. A $ becomes \$ here and \\$ in the file.
    QString quoted;
    for (const QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // In the key's value, a backslash itself is escaped once more; a percent sign is a field code.
    return QLatin1Char('"') +
           quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("%%")) +
           QLatin1Char('"');
}
} // namespace

QString autostartPath(const QString& xdgConfigHome, const QString& home) {
    const QString config =
        QDir::isAbsolutePath(xdgConfigHome) ? xdgConfigHome : home + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/fieldconsole.desktop");
}

QString autostartPath() {
    return autostartPath(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

QByteArray autostartEntry(const QString& program, const QString& programDir) {
    const QString exec = execArgument(program) + QStringLiteral(" --program-dir ") + execArgument(programDir);
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=fieldconsole\n"
                          "Comment=Start the station's measurements at login\n"
                          "Exec=%1\n"
                          "Icon=fieldconsole\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(exec)
        .toUtf8();
}

void setStartAtLogin(const QString& path, bool on, const QString& program, const QString& programDir) {
    if (!on) {
        // An entry that does not exist already counts as off; only a failed removal throws.
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw std::runtime_error(QStringLiteral("%1 cannot be removed").arg(path).toStdString());
        return;
    }
    if (!QDir().mkpath(QFileInfo(path).path()))
        throw std::runtime_error(
            QStringLiteral("%1 cannot be created").arg(QFileInfo(path).path()).toStdString());
    // QSaveFile replaces the target only in commit(), so a failed write leaves an earlier entry as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(autostartEntry(program, programDir)) < 0 ||
        !file.commit())
        throw std::runtime_error(
            QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()).toStdString());
}

} // namespace fc
