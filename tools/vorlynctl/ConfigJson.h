#pragma once
// What "vorlynctl config" prints of the device tables.
#include "Json.h"

// Adds the sensor records, the mouse, keyboard and pad descriptions and the current button
// table to the object.
void PrintDeviceDescriptions(Json& w);
