#pragma once
// Windows virtual-key codes for Qt key events: the devices and stored assignments speak in
// these codes. Left and right modifiers are told apart by the X11 scan code when there is one;
// otherwise the generic code (16 Shift, 17 Ctrl, 18 Alt) is returned. A key event without a Qt
// key (one an input method holds) is named by its native key symbol.
#include <cstdint>

class QKeyEvent;

// 0 when the key has no virtual-key code.
uint8_t VirtualKeyOf(int qtKey, uint32_t nativeScanCode);
uint8_t VirtualKeyOf(const QKeyEvent& event);
