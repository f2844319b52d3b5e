#include "app/ProgramMain.h"
#include "shell/Editions.h"

// SORN_PROGRAM_EDITION is the edition code of the program this file is built into.
int main(int argc, char** argv)
{
    SetBuildEdition(SORN_PROGRAM_EDITION);
    return ProgramMain(argc, argv);
}
