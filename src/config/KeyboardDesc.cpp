/*
 * Fills the keyboard and pad records in gVar from their configuration sections.
 * ReadKeyboardDescription resets the whole keyboard record before filling it, so it has to run
 * before the FN and gesture readers, whose results it would wipe out. The FN reader then adds to
 * the keys that the key table has set up. Number lists pass through small helpers that tell a
 * missing list, which keeps the built-in values, from a short one, which is filled up with zeros.
 * The pad reader touches only its own record.
 */
#include "config/KeyboardDesc.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "config/IniFile.h"
#include "config/KeyLines.h"
#include "config/ValueReaders.h"
#include "config/WrapInt.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "core/TextUtil.h"

namespace {

constexpr const char* kKb = "KB";
constexpr const char* kKbKey = "KBKEY";
constexpr const char* kPad = "PAD";
constexpr size_t kListChars = 1024;

constexpr uint32_t kClassCombo = 2;
constexpr uint32_t kClassHardware = 9;

// Returns -1 for a missing or empty value and leaves the array alone, so its defaults survive. A
// list that is present clears the array first: "1,2" into four bytes gives 1,2,0,0 and returns 2.
// Only the low byte of a number is kept, so 300 becomes 44.
template <size_t N>
int ReadBytes(const IniFile& cfg, const char* section, const std::string& key, int base,
              std::array<uint8_t, N>& out) {
    const std::string text = cfg.GetString(section, key, "", kListChars);
    if (text.empty()) return -1;
    const auto n = SplitNumbers(text, base, N);
    out.fill(0);
    for (size_t i = 0; i < n.size(); ++i) out[i] = uint8_t(n[i] & 0xFF);
    return int(n.size());
}

// Follows the same rules as ReadBytes but keeps the full 32-bit values. The limit N passed to
// SplitNumbers keeps the copy within the array.
template <size_t N>
int ReadInts(const IniFile& cfg, const char* section, const char* key, int base,
             std::array<int32_t, N>& out) {
    const std::string text = cfg.GetString(section, key, "", kListChars);
    if (text.empty()) return -1;
    const auto n = SplitNumbers(text, base, N);
    out.fill(0);
    std::copy(n.begin(), n.end(), out.begin());
    return int(n.size());
}

void ReadKeyColoursAndSteps(const IniFile& cfg, KeyboardDesc& kb) {
    kb.nLedMask = cfg.GetInt(kKb, "LedMask", 0);
    kb.nShowGest = cfg.GetInt(kKb, "ShowGest", 0);
    kb.nShowEffect = cfg.GetInt(kKb, "ShowEffect", 65535);
    kb.clrKeyOv = ReadColour(cfg, kKb, "ClrKeyOv", 0);
    kb.clrKeyDn = ReadColour(cfg, kKb, "ClrKeyDn", 0);
    kb.clrKeyHasFunc = ReadColour(cfg, kKb, "ClrKeyHasFunc", 0);
    kb.nSpeedNum = cfg.GetInt(kKb, "SpeedNum", 4);
    kb.nBriNum = cfg.GetInt(kKb, "BriNum", 4);
    kb.nFrameKey = cfg.GetInt(kKb, "FrameKey", 1);
    kb.nRespireType = uint8_t(cfg.GetInt(kKb, "RespireType", 0));
    kb.nPaomaType = uint8_t(cfg.GetInt(kKb, "PaomaType", 0));
    kb.nMinLightEffectOFF = uint8_t(cfg.GetInt(kKb, "MinLightEffectOFF", 0));
    kb.nKbLayout = cfg.GetInt(kKb, "KbLayout", 0);
    kb.nKbDrawType = cfg.GetInt(kKb, "KbDrawType", 0);
    kb.nSyncKB = cfg.GetInt(kKb, "SyncKB", 1);
    // The results are ignored on purpose of the contract above: without a list the array simply
    // keeps its default.
    ReadBytes(cfg, kKb, "ColorfulEffect", 10, kb.aColorfulEffect);
    ReadBytes(cfg, kKb, "NeonSpeed", 10, kb.aNeonSpeed);
    for (size_t k = 1; k <= kb.aDirect.size(); ++k)
        ReadBytes(cfg, "OPT", Format("Direct%d", int(k)), 10, kb.aDirect[k - 1]);
}

void ReadPasswordAndPicture(const IniFile& cfg, KeyboardDesc& kb) {
    // The flag needs at least one non-zero byte, whereas for the pad the presence of the list is
    // enough.
    if (ReadBytes(cfg, kKb, "PSD", 16, kb.aPsd) >= 0)
        kb.bHasPsd = std::any_of(kb.aPsd.begin(), kb.aPsd.end(), [](uint8_t b) { return b; });
    // The file gives left, top, width and height, while rcKB holds corners: 10,20,300,100 becomes
    // 10,20,310,120.
    if (const auto r = ReadRect(cfg, kKb, "rcKB"))
        kb.rcKB = {r->left, r->top, WrapAdd(r->left, r->right), WrapAdd(r->top, r->bottom)};
    ReadInts(cfg, kKb, "DefLed", 16, kb.aDefLed);
}

// UnRectKey: a count, then x,y pairs of the Enter key's outline.
void ReadEnterOutline(const IniFile& cfg, KeyboardDesc& kb) {
    // Fifty numbers are the count and at most 24 full pairs.
    const auto n = SplitNumbers(cfg.GetString(kKb, "UnRectKey", "", kListChars), 10, 50);
    kb.aEnterPt.clear();
    if (n.empty()) return;
    const size_t pairs = (n.size() - 1) / 2;
    // The stated count is limited by the pairs really there, and a negative one becomes 0. A count
    // of 5 followed by seven numbers gives three points; the odd number is dropped.
    const size_t count = std::min(size_t(std::max(n[0], 0)), pairs);
    for (size_t i = 0; i < count; ++i) kb.aEnterPt.push_back({n[1 + 2 * i], n[2 + 2 * i]});
    // A closed outline repeats its first point at the end, so even a triangle needs four.
    if (kb.aEnterPt.size() <= 3) {
        kb.aEnterPt.clear();  // too few points for an outline: the key keeps its rectangle
        return;
    }
    // An open outline is only reported; its points are kept.
    if (kb.aEnterPt.front() != kb.aEnterPt.back()) ReportError("EnterPt[0]!=EnterPt[Last] ");
}

// Effect layout of the configuration block. Values the block cannot hold are reported and
// replaced by their defaults, as the keyboard encoder indexes with them.
void ReadEffectLayout(const IniFile& cfg, KeyboardDesc& kb) {
    kb.nLedModeSelectOffset = cfg.GetInt(kKb, "LedModeSelectOffset", 4);
    kb.nEffectBase = cfg.GetInt(kKb, "EffectBase", 1);
    kb.nEffectOffset = cfg.GetInt(kKb, "EffectOffset", 18);
    if ((kb.nEffectOffset & 0xFF) > 60 || kb.nEffectOffset < 0) {
        ReportWarning("Invalid nEffectOffset");
        kb.nEffectOffset = 18;
    }
    kb.nEffectNum = cfg.GetInt(kKb, "EffectNum", 13);
    // The highest number accepted is kKbLedEffects - 1. The LEDParam check further down compares
    // against this value, so it must be settled first.
    if (kb.nEffectNum >= int32_t(kKbLedEffects) || kb.nEffectNum < 0) {
        ReportWarning("Invalid nEffectNum");
        kb.nEffectNum = 13;
    }
    if (ReadBytes(cfg, kKb, "RGBIndex", 10, kb.aRGBIndex) >= 0) {
        const auto& i = kb.aRGBIndex;
        if (i[0] + i[1] + i[2] != 3 || i[0] > 2 || i[1] > 2 || i[2] > 2) {
            ReportWarning("R G B Index Error");
            kb.aRGBIndex = {2, 1, 0};
        }
    }
    const auto n = SplitNumbers(cfg.GetString(kKb, "LEDParam", "", kListChars), 16, kLedParamBytes);
    // Only whole pairs count: five numbers overwrite four bytes and the fifth is ignored.
    const size_t pairs = n.size() / 2;
    if (pairs > 0) {
        // Effects without a pair keep the built-in one.
        for (size_t i = 0; i < 2 * pairs; ++i) kb.aLEDParam[i] = uint8_t(n[i] & 0xFF);
        if (int32_t(pairs) < kb.nEffectNum) ReportWarning("Invalid LEDParam");
    }
    kb.nDefCfg = uint8_t(cfg.GetInt(kKb, "DefCfg", 0));
    kb.nOurCfg = uint8_t(cfg.GetInt(kKb, "OurCfg", 0));
    kb.nColorIndex = uint8_t(cfg.GetInt(kKb, "ColorIndex", 0));
    // The test sees the value after its cut to one byte, so -1 arrives as 255 and is replaced by
    // 0.
    if (kb.nColorIndex > 6) {
        ReportWarning("Invalid gVar.nColorIndex");
        kb.nColorIndex = 0;
    }
}

void ReadKeyGroups(const IniFile& cfg, KeyboardDesc& kb) {
    kb.nGaoshouIndex = cfg.GetInt(kKb, "GaoshouIndex", 13);
    kb.nStartGp = cfg.GetInt(kKb, "StartGp", 32);
    kb.nGaoshouAddr = cfg.GetInt(kKb, "GaoshouAddr", 172);
    kb.nGaoshouGroupNum = cfg.GetInt(kKb, "GaoshouGroupNum", 5);
    // The number must stay within the array of groups, because the loop below indexes with it. An
    // invalid one is moved to the nearest limit, not to the default of 5.
    if (kb.nGaoshouGroupNum < 0 || kb.nGaoshouGroupNum > int32_t(kMaxGaoshouGroups)) {
        ReportWarning("Invalid GaoshouGroupNum");
        kb.nGaoshouGroupNum = std::clamp(kb.nGaoshouGroupNum, 0, int32_t(kMaxGaoshouGroups));
    }
    ReadBytes(cfg, kKb, "CustomGp", 10, kb.aCustomGp);
    kb.clrGaoshou = ReadColour(cfg, kKb, "clrGaoshou", MakeColour(255, 255, 255));
    for (int32_t k = 1; k <= kb.nGaoshouGroupNum; ++k) {
        const int count =
            ReadBytes(cfg, kKb, Format("GaoshouKey%d", k), 16, kb.aGaoshouKey[size_t(k - 1)]);
        // The first missing list ends the reading, so later groups are not read even if they are
        // present.
        if (count < 0) break;
        kb.aGaoshouKeyCount[size_t(k - 1)] = count;
    }
}

void ReadLedOptions(const IniFile& cfg, KeyboardDesc& kb) {
    // Effects without a line of their own keep the built-in entry.
    kb.aLedOpt = BuiltInKbLedEffects();
    for (size_t k = 1; k <= kKbLedEffects; ++k) {
        const std::string text = cfg.GetString(kKb, Format("LedOpt%d", int(k)), "", kListChars);
        if (text.empty()) continue;
        // 26 numbers are five options and seven colours of three parts each, which bounds nColours
        // at 7.
        const auto n = SplitNumbers(text, 10, 26);
        KbLedEffect& e = kb.aLedOpt[k - 1];
        // The whole entry is reset, so a line with fewer colours does not keep built-in ones
        // behind them.
        e = KbLedEffect{};
        for (size_t i = 0; i < 5 && i < n.size(); ++i) e.aOpt[i] = n[i];
        // An incomplete colour at the end is dropped: nine numbers give five options and one
        // colour.
        for (size_t i = 5; i + 2 < n.size(); i += 3)
            e.aClr[size_t(e.nColours++)] =
                MakeColour(uint32_t(n[i]), uint32_t(n[i + 1]), uint32_t(n[i + 2]));
    }
}

// Tokens of a key line, each parsed in its own base; stops at the first token that is not
// entirely a number of its base.
struct MixedNumbers {
    std::vector<int32_t> values;
    bool complete = true;  // every token up to the expected count was a number
};

// True when the token is entirely digits of the base (no sign, no prefix).
bool AllDigits(std::string_view token, int base) {
    if (token.empty()) return false;
    for (char ch : token) {
        // std::isxdigit is undefined for negative values, hence the cast for bytes from 0x80 up.
        const bool ok = base == 16 ? std::isxdigit(static_cast<unsigned char>(ch)) != 0
                                   : (ch >= '0' && ch <= '9');
        if (!ok) return false;
    }
    return true;
}

// strict: every token must be entirely digits (the FN and GEST lines).
MixedNumbers ParseMixed(std::string_view text, std::initializer_list<int> bases,
                        bool strict = false) {
    MixedNumbers out;
    size_t start = 0;
    for (int base : bases) {
        // After the last token start lies one past the end of the text, which tells "no more
        // tokens" from a trailing comma, where start equals the size and one empty token remains
        // to be tried. Tokens beyond the expected bases are not looked at.
        if (start > text.size()) {
            out.complete = false;
            break;
        }
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view token = TrimBlanks(text.substr(start, comma - start));
        const auto n = SplitNumbers(token, base, 1);
        if (n.empty() || (strict && !AllDigits(token, base))) {
            out.complete = false;
            break;
        }
        out.values.push_back(n[0]);
        start = comma + 1;
    }
    return out;
}

// Function of a keyboard table line: class 2 is a key combination, class 9 keeps its
// parameter, other classes keep class and id.
KeyInfo KeyboardFunction(uint32_t cls, uint32_t id, uint32_t param) {
    KeyInfo key;
    cls &= 0xFF;
    if (cls == kClassCombo) {
        // For a combination the id is the virtual key and the parameter the modifier byte.
        SetKeyboardCombo(key, uint8_t(id), uint8_t(param));
        return key;
    }
    key.FunID = KeyInfo::MakeFunID(cls, id);
    if (cls == kClassHardware) key.param = param;
    return key;
}

void ReadKeyTable(const IniFile& cfg, KeyboardDesc& kb) {
    kb.aKey.fill(KeyInfo{});
    // -1 means no FN position; it is set for the whole table, so keys without a line have it too.
    for (KeyInfo& key : kb.aKey) key.SetFnPosition(-1);
    kb.nKeyNum = 0;
    std::array<bool, kMaxKbKeys> read{};
    for (size_t k = 1; k <= kMaxKbKeys; ++k) {
        const auto text = cfg.Find(kKbKey, Format("K%d", int(k)));
        // The first gap ends the table. A line that is present but invalid is skipped instead: it
        // counts in nKeyNum, and its key stays cleared.
        if (!text || text->empty()) break;  // an empty value counts as missing
        kb.nKeyNum = int32_t(k);
        // The fields are left, top and two more rectangle numbers, then class, id and parameter in
        // hexadecimal, then matrix index and LED position.
        const auto n = ParseMixed(*text, {10, 10, 10, 10, 16, 16, 16, 10, 10});
        if (!n.complete) {
            ReportWarning(Format("Wrong KBKEY value: K%d", int(k)));
            continue;
        }
        const auto& v = n.values;
        if (v[7] < 0 || v[7] >= int32_t(kKbMatrixSize)) {
            ReportWarning("Wrong matrix index value!");
            continue;
        }
        KeyInfo& key = kb.aKey[k - 1];
        // This assignment replaces the whole record, so the rectangle and positions must be set
        // after it, the FN position of -1 included.
        key = KeyboardFunction(uint32_t(v[4]), uint32_t(v[5]), uint32_t(v[6]));
        key.rect = {v[0], v[1], v[2], v[3]};
        key.MatrixInx = v[7];
        key.SetFnPosition(-1);
        key.SetLedPosition(v[8]);
        read[k - 1] = true;
    }
    // The comparison of all pairs runs only with debugging on. Keys whose line failed are left
    // out, as their cleared matrix indexes would match each other.
    if (gDebugLevel == 0) return;
    for (int32_t i = 0; i < kb.nKeyNum; ++i)
        for (int32_t j = i + 1; j < kb.nKeyNum; ++j)
            if (read[size_t(i)] && read[size_t(j)] &&
                kb.aKey[size_t(i)].MatrixInx == kb.aKey[size_t(j)].MatrixInx)
                ReportWarning(
                    Format("Key%d and Key%d has the same matrix index", int(i + 1), int(j + 1)));
}

}  // namespace

std::array<KbLedEffect, kKbLedEffects> BuiltInKbLedEffects() {
    KbLedEffect e;
    e.aClr = {MakeColour(255, 0, 0),    MakeColour(0, 0, 255),   MakeColour(0, 255, 0),
              MakeColour(255, 255, 0),  MakeColour(255, 0, 255), MakeColour(0, 255, 255),
              MakeColour(255, 255, 255)};
    e.nColours = 7;
    std::array<KbLedEffect, kKbLedEffects> table;
    table.fill(e);
    return table;
}

void ReadKeyboardDescription(const IniFile& cfg) {
    KeyboardDesc& kb = gVar.kb;
    kb = KeyboardDesc{};
    kb.nVID = uint16_t(cfg.GetInt(kKb, "VID", 0));
    kb.nPID = uint16_t(cfg.GetInt(kKb, "PID", 0));
    ReadKeyColoursAndSteps(cfg, kb);
    ReadPasswordAndPicture(cfg, kb);
    ReadEnterOutline(cfg, kb);
    ReadEffectLayout(cfg, kb);
    ReadKeyGroups(cfg, kb);
    ReadLedOptions(cfg, kb);
    ReadKeyTable(cfg, kb);
    // This comes after ReadKeyTable because the number of keys found there is the default.
    kb.nMaxEftKeyIndex = cfg.GetInt(kKb, "MaxEftKeyIndex", kb.nKeyNum);
}

namespace {

// A line of FN or GEST: class, id and parameter in hexadecimal, then a decimal value.
std::optional<std::pair<KeyInfo, int32_t>> ParseLayerLine(const std::string& text) {
    // Strict parsing refuses signs and prefixes such as "0x", which the key table does not check
    // for.
    const auto n = ParseMixed(text, {16, 16, 16, 10}, true);
    if (!n.complete) {
        ReportError("Data parse error!");
        return std::nullopt;
    }
    const auto& v = n.values;
    return std::make_pair(KeyboardFunction(uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2])), v[3]);
}

}  // namespace

// Positions are given out in two passes. Lines with a position of their own mark it as used first;
// keys that left it open then get the lowest free one in key order. If K1 leaves it open and K2
// asks for 0, K1 gets 1.
void ReadKeyboardFnTable(const IniFile& cfg) {
    KeyboardDesc& kb = gVar.kb;
    std::array<bool, kFnPositions> used{};
    std::vector<size_t> pending;  // keys that asked for the first free position
    size_t taken = 0;
    for (size_t k = 1; k <= kMaxKbKeys; ++k) {
        const auto text = cfg.Find("FN", Format("K%d", int(k)));
        if (!text || text->empty()) continue;
        // The limit counts lines parsed successfully, so missing and faulty ones do not use it up.
        if (taken >= kMaxFnLines) {
            ReportWarning("k>=64");
            continue;
        }
        const auto line = ParseLayerLine(*text);
        if (!line) continue;
        ++taken;
        KeyInfo& key = kb.aKey[k - 1];
        key.SetFnFunction(line->first);
        int32_t pos = line->second;
        if (pos == kNoFnPosition) {
            pending.push_back(k - 1);
            continue;
        }
        // A position out of range, negative ones included, is moved to the last one.
        if (pos < 0 || pos >= int32_t(kFnPositions)) pos = int32_t(kFnPositions) - 1;
        key.SetFnPosition(pos);
        used[size_t(pos)] = true;
    }
    for (size_t index : pending) {
        const auto free = std::find(used.begin(), used.end(), false);
        // With no position left the key keeps the one it had, and only the log tells of it.
        if (free == used.end()) {
            DebugLog("ERROR: Get wrong index for g_defKEY[%d]", int(index));
            continue;
        }
        *free = true;
        kb.aKey[index].SetFnPosition(int32_t(free - used.begin()));
    }
}

void ReadKeyboardGestureTable(const IniFile& cfg) {
    KeyboardDesc& kb = gVar.kb;
    kb.aGest.fill(KeyInfo{});
    kb.nGestNum = 0;
    for (size_t k = 1; k <= kGestureKeys; ++k) {
        const auto text = cfg.Find("GEST", Format("K%d", int(k)));
        if (!text || text->empty()) continue;
        const auto line = ParseLayerLine(*text);
        if (!line) continue;
        kb.aGest[k - 1] = line->first;
        kb.aGest[k - 1].MatrixInx = line->second;
        // This holds the highest key number read, not a count: with K1 and K4 it is 4, and the
        // entries between stay cleared.
        kb.nGestNum = int32_t(k);
    }
}

void ReadPadDescription(const IniFile& cfg) {
    PadDesc& pad = gVar.pad;
    pad = PadDesc{};
    pad.nVID = uint16_t(cfg.GetInt(kPad, "VID", 0));
    pad.nPID = uint16_t(cfg.GetInt(kPad, "PID", 0));
    pad.nShowEffect = cfg.GetInt(kPad, "ShowEffect", 0);
    pad.nLedMask = cfg.GetInt(kPad, "LedMask", 0);
    pad.bHasPsd = ReadBytes(cfg, kPad, "PSD", 16, pad.aPsd) >= 0;
    pad.ptPadDlg = ReadPoint(cfg, kPad, "ptPadDlg", {380, 60});
    // As with the other lists, a missing one leaves the defaults of the fresh PadDesc in place.
    ReadInts(cfg, kPad, "LedParam", 16, pad.aLedParam);
    pad.ptEft1 = ReadPoint(cfg, kPad, "ptEft1", {66, 31});
    pad.ptEft2 = ReadPoint(cfg, kPad, "ptEft2", {454, 304});
    pad.nEftGridW = cfg.GetInt(kPad, "EftGridW", 18);
}
