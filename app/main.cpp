#include "app/station.h"
#include "base/dialect.h"

int main(int argc, char* argv[]) {
    // The build option chooses the program's dialect; a build makes the other dialect's program as
    // well, for that dialect's package (FC_PROGRAM_TEXT_TRANSFER is set per program).
    fc::setTextTransfer(FC_PROGRAM_TEXT_TRANSFER);
    return fc::runStation(argc, argv);
}
