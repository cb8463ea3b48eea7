#pragma once
// Opening the mouse as the program does, on vorlynctl's counting clock, and telling a person
// why it could not be used.
#include <memory>
#include <string>

#include "Commands.h"
#include "device/hid/HidPort.h"
#include "device/mouse/DevDace.h"

// Runs the mouse discovery; the device object owns the transport. True when the mouse is ready.
bool OpenMouse(const CommandLine& cl, CDevDace& dev);

// "no mouse found: ..." with the reason: a device of the vendor that this user may not open
// (and the udev rule that lets them), none connected (and --simulate), or the discovery's reason
// for refusing it.
std::string NoMouseText(const CommandLine& cl, const DaceDiscovery& discovery);
// Prints NoMouseText on standard error; returns the exit code for it (4).
int ReportNoMouse(const CommandLine& cl, const CDevDace& dev);
