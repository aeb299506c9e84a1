// The program's entry, callable from tests: application, window, signal routing, event loop.
#pragma once

#include "base/directories.h"

#include <functional>
#include <vector>

class FieldConsole;
struct WindowServices;

namespace fc {

// What the program does with its directory before the window exists, in order; their failures go
// to the error log, which is set up before the first step.
using StartupStep = std::function<void(const ProgramDir&)>;
// The station's steps: the left-overs of cut-off saves removed, the reference spectra loaded.
std::vector<StartupStep> startupSteps();

// Creates the Qt application, reads the primary screen's geometry, constructs the window on
// `programDir` with `services`, shows it maximised and runs the event loop; returns the loop's result.
// `onStarted` runs once the event loop has started (tests use it to drive the window).
int runApplication(int argc, char* argv[], const ProgramDir& programDir, const WindowServices& services,
                   const std::function<void(FieldConsole&)>& onStarted = {},
                   const std::vector<StartupStep>& steps = startupSteps());

// The part of runApplication after the Qt application exists, for a caller that made it itself.
int runWindow(const ProgramDir& programDir, const WindowServices& services,
              const std::function<void(FieldConsole&)>& onStarted = {},
              const std::vector<StartupStep>& steps = startupSteps());

} // namespace fc
