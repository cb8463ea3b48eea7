#pragma once
// vorlynctl apply --device keyboard|pad: the keyboard's and the pad's Apply.
#include "Commands.h"

// Runs the Apply of the device named by --device; -1 when the arguments name no --device, so
// the mouse's Apply runs ("--device mouse" is taken out of cl's arguments).
int CmdApplyDevice(CommandLine& cl);
