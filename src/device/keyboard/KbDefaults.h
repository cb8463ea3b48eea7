#pragma once
// Defaults of the keyboard settings record: what a new or reset profile holds for the keyboard
// (key table from the description, effect entries from LEDParam, the key colour groups from
// "GaoshouKey%d", the gesture keys), and the lookup of a key's matrix position by key code.

#include <cstdint>

#include "config/KeyboardDesc.h"
#include "device/keyboard/KbSettings.h"

// The colours every effect entry starts with.
constexpr std::array<uint32_t, 7> kKbDefaultColours = {
    0x000000FF, 0x00FF0000, 0x0000FF00, 0x0000FFFF, 0x00FF00FF, 0x00FFFF00, 0x00FFFFFF};

// Number of effect entries the record holds for the description (EffectNum, at most 17).
size_t KbEffectCount(const KeyboardDesc& desc);

// Zeroes the record, copies the description's first 132 key entries, then KbResetLighting.
void KbInitProfile(KbSettings kb, const KeyboardDesc& desc);
// Effect entries, current effect (DefLed), key colour groups and gesture keys.
void KbResetLighting(KbSettings kb, const KeyboardDesc& desc);

// The modifier bit a virtual-key code stands for in a key table entry (0 for other codes).
uint8_t KbModifierBit(uint8_t vkCode);
// The matrix position of the first key of the description that sends the key code, or -1.
int KbFindMatrixByCode(const KeyboardDesc& desc, uint8_t vkCode);
