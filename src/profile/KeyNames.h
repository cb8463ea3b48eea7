#pragma once
// Names of virtual-key codes and key combinations, with the keyboard layout translations.
#include <cstdint>
#include <string>

#include "profile/KeyInfo.h"

// Display translation of a stored code for the layout nKbType (1, 2, 3; others: none).
uint8_t DisplayKey(uint8_t vk, int32_t kbType);
// Inverse of DisplayKey: the code to store for a key pressed by the user.
uint8_t RecordKey(uint8_t vk, int32_t kbType);
uint8_t RecordKey(uint8_t vk);  // for gVar.nKbType

// The name of a virtual-key code, translated for the layout kbType.
std::string KeyName(uint8_t vk, int32_t kbType);
std::string KeyName(uint8_t vk);  // for gVar.nKbType

// "Ctrl + Shift + A": the modifiers (each side told alike), then the two keys.
std::string ComboName(uint8_t modifiers, uint8_t key1, uint8_t key2, int32_t kbType);
std::string ComboName(uint8_t modifiers, uint8_t key1, uint8_t key2);  // for gVar.nKbType

// The single virtual key that stands for a class 2 assignment; 0 for other classes.
uint8_t PrimaryKey(const KeyInfo& key);
