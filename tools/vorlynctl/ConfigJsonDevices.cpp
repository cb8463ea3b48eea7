// "vorlynctl config": the sensor records, the device descriptions and the current button table.
#include "ConfigJson.h"
#include "config/ButtonTable.h"
#include "config/KeyboardDesc.h"
#include "config/MouseDesc.h"
#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "profile/KeyFunctions.h"

namespace {

// Uppercase digits with no padding, so 31 becomes "0x1F" and 0 becomes "0x0".
std::string Hex(uint32_t value) {
    return Format("0x%X", value);
}
// Pads to eight digits so that function ids have one width and compare as text: 0x1A becomes
// "0x0000001A".
std::string FunIdHex(uint32_t funId) {
    return Format("0x%08X", funId);
}

// Takes pointer and count rather than a container, so a caller can pass just the filled part of a
// fixed array. The count must not exceed the array's size.
Json Colours(const Colour* colours, size_t count) {
    return ColoursJson(std::span(colours, count));
}

// One button as an object, shared by the sensor defaults, the gestures and the current button
// table.
Json Key(const KeyInfo& k) {
    Json w;
    w["FunID"] = FunIdHex(k.FunID);
    w["name"] = FunctionName(k);
    w["MatrixInx"] = k.MatrixInx;
    w["rect"] = RectJson(k.rect);
    // From here on a field that is zero is left out, so a reader must take a missing key as 0. The
    // four fields above are present even when zero.
    if (k.MacroID != 0) w["MacroID"] = k.MacroID;
    if (k.modifiers != 0) w["modifiers"] = Hex(k.modifiers);
    if (k.key1 != 0) w["key1"] = Hex(k.key1);
    if (k.key2 != 0) w["key2"] = Hex(k.key2);
    if (k.modifierKey != 0) w["modifierKey"] = Hex(k.modifierKey);
    if (k.param != 0) w["param"] = Hex(k.param);
    if (k.colour != 0) w["colour"] = ColourText(k.colour);
    return w;
}

// An array of modes, each an array of keys in table order, so the position in the output is the
// index in the table.
Json Modes(const ModeKeyTable& table, size_t keys) {
    Json modes = Json::array();
    for (const ModeKeys& mode : table) {
        Json list = Json::array();
        // Two limits apply: the caller's count and the mode's own size. A count larger than the
        // mode is cut instead of reading past its end.
        for (size_t i = 0; i < keys && i < mode.size(); ++i) list.push_back(Key(mode[i]));
        modes.push_back(list);
    }
    return modes;
}

// Adds three lists to the sensor's own object. A sensor without a resolution record gets none of
// the three keys, rather than empty lists.
void Resolutions(Json& w, uint32_t sensorId) {
    const SensorResolution* e = FindResolutions(sensorId);
    if (e == nullptr) return;
    w["resolutions"] = NumbersJson(e->List());
    // The code arrays have a fixed size and nCount tells how much of them is in use; the rest must
    // not be printed as codes.
    w["hardwareCodes"] = NumbersJson(std::span(e->aHwCode.data(), e->nCount));
    w["dpiLockCodes"] = NumbersJson(std::span(e->aLockCode.data(), e->nCount));
}

// index counts from 0 but section names count from 1, so index 0 is printed as SENSOR_1.
Json Sensor(size_t index, const SensorCfg& s) {
    Json w;
    w["section"] = Format("SENSOR_%d", int(index + 1));
    w["Sensor"] = Hex(s.nSensorId);
    w["nDM"] = s.nDM;
    w["nDefLevel"] = s.nDefLevel;
    w["aDPI"] = NumbersJson(s.aDPI);
    w["aDC"] = Colours(s.aDC.data(), s.aDC.size());
    w["nDPIH"] = s.nDPIH;
    w["nMDNUM"] = s.nMDNUM;
    w["nKM"] = s.nKM;
    w["nKEYY"] = s.nKEYY;
    w["nKEYH"] = s.nKEYH;
    w["nMOUSEX"] = s.nMOUSEX;
    w["nMOUSEY"] = s.nMOUSEY;
    w["aDR"] = NumbersJson(s.aDR);
    // These are the raw codes in decimal, not Hz: 0x125 appears as 293. The rate command turns the
    // same codes into Hz with RateHz.
    w["aRate"] = NumbersJson(s.aRate);
    w["nKeyMask"] = s.nKeyMask;
    w["aMark"] = Json::array();
    for (const Rect& r : s.aMark) w["aMark"].push_back(RectJson(r));
    Resolutions(w, s.nSensorId);
    // nKM limits each mode to the keys this sensor record uses, and Modes cuts it again at the
    // table's size.
    w["aDefKey"] = Modes(s.aDefKey, size_t(s.nKM));
    return w;
}

// Writes the configured sensor id, the section in use and the list of sensor records straight into
// the top-level object.
void Sensors(Json& w) {
    w["nSensor"] = Hex(gVar.sensor.nSensor);
    // A negative iCur means that no record is selected and gives an empty string; iCur 2 gives
    // "SENSOR_3", matching the "section" of that record.
    w["pSensorCfg"] =
        gVar.sensor.iCur >= 0 ? Format("SENSOR_%d", gVar.sensor.iCur + 1) : std::string();
    w["sensors"] = Json::array();
    // Records with id 0 are skipped, but the others keep the number of their slot. With slots 0
    // and 2 filled, the list holds SENSOR_1 and SENSOR_3, so look records up by "section" and not
    // by position.
    for (size_t i = 0; i < gVar.sensor.cfg.size(); ++i)
        if (gVar.sensor.cfg[i].nSensorId != 0)
            w["sensors"].push_back(Sensor(i, gVar.sensor.cfg[i]));
}

// First of three functions that fill the same flat mouse object. A key used again in a later one
// would silently replace the earlier value.
void MouseIdentity(Json& w, const MouseDesc& ms) {
    // Ids are printed in decimal here, so 0x1234 appears as 4660, while the messages in
    // MouseDevice.cpp show the vendor in hex.
    w["nVID"] = ms.nVID;
    w["nPID"] = ms.nPID;
    w["nPop"] = ms.nPop;
    w["nLedMask"] = ms.nLedMask;
    w["nShowEffect"] = ms.nShowEffect;
    w["nDpiRGB"] = ms.nDpiRGB;
    w["nShowDpiColor"] = ms.nShowDpiColor;
    w["nShowXY"] = ms.nShowXY;
    w["nLedOffVal"] = ms.nLedOffVal;
    w["nRgbSW"] = ms.nRgbSW;
    w["nShowReportSw"] = ms.nShowReportSw;
    w["nHideDpiSw"] = ms.nHideDpiSw;
    w["nShowLOD"] = ms.nShowLOD;
    w["nShowDebounce"] = ms.nShowDebounce;
    // The stored values, zeros included and in units of 2 ms. The debounce command drops the zeros
    // and doubles the rest, so a 4 here is offered there as 8 ms.
    w["aDebounceVal"] = NumbersJson(ms.aDebounceVal);
    w["nShowReaction"] = ms.nShowReaction;
    w["nShowOneStream"] = ms.nShowOneStream;
    w["nShowPUBGMenu"] = ms.nShowPUBGMenu;
    w["nModeSp"] = ms.nModeSp;
    w["nShowLED"] = ms.nShowLED;
    w["nShowLED2"] = ms.nShowLED2;
    w["nAutoSw"] = ms.nAutoSw;
    w["nPopByte1"] = ms.nPopByte1;
    w["nShowOnlyModeString"] = ms.nShowOnlyModeString;
    w["nSyncModeAfterApply"] = ms.nSyncModeAfterApply;
    w["nShowKeySnip"] = ms.nShowKeySnip;
    w["nMsMoveSpeed"] = ms.nMsMoveSpeed;
    w["nMsDbClickSpeed"] = ms.nMsDbClickSpeed;
    w["nMsParamLinkSys"] = ms.nMsParamLinkSys;
    w["nDpiUILevels"] = ms.nDpiUILevels;
}

void MouseOptions(Json& w, const MouseDesc& ms) {
    // The cast makes Hex show the bit pattern: -1 would appear as 0xFFFFFFFF.
    w["nLOD"] = Hex(uint32_t(ms.nLOD));
    w["aLODSet"] = NumbersJson(ms.aLODSet);
    w["aLODHw"] = NumbersJson(ms.aLODHw);
    w["aLODVal"] = NumbersJson(ms.aLODVal);
    w["nLODBar"] = ms.nLODBar;
    // Three separate fields of the description become one array, in the order 1, 2, 3.
    w["aFixLine"] = NumbersJson(std::array<int32_t, 3>{ms.nFixLine1, ms.nFixLine2, ms.nFixLine3});
    w["ptSensitivity"] = PointJson(ms.ptSensitivity);
    w["ptScrollLine"] = PointJson(ms.ptScrollLine);
    w["ptDBClickSpeed"] = PointJson(ms.ptDBClickSpeed);
    w["ptUsbRate"] = PointJson(ms.ptUsbRate);
    w["ptDebounce"] = PointJson(ms.ptDebounce);
    w["aRGBIndex"] = NumbersJson(ms.aRGBIndex);
    w["aDPIRGBIndex"] = NumbersJson(ms.aDPIRGBIndex);
    w["nShootSpeed"] = ms.nShootSpeed;
    w["nShootFudu"] = ms.nShootFudu;
    // Prints the first nEffectTailCount colours, not the whole array.
    w["clrEffectTail"] = Colours(ms.clrEffectTail.data(), size_t(ms.nEffectTailCount));
    w["aKeySwVk"] = NumbersJson(ms.aKeySwVk);
    w["aKeySwVkMatrix"] = NumbersJson(ms.aKeySwVkMatrix);
    w["nKbIC"] = Hex(uint32_t(ms.nKbIC));
    w["clrChijiBkg"] = ColourText(ms.clrChijiBkg);
    w["clrDpiMark"] = ColourText(ms.clrDpiMark);
    w["nShowEx"] = Hex(uint32_t(ms.nShowEx));
    w["aExKey"] = NumbersJson(ms.aExKey);
}

// Last part of the mouse object: effects, lighting parameters, menu tables and the colours to pick
// from.
void MouseLighting(Json& w, const MouseDesc& ms) {
    // Creating the array first keeps the key in the output, as [], when no effect is present.
    w["aLedEffect"] = Json::array();
    for (size_t i = 0; i < ms.aLedEffect.size(); ++i) {
        const LedEffect& e = ms.aLedEffect[i];
        // Absent effects leave no gap in the array, which is why each entry carries its own number
        // counted from 1. With entries 0 and 4 present, the array has two elements, with "effect"
        // 1 and 5.
        if (!e.bPresent) continue;
        Json effect;
        effect["effect"] = int32_t(i + 1);
        effect["aOpt"] = NumbersJson(e.aOpt);
        effect["aClr"] = Colours(e.aClr.data(), e.aClr.size());
        w["aLedEffect"].push_back(effect);
    }
    w["aLedParam"] = NumbersJson(ms.aLedParam);
    w["aLedParam2"] = NumbersJson(ms.aLedParam2);
    w["aDpiSW"] = NumbersJson(ms.aDpiSW);
    w["aDpiSW2"] = NumbersJson(ms.aDpiSW2);
    w["aSnipMenu"] = NumbersJson(ms.aSnipMenu);
    // The password itself is not printed.
    w["bHasPsd"] = ms.bHasPsd;
    w["aPickColor"] = Json::array();
    // nPickColorCount is the filled part of aPickColor and must stay within its size, as the loop
    // has no other limit.
    for (int32_t i = 0; i < ms.nPickColorCount; ++i) {
        Json pick;
        pick["clr"] = ColourText(ms.aPickColor[size_t(i)].clr);
        pick["code"] = ms.aPickColor[size_t(i)].nCode;
        w["aPickColor"].push_back(pick);
    }
    w["clrGunColor"] = Colours(ms.clrGunColor.data(), size_t(ms.nGunColorCount));
    w["aGunValue"] = NumbersJson(ms.aGunValue);
    w["aShowUsbRateForPUBG"] = NumbersJson(ms.aShowUsbRateForPUBG);
    w["nCustomKey"] = Hex(ms.nCustomKey);
}

// Builds the keyboard description as its own object and returns it, unlike the mouse parts, which
// add to an object they are given.
Json Keyboard(const KeyboardDesc& kb) {
    Json w;
    w["nVID"] = kb.nVID;
    w["nPID"] = kb.nPID;
    w["nLedMask"] = kb.nLedMask;
    w["nShowGest"] = kb.nShowGest;
    w["nShowEffect"] = kb.nShowEffect;
    w["clrKeyOv"] = ColourText(kb.clrKeyOv);
    w["clrKeyDn"] = ColourText(kb.clrKeyDn);
    w["clrKeyHasFunc"] = ColourText(kb.clrKeyHasFunc);
    w["nSpeedNum"] = kb.nSpeedNum;
    w["nBriNum"] = kb.nBriNum;
    w["nFrameKey"] = kb.nFrameKey;
    w["nRespireType"] = kb.nRespireType;
    w["nPaomaType"] = kb.nPaomaType;
    w["nMinLightEffectOFF"] = kb.nMinLightEffectOFF;
    w["nKbLayout"] = kb.nKbLayout;
    w["nKbDrawType"] = kb.nKbDrawType;
    w["nSyncKB"] = kb.nSyncKB;
    w["aColorfulEffect"] = NumbersJson(kb.aColorfulEffect);
    w["aNeonSpeed"] = NumbersJson(kb.aNeonSpeed);
    w["aDirect"] = Json::array();
    // An array of arrays: one inner list for each entry of aDirect.
    for (const auto& d : kb.aDirect) w["aDirect"].push_back(NumbersJson(d));
    w["bHasPsd"] = kb.bHasPsd;
    w["rcKB"] = RectJson(kb.rcKB);
    w["aDefLed"] = NumbersJson(kb.aDefLed);
    w["aEnterPt"] = Json::array();
    for (const Point& p : kb.aEnterPt) w["aEnterPt"].push_back(PointJson(p));
    w["nLedModeSelectOffset"] = kb.nLedModeSelectOffset;
    w["nEffectBase"] = kb.nEffectBase;
    w["nEffectOffset"] = kb.nEffectOffset;
    w["nEffectNum"] = kb.nEffectNum;
    w["aRGBIndex"] = NumbersJson(kb.aRGBIndex);
    w["aLEDParam"] = NumbersJson(kb.aLEDParam);
    w["nDefCfg"] = kb.nDefCfg;
    w["nOurCfg"] = kb.nOurCfg;
    w["nColorIndex"] = kb.nColorIndex;
    w["nGaoshouIndex"] = kb.nGaoshouIndex;
    w["nStartGp"] = kb.nStartGp;
    w["nGaoshouAddr"] = kb.nGaoshouAddr;
    w["nGaoshouGroupNum"] = kb.nGaoshouGroupNum;
    w["aCustomGp"] = NumbersJson(kb.aCustomGp);
    w["clrGaoshou"] = ColourText(kb.clrGaoshou);
    w["aGaoshouKey"] = Json::array();
    // Two counts apply: nGaoshouGroupNum says how many groups exist, and aGaoshouKeyCount how many
    // keys of each group are filled. Both must agree with the fixed arrays behind them.
    for (int32_t g = 0; g < kb.nGaoshouGroupNum; ++g)
        w["aGaoshouKey"].push_back(NumbersJson(
            std::span(kb.aGaoshouKey[size_t(g)].data(), size_t(kb.aGaoshouKeyCount[size_t(g)]))));
    w["nMaxEftKeyIndex"] = kb.nMaxEftKeyIndex;
    w["keys"] = Json::array();
    // Keys are named from 1, so aKey[0] is "K1". They are written out here rather than through
    // Key, because they carry the LED and Fn positions and no macro or modifier fields.
    for (int32_t i = 0; i < kb.nKeyNum; ++i) {
        const KeyInfo& k = kb.aKey[size_t(i)];
        Json key;
        key["key"] = Format("K%d", int(i + 1));
        key["FunID"] = FunIdHex(k.FunID);
        key["name"] = FunctionName(k);
        key["rect"] = RectJson(k.rect);
        key["MatrixInx"] = k.MatrixInx;
        key["led"] = k.LedPosition();
        key["fnPosition"] = k.FnPosition();
        // A negative Fn position means the key has no Fn function, so fnName is left out while
        // fnPosition still shows the negative value.
        if (k.FnPosition() >= 0) key["fnName"] = FunctionName(k.FnFunction());
        w["keys"].push_back(key);
    }
    w["gestures"] = Json::array();
    // Gestures go through Key, so their zero fields are missing, unlike those of the keys above.
    for (int32_t i = 0; i < kb.nGestNum; ++i) w["gestures"].push_back(Key(kb.aGest[size_t(i)]));
    return w;
}

// The pad has no key list or counted arrays, so its description is a flat copy of the fields.
Json Pad(const PadDesc& pad) {
    Json w;
    w["nVID"] = pad.nVID;
    w["nPID"] = pad.nPID;
    w["nShowEffect"] = pad.nShowEffect;
    w["nLedMask"] = pad.nLedMask;
    w["bHasPsd"] = pad.bHasPsd;
    w["ptPadDlg"] = PointJson(pad.ptPadDlg);
    w["aLedParam"] = NumbersJson(pad.aLedParam);
    w["ptEft1"] = PointJson(pad.ptEft1);
    w["ptEft2"] = PointJson(pad.ptEft2);
    w["nEftGridW"] = pad.nEftGridW;
    return w;
}

}  // namespace

// Prints nothing itself: it adds to w, and the caller does the output. It reads gVar and
// gButtonTable as they stand, so StartCore must have filled them first. Json keeps insertion
// order, so the order of these calls is the order of the output.
void PrintDeviceDescriptions(Json& w) {
    Sensors(w);
    // This reference points into w. An ordered Json object stores its members in a vector, so
    // adding another key to w can move them; finish with mouse before the next new key is added
    // below.
    Json& mouse = w["mouse"];
    mouse = Json::object();
    MouseIdentity(mouse, gVar.ms);
    MouseOptions(mouse, gVar.ms);
    MouseLighting(mouse, gVar.ms);
    w["keyboard"] = Keyboard(gVar.kb);
    w["pad"] = Pad(gVar.pad);
    // Passes the full capacity, so the current table is printed whole, not cut to the sensor's nKM
    // as aDefKey is.
    w["buttonTable"] = Modes(gButtonTable, kMaxKeysPerMode);
}
