// Where an installed program keeps its station: the per-user program directory, filled from the
// read-only template the package installs, and the lock that keeps one program per station.
#pragma once

#include "base/directories.h"

#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

namespace fc {

// What decides the program directory at start.
struct ProgramDirSources {
    QString commandLine; // --program-dir, empty when not given
    QString environment; // FIELDCONSOLE_PROGRAM_DIR, empty when unset
    QString xdgDataHome; // XDG_DATA_HOME, empty when unset
    QString home;        // the user's home folder
    QString templateDir; // the installed template, empty for a program run from its build
    QString configured;  // the directory fixed when the program was built
};

struct ProgramDirChoice {
    QString root;
    QString templateDir; // what to seed the root from; empty: nothing
};

// The command line wins over the environment. Without either, an installed program keeps its station
// in the user's data folder and a program run from its build keeps the configured directory.
ProgramDirChoice chooseProgramDir(const ProgramDirSources& sources);

// The template next to an installed program (<prefix>/bin/.. /share/fieldconsole), or empty when the
// program does not run from an installation.
QString installedTemplateDir(const QString& applicationDir);

// Copies into `dir` every folder and file of the template that it lacks. Nothing that exists is
// replaced: an existing name in any letter case counts as present. Returns one text per failure.
QStringList seedProgramDir(const QString& templateDir, const ProgramDir& dir);

// Name of the lock file below the program directory.
inline constexpr const char* kLockFileName = "fieldconsole.lock";

// Takes the station's lock; null when another live program holds it. A lock left behind by a process
// that no longer runs is taken over; a held lock never ages into a stale one however long its program
// runs. `heldByOther` tells a running program apart from a folder the lock cannot be written in.
std::unique_ptr<QLockFile> lockStation(const ProgramDir& dir, bool* heldByOther = nullptr);

} // namespace fc
