#include "Commands.h"

int CmdConfig(const CommandLine&) { return 1; }
bool StartCore(const CommandLine&) { return false; }
