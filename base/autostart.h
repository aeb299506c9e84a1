// "Start at login": the desktop's autostart entry for this program, so that a station PC comes back
// measuring after a power cut. The entry lives with the user's desktop settings, not in the settings
// file of the program directory.
#pragma once

#include <QByteArray>
#include <QString>

namespace fc {

// $XDG_CONFIG_HOME/autostart/fieldconsole.desktop; ~/.config when XDG_CONFIG_HOME is unset or relative.
QString autostartPath(const QString& xdgConfigHome, const QString& home);
// The same for the current user's environment.
QString autostartPath();

// The entry that starts `program` on the program directory `programDir` at login.
QByteArray autostartEntry(const QString& program, const QString& programDir);

// Writes the entry (true) or removes it (false). Throws std::runtime_error with the reason on failure.
void setStartAtLogin(const QString& path, bool on, const QString& program, const QString& programDir);

} // namespace fc
