// The program as the station PC starts it: command line, program directory, one program per station.
#pragma once

namespace fc {

// Answers --help and --version (without needing a display), chooses the program directory, seeds it
// from the installed template, holds the station's lock and runs the window until it closes.
int runStation(int argc, char* argv[]);

} // namespace fc
