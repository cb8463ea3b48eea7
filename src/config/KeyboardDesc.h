#pragma once
// Sections KB, KBKEY, FN, GEST and PAD of cfg.ini: the keyboard and pad descriptions.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Geometry.h"
#include "profile/KeyInfo.h"

constexpr size_t kMaxKbKeys = 150;     // "K%d" lines of KBKEY
constexpr size_t kKbMatrixSize = 150;  // matrix positions 0 to 149
constexpr size_t kFnPositions = 48;    // FN table positions 0 to 47
constexpr size_t kMaxFnLines = 64;
constexpr size_t kGestureKeys = 7;
constexpr size_t kKbLedEffects = 18;  // "LedOpt%d" of section KB
constexpr size_t kMaxGaoshouGroups = 10;
constexpr size_t kGaoshouKeyBytes = 150;
constexpr size_t kLedParamBytes = 40;    // 20 pairs
constexpr uint8_t kNoFnPosition = 0xFF;  // FN line position "first one not yet used"

// One keyboard lighting effect ("LedOpt%d" of section KB).
struct KbLedEffect {
    std::array<int32_t, 5> aOpt{};
    std::array<Colour, 7> aClr{};
    int32_t nColours = 0;
    friend bool operator==(const KbLedEffect&, const KbLedEffect&) = default;
};

struct KeyboardDesc {
    uint16_t nVID = 0;
    uint16_t nPID = 0;
    int32_t nLedMask = 0;
    int32_t nShowGest = 0;
    int32_t nShowEffect = 65535;
    Colour clrKeyOv = 0;
    Colour clrKeyDn = 0;
    Colour clrKeyHasFunc = 0;
    int32_t nSpeedNum = 4;
    int32_t nBriNum = 4;
    int32_t nFrameKey = 1;
    uint8_t nRespireType = 0;
    uint8_t nPaomaType = 0;
    uint8_t nMinLightEffectOFF = 0;
    int32_t nKbLayout = 0;
    int32_t nKbDrawType = 0;
    int32_t nSyncKB = 1;
    std::array<uint8_t, 4> aColorfulEffect{};
    std::array<uint8_t, 5> aNeonSpeed{50, 40, 30, 20, 15};
    // "Direct1" to "Direct3" of section OPT: effect code and its two direction codes.
    std::array<std::array<uint8_t, 3>, 3> aDirect{};
    // Device password: up to 6 bytes; the first four are sent when any byte is non-zero.
    bool bHasPsd = false;
    std::array<uint8_t, 6> aPsd{};
    Rect rcKB{330, 70, 975, 422};
    std::array<int32_t, 20> aDefLed{};
    std::vector<Point> aEnterPt;  // UnRectKey polygon, used only with more than three points
    int32_t nLedModeSelectOffset = 4;
    int32_t nEffectBase = 1;
    int32_t nEffectOffset = 18;
    int32_t nEffectNum = 13;
    std::array<uint8_t, 3> aRGBIndex{2, 1, 0};
    std::array<uint8_t, kLedParamBytes> aLEDParam{7, 0x23, 7, 0x23, 7, 0x23, 7, 0x23, 7, 0x23,
                                                  0, 0x23, 7, 0x23, 0, 0x23, 7, 0x23, 7, 0x23,
                                                  7, 0x23, 7, 0x23, 0, 0x23, 7, 0x23};
    uint8_t nDefCfg = 0;
    uint8_t nOurCfg = 0;
    uint8_t nColorIndex = 0;
    int32_t nGaoshouIndex = 13;
    int32_t nStartGp = 32;
    int32_t nGaoshouAddr = 172;
    int32_t nGaoshouGroupNum = 5;
    std::array<uint8_t, 2> aCustomGp{};
    Colour clrGaoshou = MakeColour(255, 255, 255);
    // "GaoshouKey%d": key codes of each key colour group and how many were read.
    std::array<std::array<uint8_t, kGaoshouKeyBytes>, kMaxGaoshouGroups> aGaoshouKey{};
    std::array<int32_t, kMaxGaoshouGroups> aGaoshouKeyCount{};
    std::array<KbLedEffect, kKbLedEffects> aLedOpt{};
    int32_t nMaxEftKeyIndex = 0;

    // Section KBKEY: the key table (rectangle, function, matrix and LED position per key).
    std::array<KeyInfo, kMaxKbKeys> aKey{};
    int32_t nKeyNum = 0;

    // Section GEST: the gesture table (the fourth number of a line is kept in MatrixInx).
    std::array<KeyInfo, kGestureKeys> aGest{};
    int32_t nGestNum = 0;
};

struct PadDesc {
    uint16_t nVID = 0;
    uint16_t nPID = 0;
    int32_t nShowEffect = 0;
    int32_t nLedMask = 0;  // bit i: effect i left out of the effect menu
    bool bHasPsd = false;
    std::array<uint8_t, 2> aPsd{};
    Point ptPadDlg{380, 60};
    std::array<int32_t, 20> aLedParam{};
    Point ptEft1{66, 31};
    Point ptEft2{454, 304};
    int32_t nEftGridW = 18;
};

class IniFile;
// Reads section KB and the key table of KBKEY into gVar.kb.
void ReadKeyboardDescription(const IniFile& cfg);
// Reads section FN into the FN position and FN function of gVar.kb's key table (keyboard
// device only, KbFw 20).
void ReadKeyboardFnTable(const IniFile& cfg);
// Reads section GEST into gVar.kb.aGest (keyboard device only, when ShowGest is non-zero).
void ReadKeyboardGestureTable(const IniFile& cfg);
// Reads section PAD into gVar.pad.
void ReadPadDescription(const IniFile& cfg);

// The built-in keyboard effect table used before the "LedOpt%d" lines.
std::array<KbLedEffect, kKbLedEffects> BuiltInKbLedEffects();
