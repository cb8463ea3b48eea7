#pragma once
// Section MS of cfg.ini: the mouse description. Field names follow the keys: n + key for
// integers, clr + key for colours, a + key for number lists; points keep their key name.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/Geometry.h"

// One entry of the mouse lighting effect table ("LedOpt%d").
struct LedEffect {
    bool bPresent = false;
    int32_t nValue1 = 0;  // not set from cfg.ini
    int32_t nValue2 = 0;  // not set from cfg.ini
    std::array<int32_t, 5> aOpt{};
    std::array<Colour, 10> aClr{};
    friend bool operator==(const LedEffect&, const LedEffect&) = default;
};

constexpr size_t kLedEffects = 15;
constexpr size_t kPickColours = 15;
constexpr size_t kGunColours = 10;
constexpr size_t kGunValues = 21;  // 7 weapons x 3 scopes
constexpr size_t kExKeys = 6;
constexpr size_t kSnipMenuBytes = 28;
constexpr size_t kMaxSnipMenus = 15;

// A colour the device can show and its device code ("PickColor").
struct PickColour {
    Colour clr = 0;
    int32_t nCode = 0;
    friend bool operator==(const PickColour&, const PickColour&) = default;
};

// Chip identifiers of the two companion keyboard families (KbIC).
constexpr int32_t kKbChipFamilyA = 0x5A01;
constexpr int32_t kKbChipFamilyB = 0x5B01;

struct MouseDesc {
    // Identity and start values.
    uint16_t nVID = 9610;  // 0x258A
    uint16_t nPID = 0;
    uint16_t nPop = 0;
    int32_t nLedMask = 0;
    int32_t nShowEffect = 0;
    int32_t nDpiRGB = 1;
    int32_t nShowDpiColor = 1;
    int32_t nShowXY = 1;
    int32_t nLedOffVal = 3;
    int32_t nRgbSW = 0;
    int32_t nShowReportSw = 0;
    int32_t nHideDpiSw = 0;
    int32_t nShowLOD = 0;
    int32_t nShowDebounce = 0;
    std::array<uint8_t, 12> aDebounceVal{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0};
    int32_t nShowReaction = 0;
    int32_t nShowOneStream = 0;
    int32_t nShowPUBGMenu = 1;
    int32_t nModeSp = 0;
    int32_t nShowLED = 1;
    int32_t nShowLED2 = 0;
    int32_t nAutoSw = 0;
    int32_t nPopByte1 = 0;
    int32_t nShowOnlyModeString = 0;
    int32_t nSyncModeAfterApply = 0;
    int32_t nShowKeySnip = 0;
    int32_t nMsMoveSpeed = 0;
    int32_t nMsDbClickSpeed = 0;
    int32_t nMsParamLinkSys = 0;
    int32_t nDpiUILevels = 0;

    // Lift-off distance: bits 0-7 number of choices, 8-15 default choice, 16-23 button gap.
    int32_t nLOD = 0xA0206;
    std::array<uint8_t, 16> aLODSet{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    std::array<uint8_t, 16> aLODHw{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::array<uint8_t, 16> aLODVal{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    int32_t nLODBar = 0;
    int32_t nFixLine1 = 0;
    int32_t nFixLine2 = 0;
    int32_t nFixLine3 = 0;

    // Settings page layout.
    Point ptSensitivity{150, 60};
    Point ptScrollLine{150, 131};
    Point ptDBClickSpeed{648, 60};
    Point ptUsbRate{648, 131};
    Point ptDebounce{648, 156};

    // Byte positions (0 to 2) of red, green and blue in colours sent to the device.
    std::array<uint8_t, 3> aRGBIndex{0, 1, 2};
    std::array<uint8_t, 3> aDPIRGBIndex{0, 1, 2};

    int32_t nShootSpeed = 1;
    int32_t nShootFudu = 1;
    std::array<Colour, 7> clrEffectTail{MakeColour(255, 0, 0),     MakeColour(0, 0, 255),
                                        MakeColour(255, 255, 255), MakeColour(0, 255, 0),
                                        MakeColour(128, 0, 255),   MakeColour(250, 3, 106),
                                        MakeColour(250, 198, 3)};
    int32_t nEffectTailCount = 7;

    // Companion keyboard (key-switch feature).
    std::array<uint8_t, 3> aKeySwVk{};
    std::array<uint8_t, 3> aKeySwVkMatrix{};
    int32_t nKbIC = kKbChipFamilyA;

    Colour clrChijiBkg = MakeColour(4, 106, 157);
    Colour clrDpiMark = MakeColour(255, 0, 0);
    int32_t nShowEx = 0x10101;  // one byte per mode: class 11 functions offered
    std::array<int32_t, kExKeys> aExKey{};

    // Lighting.
    std::array<LedEffect, kLedEffects> aLedEffect{};
    std::array<int32_t, 20> aLedParam{};
    std::array<int32_t, 20> aLedParam2{};
    std::array<uint8_t, 3> aDpiSW{1, 2, 0};
    std::array<uint8_t, 3> aDpiSW2{1, 2, 0};

    // Byte 0: DPI-lock menus on; byte 1: entry count (at most 15); then 0-based positions in
    // the current sensor's resolution list.
    std::array<uint8_t, kSnipMenuBytes> aSnipMenu{};

    // Device password the mouse must report; bHasPsd false when cfg.ini gives none.
    bool bHasPsd = false;
    std::array<uint8_t, 4> aPsd{};

    std::array<PickColour, kPickColours> aPickColor{{{MakeColour(255, 0, 0), 1},
                                                     {MakeColour(0, 255, 0), 2},
                                                     {MakeColour(0, 0, 255), 3},
                                                     {MakeColour(0, 255, 255), 4},
                                                     {MakeColour(255, 255, 0), 5},
                                                     {MakeColour(255, 0, 255), 6},
                                                     {MakeColour(255, 255, 255), 7}}};
    int32_t nPickColorCount = 7;

    // Game aid.
    std::array<Colour, kGunColours> clrGunColor{MakeColour(255, 0, 0),    MakeColour(0, 0, 255),
                                                MakeColour(0, 255, 0),    MakeColour(0, 255, 255),
                                                MakeColour(255, 0, 255),  MakeColour(255, 255, 0),
                                                MakeColour(255, 255, 255)};
    int32_t nGunColorCount = 7;
    std::array<uint8_t, kGunValues> aGunValue{13, 40, 10, 11, 45, 10, 11, 41, 10, 11, 0,
                                              10, 12, 44, 10, 12, 0,  10, 8,  0,  8};
    std::array<int32_t, 4> aShowUsbRateForPUBG{};

    // Parameter of the last default assignment of class 8, id 0xAD (custom key).
    uint32_t nCustomKey = 0;
};

class IniFile;
// Reads section MS (and the sensor sections it names) into gVar, then makes its Sensor current.
void ReadMouseDescription(const IniFile& cfg);

// Colour list reader: red, green, blue triples of decimal numbers, at most maxCount colours;
// stops after storing the first black colour, which is not counted.
int32_t ReadColourList(std::string_view text, Colour* out, size_t maxCount);

// The built-in effect table for a device-type switch (before "LedOpt%d" lines are applied).
std::array<LedEffect, kLedEffects> BuiltInLedEffects(int32_t msFw, int32_t showReaction);
