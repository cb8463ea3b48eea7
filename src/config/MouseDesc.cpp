/*
 * Fills gVar.ms from section MS of cfg.ini. ReadMouseDescription first puts the defaults back,
 * then runs one helper per group of keys, and a key without text leaves its field at the default.
 * The order matters: the effect table depends on ShowReaction, and the sensor sections look at the
 * DPI-lock menu bytes. gVar.nMsFw must already hold the device type, since it decides which keys
 * are read at all. The last step reads the sensor records and makes one of them current.
 */
#include "config/MouseDesc.h"

#include <algorithm>

#include "config/IniFile.h"
#include "config/SensorCfg.h"
#include "config/ValueReaders.h"
#include "core/GlobalVar.h"
#include "core/Messages.h"
#include "core/TextUtil.h"

namespace {

constexpr const char* kMs = "MS";
constexpr size_t kListChars = 1024;
constexpr size_t kSnipMenuChars = 50;

std::string ListText(const IniFile& cfg, const char* key, size_t chars = kListChars) {
    return cfg.GetString(kMs, key, "", chars);
}

// A byte list: a missing or empty key keeps the default; a present one replaces the whole list
// (bytes it does not give become 0). Returns the count read, or -1 when the key is missing.
template <size_t N>
int ReadBytes(const IniFile& cfg, const char* key, int base, std::array<uint8_t, N>& out,
              size_t chars = kListChars) {
    const std::string text = ListText(cfg, key, chars);
    if (text.empty()) return -1;
    const auto n = SplitNumbers(text, base, N);
    // Clearing happens once the key is known to have text, so a short line does not mix with the
    // defaults: two numbers for a three-byte list leave byte 2 at 0. Storing keeps the low eight
    // bits, so 300 becomes 44.
    out.fill(0);
    for (size_t i = 0; i < n.size(); ++i) out[i] = uint8_t(n[i] & 0xFF);
    return int(n.size());
}

template <size_t N>
int ReadInts(const IniFile& cfg, const char* key, int base, std::array<int32_t, N>& out) {
    // Follows the same keep-or-replace rule as ReadBytes but stores whole 32-bit numbers. The copy
    // relies on SplitNumbers returning at most N of them.
    const std::string text = ListText(cfg, key);
    if (text.empty()) return -1;
    const auto n = SplitNumbers(text, base, N);
    out.fill(0);
    std::copy(n.begin(), n.end(), out.begin());
    return int(n.size());
}

// RGBIndex and DPIRGBIndex: three byte positions 0 to 2. Fewer than three numbers, or a
// position the colour triple does not have, give the message and the order 0, 1, 2.
void ReadRgbIndex(const IniFile& cfg, const char* key, std::array<uint8_t, 3>& out) {
    const int count = ReadBytes(cfg, key, 16, out);
    if (count < 0) return;
    const bool inRange = std::all_of(out.begin(), out.end(), [](uint8_t v) { return v < 3; });
    if (count == 3 && inRange) return;
    ReportWarning(Format("Wrong %s value", key));
    // ReadBytes has already overwritten the array, so the plain order must be written back here.
    // The numbers 2 and 1 alone give the bytes 2, 1, 0, which are in range but still refused
    // because the count is 2.
    out = {0, 1, 2};
}

void ReadIdentity(const IniFile& cfg, MouseDesc& ms) {
    ms.nVID = uint16_t(cfg.GetInt(kMs, "VID", 9610));
    ms.nPID = uint16_t(cfg.GetInt(kMs, "PID", 0));
    ms.nPop = uint16_t(cfg.GetInt(kMs, "Pop", 0));
    ms.nLedMask = cfg.GetInt(kMs, "LedMask", 0);
    ms.nShowEffect = cfg.GetInt(kMs, "ShowEffect", 0);
    ms.nDpiRGB = cfg.GetInt(kMs, "DpiRGB", 1);
    ms.nShowDpiColor = cfg.GetInt(kMs, "ShowDpiColor", 1);
    ms.nShowXY = cfg.GetInt(kMs, "ShowXY", 1);
    ms.nLedOffVal = cfg.GetInt(kMs, "LedOffVal", 3);
    ms.nRgbSW = cfg.GetInt(kMs, "RgbSW", 0);
    ms.nShowReportSw = cfg.GetInt(kMs, "ShowReportSw", 0);
    ms.nHideDpiSw = cfg.GetInt(kMs, "HideDpiSw", 0);
    ms.nShowLOD = cfg.GetInt(kMs, "ShowLOD", 0);
    ms.nShowDebounce = cfg.GetInt(kMs, "ShowDebounce", 0);
    ReadBytes(cfg, "DebounceVal", 10, ms.aDebounceVal);
    ms.nShowReaction = cfg.GetInt(kMs, "ShowReaction", 0);
    ms.nShowOneStream = cfg.GetInt(kMs, "ShowOneStream", 0);
    ms.nShowPUBGMenu = cfg.GetInt(kMs, "ShowPUBGMenu", 1);
    ms.nModeSp = cfg.GetInt(kMs, "ModeSp", 0);
    const int32_t showLed = cfg.GetInt(kMs, "ShowLED", 255);
    // 255, which is also the value for a missing key, is a special case meaning first part 1 and
    // second part 0. Other values are split into two bytes: 258 (0x0102) gives nShowLED 2 and
    // nShowLED2 1.
    ms.nShowLED = showLed == 255 ? 1 : showLed & 0xFF;
    ms.nShowLED2 = showLed == 255 ? 0 : (showLed >> 8) & 0xFF;
    ms.nAutoSw = cfg.GetInt(kMs, "AutoSw", 0);
    ms.nPopByte1 = cfg.GetInt(kMs, "PopByte1", 0);
    ms.nShowOnlyModeString = cfg.GetInt(kMs, "ShowOnlyModeString", 0);
    ms.nSyncModeAfterApply = cfg.GetInt(kMs, "SyncModeAfterApply", 0);
    ms.nShowKeySnip = cfg.GetInt(kMs, "ShowKeySnip", 0);
    ms.nMsMoveSpeed = cfg.GetInt(kMs, "MsMoveSpeed", 0);
    ms.nMsDbClickSpeed = cfg.GetInt(kMs, "MsDbClickSpeed", 0);
    ms.nMsParamLinkSys = cfg.GetInt(kMs, "MsParamLinkSys", 0);
    ms.nDpiUILevels = cfg.GetInt(kMs, "DpiUILevels", 0);
}

void ReadLiftOff(const IniFile& cfg, MouseDesc& ms) {
    ms.nLOD = cfg.GetInt(kMs, "LOD", 0xA0206);
    ReadBytes(cfg, "LODSet", 10, ms.aLODSet);
    ReadBytes(cfg, "LODHw", 10, ms.aLODHw);
    // LODVal falls back to the list just read from LODSet, not to the built-in one, so this copy
    // must stay between the two reads.
    ms.aLODVal = ms.aLODSet;
    ReadBytes(cfg, "LODVal", 10, ms.aLODVal);
    ms.nLODBar = cfg.GetInt(kMs, "LODBar", 0);
    // Starts as zeros, so a missing key or a short line gives 0 for the lines it does not name.
    std::array<uint8_t, 3> fix{};
    ReadBytes(cfg, "ShowFixLine", 10, fix);
    ms.nFixLine1 = fix[0];
    ms.nFixLine2 = fix[1];
    ms.nFixLine3 = fix[2];
}

void ReadSettingsLayout(const IniFile& cfg, MouseDesc& ms) {
    ms.ptSensitivity = ReadPoint(cfg, kMs, "ptSensitivity", {150, 60});
    ms.ptScrollLine = ReadPoint(cfg, kMs, "ptScrollLine", {150, 131});
    ms.ptDBClickSpeed = ReadPoint(cfg, kMs, "ptDBClickSpeed", {648, 60});
    ms.ptUsbRate = ReadPoint(cfg, kMs, "ptUsbRate", {648, 131});
    ms.ptDebounce = ReadPoint(cfg, kMs, "ptDebounce", {648, 156});
}

void ReadCompanionKeyboard(const IniFile& cfg, MouseDesc& ms) {
    ReadBytes(cfg, "KeySwVk", 16, ms.aKeySwVk);
    ReadBytes(cfg, "KeySwVkMatrix", 10, ms.aKeySwVkMatrix);
    ms.nKbIC = cfg.GetInt(kMs, "KbIC", kKbChipFamilyA);
    // A zero first key code means there is no companion keyboard, and gVar.kb is left untouched.
    // Otherwise its IDs are taken from section KB, although this is the mouse read.
    if (ms.aKeySwVk[0] == 0) return;
    gVar.kb.nVID = uint16_t(cfg.GetInt("KB", "VID", 0));
    gVar.kb.nPID = uint16_t(cfg.GetInt("KB", "PID", 0));
    if (gVar.kb.nPID == 0) ReportError("KB PID is Null");
}

void ApplyLedOptLine(const std::string& text, LedEffect& effect) {
    // 35 numbers are 5 options followed by 10 colours of three numbers.
    const auto n = SplitNumbers(text, 10, 35);
    effect.bPresent = true;
    effect.aOpt.fill(0);
    for (size_t i = 0; i < 5 && i < n.size(); ++i) effect.aOpt[i] = n[i];
    // A line with options alone keeps the colours of the built-in effect. As soon as a sixth
    // number is present all ten colours are replaced, and the zero padding makes those not given
    // black: 8 numbers set one colour and nine blacks.
    if (n.size() <= 5) return;
    std::array<int32_t, 30> c{};
    std::copy(n.begin() + 5, n.end(), c.begin());
    for (size_t i = 0; i < effect.aClr.size(); ++i)
        effect.aClr[i] =
            MakeColour(uint32_t(c[3 * i]), uint32_t(c[3 * i + 1]), uint32_t(c[3 * i + 2]));
}

void ReadLighting(const IniFile& cfg, MouseDesc& ms) {
    // Needs nShowReaction from ReadIdentity. The LedOpt lines are then laid over this table, so an
    // effect without a line stays as built in.
    ms.aLedEffect = BuiltInLedEffects(gVar.nMsFw, ms.nShowReaction);
    for (size_t k = 1; k <= kLedEffects; ++k) {
        const std::string text = ListText(cfg, Format("LedOpt%d", int(k)).c_str());
        if (!text.empty()) ApplyLedOptLine(text, ms.aLedEffect[k - 1]);
    }
    ReadInts(cfg, "LedParam", 16, ms.aLedParam);
    ms.aLedParam2 = ms.aLedParam;
    ReadInts(cfg, "LedParam2", 16, ms.aLedParam2);
    // The DpiSW keys count only for device types with a bit set above the low byte: 0x0100 reads
    // them, 0x00F0 keeps the defaults.
    if ((uint32_t(gVar.nMsFw) & ~0xFFu) != 0) {
        ReadBytes(cfg, "DpiSW", 16, ms.aDpiSW);
        ms.aDpiSW2 = ms.aDpiSW;
        ReadBytes(cfg, "DpiSW2", 16, ms.aDpiSW2);
    }
}

void ReadSnipMenu(const IniFile& cfg, MouseDesc& ms) {
    // Without the key all bytes stay 0, which leaves the menus off and later makes the sensor
    // sections skip DPILK.
    if (ReadBytes(cfg, "SnipMenu", 10, ms.aSnipMenu, kSnipMenuChars) < 0) return;
    if (ms.aSnipMenu[1] > kMaxSnipMenus) {
        ReportError("Dpi lock menus > 15");
        ms.aSnipMenu[1] = uint8_t(kMaxSnipMenus);  // the menu holds at most 15 entries
    }
}

// PSD: exactly four hexadecimal bytes; any other count is reported and gives no password.
void ReadPassword(const IniFile& cfg, MouseDesc& ms) {
    const std::string text = ListText(cfg, "PSD");
    if (text.empty()) return;
    // Asks for one number more than fits, so that a fifth byte is noticed instead of being cut off
    // and the line accepted.
    const auto n = SplitNumbers(text, 16, ms.aPsd.size() + 1);
    ms.bHasPsd = n.size() == ms.aPsd.size();
    if (!ms.bHasPsd) {
        ReportError("Psd value error");
        return;
    }
    for (size_t i = 0; i < n.size(); ++i) ms.aPsd[i] = uint8_t(n[i] & 0xFF);
}

void ReadPickColours(const IniFile& cfg, MouseDesc& ms) {
    const std::string text = ListText(cfg, "PickColor");
    if (text.empty()) return;
    const auto n = SplitNumbers(text, 10, 4 * kPickColours);
    ms.aPickColor.fill({});
    ms.nPickColorCount = 0;
    // Groups are red, green, blue and device code. An incomplete last group is dropped: 10 numbers
    // give two entries.
    for (size_t i = 0; i + 3 < n.size(); i += 4) {
        const Colour clr = MakeColour(uint32_t(n[i]), uint32_t(n[i + 1]), uint32_t(n[i + 2]));
        // Black ends the list and is not stored, unlike in ReadColourList, which writes it before
        // stopping.
        if (clr == 0) break;
        ms.aPickColor[size_t(ms.nPickColorCount++)] = {clr, n[i + 3]};
    }
}

void ReadGameAid(const IniFile& cfg, MouseDesc& ms) {
    // The game aid keys are read only when bits 4 to 7 of the device type are not all zero: 0x0010
    // passes, 0x0100 does not.
    if (((uint32_t(gVar.nMsFw) >> 4) & 0x0F) == 0) return;
    const std::string colours = ListText(cfg, "GunColor");
    if (!colours.empty()) {
        ms.clrGunColor.fill(0);
        ms.nGunColorCount = ReadColourList(colours, ms.clrGunColor.data(), kGunColours);
    }
    const std::string values = ListText(cfg, "GunValue");
    if (values.empty()) return;
    // The numbers read replace the defaults; weapons they do not reach keep theirs.
    const auto n = SplitNumbers(values, 10, kGunValues + 1);
    // A wrong count is reported, yet the numbers are still used, unlike a wrong PSD line. The
    // limit of 22 above makes a surplus number visible.
    if (n.size() != kGunValues) ReportError("GunValue number!=21");
    for (size_t i = 0; i < n.size() && i < kGunValues; ++i) ms.aGunValue[i] = uint8_t(n[i]);
}

}  // namespace

// The caller must provide maxCount slots and clear them first, because slots after the end are not
// written. For 255 0 0, 0 0 0, 0 0 255 the result is 1: red is counted, black goes into slot 1,
// and blue is not reached.
int32_t ReadColourList(std::string_view text, Colour* out, size_t maxCount) {
    const auto n = SplitNumbers(text, 10, 3 * maxCount);
    int32_t count = 0;
    for (size_t i = 0; i + 2 < n.size(); i += 3) {
        const Colour clr = MakeColour(uint32_t(n[i]), uint32_t(n[i + 1]), uint32_t(n[i + 2]));
        out[count] = clr;
        if (clr == 0) break;
        ++count;
    }
    return count;
}

void ReadMouseDescription(const IniFile& cfg) {
    MouseDesc& ms = gVar.ms;
    // Without this reset, keys absent from the new cfg.ini would keep the values of an earlier
    // read.
    ms = MouseDesc{};
    ReadIdentity(cfg, ms);
    ReadLiftOff(cfg, ms);
    ReadSettingsLayout(cfg, ms);
    ReadRgbIndex(cfg, "RGBIndex", ms.aRGBIndex);
    ReadRgbIndex(cfg, "DPIRGBIndex", ms.aDPIRGBIndex);
    ms.nShootSpeed = cfg.GetInt(kMs, "ShootSpeed", 1);
    ms.nShootFudu = cfg.GetInt(kMs, "ShootFudu", 1);
    // Tail colours are looked up only when ShowEffect, read by ReadIdentity, is non-zero;
    // otherwise the seven defaults stay.
    if (ms.nShowEffect != 0) {
        const std::string tail = ListText(cfg, "clrEffectTail");
        if (!tail.empty()) {
            ms.clrEffectTail.fill(0);
            ms.nEffectTailCount = ReadColourList(tail, ms.clrEffectTail.data(), 7);
        }
    }
    ReadCompanionKeyboard(cfg, ms);
    ms.clrChijiBkg = ReadColour(cfg, kMs, "clrChijiBkg", MakeColour(4, 106, 157));
    ms.clrDpiMark = ReadColour(cfg, kMs, "clrDpiMark", MakeColour(255, 0, 0));
    ms.nShowEx = cfg.GetInt(kMs, "ShowEx", 0x10101);
    for (size_t k = 1; k <= kExKeys; ++k)
        ms.aExKey[k - 1] = cfg.GetInt(kMs, Format("ExKey%d", int(k)), 0);
    ReadLighting(cfg, ms);
    ReadSnipMenu(cfg, ms);
    ReadPassword(cfg, ms);
    ReadPickColours(cfg, ms);
    ReadGameAid(cfg, ms);
    ReadInts(cfg, "ShowUsbRateForPUBG", 16, ms.aShowUsbRateForPUBG);
    const uint32_t sensor = uint32_t(cfg.GetInt(kMs, "Sensor", 0x3050));

    // Must follow ReadSnipMenu, whose byte 0 decides whether DPILK is read, and must precede
    // set_cur_sensor, which searches the records filled here.
    ReadSensorSections(cfg);
    set_cur_sensor(sensor);
}
