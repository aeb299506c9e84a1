#include "app/application.h"

int main(int argc, char* argv[]) {
    return fc::runApplication(argc, argv, fc::ProgramDir());
}
