#pragma once
// Translations of Windows virtual-key codes and media functions into the usages the mouse
// expects: HID keyboard-page usages for keys, and the bit of the consumer-key mask for the
// media functions of classes 3 and 4.
#include <cstdint>
#include <optional>

// The keyboard-page usage of a virtual-key code, 0 when the mouse has no usage for it.
uint8_t VkToHid(uint8_t vk);

// The mask bit (0 to 22) of a media function (33 to 40, 48 to 57), none for other functions.
std::optional<int> ConsumerMaskBit(uint32_t function);
