// Left-overs of saves that were cut off: a save through a temporary file that is killed between writing
// and renaming leaves the temporary ("settings.txt.AbC123") beside its target.
#pragma once

#include "base/directories.h"

#include <QStringList>

namespace fc {

// Removes those temporaries in the settings folder, the data folders and the logs. Only at start,
// while nothing is being saved. Returns the paths removed.
QStringList removeStaleSaveFiles(const ProgramDir& dir);

} // namespace fc
