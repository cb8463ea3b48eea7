/*
 * Maps a Qt key, with its scan code where sides matter, to a one-byte virtual-key code. The event
 * overload first settles what depends on the event, namely keys without a Qt code and the numeric
 * pad, and hands the rest to the overload taking a key and scan code. That one computes letters,
 * digits and function keys, picks a side for modifiers and looks up the remainder in a table.
 */
#include "ui/controls/QtVirtualKey.h"

#include <QKeyEvent>

namespace {

// X11 (evdev + 8) scan codes of the right-hand modifiers.
constexpr uint32_t kScanRShift = 62;
constexpr uint32_t kScanRCtrl = 105;
constexpr uint32_t kScanRAlt = 108;
// The left side is listed too, so that an unknown scan code, such as 0, matches neither side and
// yields the generic code.
constexpr uint32_t kScanLShift = 50;
constexpr uint32_t kScanLCtrl = 37;
constexpr uint32_t kScanLAlt = 64;
constexpr uint32_t kScanRMeta = 134;

struct KeyPair {
    int qt;
    uint8_t vk;
};

// Several Qt keys may share one code, since Qt names the character while the code names the
// physical key. Semicolon and colon both give 186, as they share a key on a US keyboard.
constexpr KeyPair kTable[] = {
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    {Qt::Key_VolumeMute, 173},
    {Qt::Key_VolumeDown, 174},
    {Qt::Key_VolumeUp, 175},
    {Qt::Key_MediaNext, 176},
    {Qt::Key_MediaPrevious, 177},
    {Qt::Key_MediaStop, 178},
    {Qt::Key_MediaPlay, 179},
    {Qt::Key_MediaTogglePlayPause, 179},
};

}  // namespace

uint8_t VirtualKeyOf(int key, uint32_t scan) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return uint8_t('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return uint8_t('0' + (key - Qt::Key_0));
    // The codes run on without gaps from 112, so F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return uint8_t(112 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Shift:
            return scan == kScanRShift ? 161 : (scan == kScanLShift ? 160 : 16);
        case Qt::Key_Control:
            return scan == kScanRCtrl ? 163 : (scan == kScanLCtrl ? 162 : 17);
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            // AltGr is the right Alt key by definition, so the scan code is not consulted.
            if (key == Qt::Key_AltGr) return 165;
            return scan == kScanRAlt ? 165 : (scan == kScanLAlt ? 164 : 18);
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
            // There is no generic code for this key, so anything but the right-hand scan code
            // counts as left.
            return scan == kScanRMeta ? 92 : 91;
        case Qt::Key_Super_R:
            return 92;
        default:
            break;
    }
    for (const KeyPair& pair : kTable)
        if (pair.qt == key) return pair.vk;
    return 0;
}

uint8_t VirtualKeyOf(const QKeyEvent& event) {
    // A key an input method holds reaches the window without a Qt key: its native key symbol
    // names the real key (the Latin-1 symbols are the characters themselves).
    if (event.key() == 0 || event.key() == Qt::Key_unknown) {
        const uint32_t symbol = event.nativeVirtualKey();
        // Qt's codes for printable ASCII keys are the upper-case characters, hence toUpper: symbol
        // 0x61 (a) becomes 0x41, which is Key_A, and returns 65.
        if (symbol >= 0x20 && symbol <= 0x7E)
            return VirtualKeyOf(QChar(char16_t(symbol)).toUpper().unicode(),
                                event.nativeScanCode());
        return 0;
    }
    // Keys of the numeric pad.
    if (event.modifiers() & Qt::KeypadModifier) {
        const int key = event.key();
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return uint8_t(96 + (key - Qt::Key_0));
        switch (key) {
            case Qt::Key_Asterisk:
                return 106;
            case Qt::Key_Plus:
                return 107;
            case Qt::Key_Minus:
                return 109;
            case Qt::Key_Period:
                return 110;
            case Qt::Key_Slash:
                return 111;
            default:
                break;
        }
    }
    return VirtualKeyOf(event.key(), event.nativeScanCode());
}
