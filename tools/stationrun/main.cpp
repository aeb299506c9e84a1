// The station program on a program directory named on the command line, for the runs that need many
// throw-away stations side by side: the soak benchmark and the kill trials. Everything after the
// program directory is the same program as `fieldconsole`.
#include "app/application.h"
#include "app/fieldconsole.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: stationrun PROGRAM_DIRECTORY\n");
        return 2;
    }
    const fc::ProgramDir dir(QString::fromLocal8Bit(argv[1]));
    return fc::runApplication(argc, argv, dir, WindowServices());
}
