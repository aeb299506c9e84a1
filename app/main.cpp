#include "app/station.h"

int main(int argc, char* argv[]) {
    return fc::runStation(argc, argv);
}
