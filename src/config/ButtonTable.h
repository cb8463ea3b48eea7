#pragma once
// The current button table of the mouse: three modes of 21 assignments, from the key
// configuration file or the current sensor's defaults, with the rows of the button list.
#include "config/SensorCfg.h"

// Outside gVar: the settings read does not clear it.
extern ModeKeyTable gButtonTable;

// Row rectangle of button row i (0-based) of the button list, for the given sensor record
// (KEYY, KEYH) and rows per page (nViewKeyNum; 21 when not positive).
Rect ButtonRowRect(const SensorCfg* sensor, int viewKeyNum, int row);

// Builds gButtonTable: the key configuration's three tables when given (keyConfig non-null),
// otherwise the current sensor's default assignments; every entry then gets its row rectangle
// and the sensor's matrix position. Shows "Matrix index repeat" for every position whose
// matrix index differs between mode 1 and mode 2.
void BuildButtonTable(const ModeKeyTable* keyConfig);
