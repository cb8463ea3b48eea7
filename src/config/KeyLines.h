#pragma once
// Button assignment lines of cfg.ini: the default assignments "K%d_%d" of the sensor sections
// (class, code, parameter, matrix position in hexadecimal) and the keyboard key lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "config/SensorCfg.h"
#include "profile/KeyInfo.h"

class IniFile;

// Parses the text of one "K%d_%d" line into key; false (key untouched) when the line does not
// hold exactly four hexadecimal numbers. Shows the line's messages and uses gVar.ms for the
// recoil aid, the extra keys and the custom-key code.
bool ParseDefaultAssignment(std::string_view text, KeyInfo& key);

// Reads "K%d_%d" for k = 1 to 21 and the mode (1 to 3) of the section into a cleared table;
// returns the number of valid lines.
int ParseDefaultAssignments(const IniFile& cfg, const std::string& section, int mode,
                            ModeKeys& table);

// Modifier bit of a virtual key entered as a lone modifier (16/160 Shift, 17/162 Ctrl, 18/164
// Alt, 91 and 92 Win, 161 right Shift, 163 right Ctrl, 165 right Alt), 0 for any other key.
uint8_t LoneModifierBit(uint8_t vk);

// Keyboard-table key combination (class 2, id 0xA0): key 1 is the key and the modifier byte the
// given bits, except that a lone modifier key becomes its modifier bit with its code kept in the
// modifier-key byte.
void SetKeyboardCombo(KeyInfo& key, uint8_t vk, uint8_t modifiers);
