#include "Commands.h"

int CmdIni(const CommandLine&) { return 1; }
