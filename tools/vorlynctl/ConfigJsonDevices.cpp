// "vorlynctl config": the sensor records, the device descriptions and the current button table.
#include "Commands.h"
#include "JsonWriter.h"
#include "config/ButtonTable.h"
#include "config/KeyboardDesc.h"
#include "config/MouseDesc.h"
#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "profile/KeyFunctions.h"

namespace {

std::string Hex(uint32_t value) {
    return Format("0x%X", value);
}
std::string FunIdHex(uint32_t funId) {
    return Format("0x%08X", funId);
}

void Colours(JsonWriter& w, std::string_view key, const Colour* colours, size_t count) {
    w.BeginArray(key);
    for (size_t i = 0; i < count; ++i) w.Colour({}, colours[i]);
    w.EndArray();
}

void Key(JsonWriter& w, const KeyInfo& k) {
    w.BeginObject();
    w.Value("FunID", FunIdHex(k.FunID));
    w.Value("name", FunctionName(k));
    w.Value("MatrixInx", k.MatrixInx);
    w.Value("rect", k.rect);
    if (k.MacroID != 0) w.Value("MacroID", k.MacroID);
    if (k.modifiers != 0) w.Value("modifiers", Hex(k.modifiers));
    if (k.key1 != 0) w.Value("key1", Hex(k.key1));
    if (k.key2 != 0) w.Value("key2", Hex(k.key2));
    if (k.modifierKey != 0) w.Value("modifierKey", Hex(k.modifierKey));
    if (k.param != 0) w.Value("param", Hex(k.param));
    if (k.colour != 0) w.Colour("colour", k.colour);
    w.EndObject();
}

void Modes(JsonWriter& w, std::string_view key, const ModeKeyTable& table, size_t keys) {
    w.BeginArray(key);
    for (const ModeKeys& mode : table) {
        w.BeginArray();
        for (size_t i = 0; i < keys && i < mode.size(); ++i) Key(w, mode[i]);
        w.EndArray();
    }
    w.EndArray();
}

void Resolutions(JsonWriter& w, uint32_t sensorId) {
    const SensorResolution* e = FindResolutions(sensorId);
    if (e == nullptr) return;
    w.Numbers("resolutions", e->List());
    w.Numbers("hardwareCodes", std::span(e->aHwCode.data(), e->nCount));
    w.Numbers("dpiLockCodes", std::span(e->aLockCode.data(), e->nCount));
}

void Sensor(JsonWriter& w, size_t index, const SensorCfg& s) {
    w.BeginObject();
    w.Value("section", Format("SENSOR_%d", int(index + 1)));
    w.Value("Sensor", Hex(s.nSensorId));
    w.Value("nDM", s.nDM);
    w.Value("nDefLevel", s.nDefLevel);
    w.Numbers("aDPI", s.aDPI);
    Colours(w, "aDC", s.aDC.data(), s.aDC.size());
    w.Value("nDPIH", s.nDPIH);
    w.Value("nMDNUM", s.nMDNUM);
    w.Value("nKM", s.nKM);
    w.Value("nKEYY", s.nKEYY);
    w.Value("nKEYH", s.nKEYH);
    w.Value("nMOUSEX", s.nMOUSEX);
    w.Value("nMOUSEY", s.nMOUSEY);
    w.Numbers("aDR", s.aDR);
    w.Numbers("aRate", s.aRate);
    w.Value("nKeyMask", s.nKeyMask);
    w.BeginArray("aMark");
    for (const Rect& r : s.aMark) w.Value({}, r);
    w.EndArray();
    Resolutions(w, s.nSensorId);
    Modes(w, "aDefKey", s.aDefKey, size_t(s.nKM));
    w.EndObject();
}

void Sensors(JsonWriter& w) {
    w.Value("nSensor", Hex(gVar.sensor.nSensor));
    w.Value("pSensorCfg",
            gVar.sensor.iCur >= 0 ? Format("SENSOR_%d", gVar.sensor.iCur + 1) : std::string());
    w.BeginArray("sensors");
    for (size_t i = 0; i < gVar.sensor.cfg.size(); ++i)
        if (gVar.sensor.cfg[i].nSensorId != 0) Sensor(w, i, gVar.sensor.cfg[i]);
    w.EndArray();
}

void MouseIdentity(JsonWriter& w, const MouseDesc& ms) {
    w.Value("nVID", ms.nVID);
    w.Value("nPID", ms.nPID);
    w.Value("nPop", ms.nPop);
    w.Value("nLedMask", ms.nLedMask);
    w.Value("nShowEffect", ms.nShowEffect);
    w.Value("nDpiRGB", ms.nDpiRGB);
    w.Value("nShowDpiColor", ms.nShowDpiColor);
    w.Value("nShowXY", ms.nShowXY);
    w.Value("nLedOffVal", ms.nLedOffVal);
    w.Value("nRgbSW", ms.nRgbSW);
    w.Value("nShowReportSw", ms.nShowReportSw);
    w.Value("nHideDpiSw", ms.nHideDpiSw);
    w.Value("nShowLOD", ms.nShowLOD);
    w.Value("nShowDebounce", ms.nShowDebounce);
    w.Numbers("aDebounceVal", ms.aDebounceVal);
    w.Value("nShowReaction", ms.nShowReaction);
    w.Value("nShowOneStream", ms.nShowOneStream);
    w.Value("nShowPUBGMenu", ms.nShowPUBGMenu);
    w.Value("nModeSp", ms.nModeSp);
    w.Value("nShowLED", ms.nShowLED);
    w.Value("nShowLED2", ms.nShowLED2);
    w.Value("nAutoSw", ms.nAutoSw);
    w.Value("nPopByte1", ms.nPopByte1);
    w.Value("nShowOnlyModeString", ms.nShowOnlyModeString);
    w.Value("nSyncModeAfterApply", ms.nSyncModeAfterApply);
    w.Value("nShowKeySnip", ms.nShowKeySnip);
    w.Value("nMsMoveSpeed", ms.nMsMoveSpeed);
    w.Value("nMsDbClickSpeed", ms.nMsDbClickSpeed);
    w.Value("nMsParamLinkSys", ms.nMsParamLinkSys);
    w.Value("nDpiUILevels", ms.nDpiUILevels);
}

void MouseOptions(JsonWriter& w, const MouseDesc& ms) {
    w.Value("nLOD", Hex(uint32_t(ms.nLOD)));
    w.Numbers("aLODSet", ms.aLODSet);
    w.Numbers("aLODHw", ms.aLODHw);
    w.Numbers("aLODVal", ms.aLODVal);
    w.Value("nLODBar", ms.nLODBar);
    w.Numbers("aFixLine", std::array<int32_t, 3>{ms.nFixLine1, ms.nFixLine2, ms.nFixLine3});
    w.Value("ptSensitivity", ms.ptSensitivity);
    w.Value("ptScrollLine", ms.ptScrollLine);
    w.Value("ptDBClickSpeed", ms.ptDBClickSpeed);
    w.Value("ptUsbRate", ms.ptUsbRate);
    w.Value("ptDebounce", ms.ptDebounce);
    w.Numbers("aRGBIndex", ms.aRGBIndex);
    w.Numbers("aDPIRGBIndex", ms.aDPIRGBIndex);
    w.Value("nShootSpeed", ms.nShootSpeed);
    w.Value("nShootFudu", ms.nShootFudu);
    Colours(w, "clrEffectTail", ms.clrEffectTail.data(), size_t(ms.nEffectTailCount));
    w.Numbers("aKeySwVk", ms.aKeySwVk);
    w.Numbers("aKeySwVkMatrix", ms.aKeySwVkMatrix);
    w.Value("nKbIC", Hex(uint32_t(ms.nKbIC)));
    w.Colour("clrChijiBkg", ms.clrChijiBkg);
    w.Colour("clrDpiMark", ms.clrDpiMark);
    w.Value("nShowEx", Hex(uint32_t(ms.nShowEx)));
    w.Numbers("aExKey", ms.aExKey);
}

void MouseLighting(JsonWriter& w, const MouseDesc& ms) {
    w.BeginArray("aLedEffect");
    for (size_t i = 0; i < ms.aLedEffect.size(); ++i) {
        const LedEffect& e = ms.aLedEffect[i];
        if (!e.bPresent) continue;
        w.BeginObject();
        w.Value("effect", int32_t(i + 1));
        w.Numbers("aOpt", e.aOpt);
        Colours(w, "aClr", e.aClr.data(), e.aClr.size());
        w.EndObject();
    }
    w.EndArray();
    w.Numbers("aLedParam", ms.aLedParam);
    w.Numbers("aLedParam2", ms.aLedParam2);
    w.Numbers("aDpiSW", ms.aDpiSW);
    w.Numbers("aDpiSW2", ms.aDpiSW2);
    w.Numbers("aSnipMenu", ms.aSnipMenu);
    // The password itself is not printed.
    w.Value("bHasPsd", ms.bHasPsd);
    w.BeginArray("aPickColor");
    for (int32_t i = 0; i < ms.nPickColorCount; ++i) {
        w.BeginObject();
        w.Colour("clr", ms.aPickColor[size_t(i)].clr);
        w.Value("code", ms.aPickColor[size_t(i)].nCode);
        w.EndObject();
    }
    w.EndArray();
    Colours(w, "clrGunColor", ms.clrGunColor.data(), size_t(ms.nGunColorCount));
    w.Numbers("aGunValue", ms.aGunValue);
    w.Numbers("aShowUsbRateForPUBG", ms.aShowUsbRateForPUBG);
    w.Value("nCustomKey", Hex(ms.nCustomKey));
}

void Keyboard(JsonWriter& w, const KeyboardDesc& kb) {
    w.BeginObject("keyboard");
    w.Value("nVID", kb.nVID);
    w.Value("nPID", kb.nPID);
    w.Value("nLedMask", kb.nLedMask);
    w.Value("nShowGest", kb.nShowGest);
    w.Value("nShowEffect", kb.nShowEffect);
    w.Colour("clrKeyOv", kb.clrKeyOv);
    w.Colour("clrKeyDn", kb.clrKeyDn);
    w.Colour("clrKeyHasFunc", kb.clrKeyHasFunc);
    w.Value("nSpeedNum", kb.nSpeedNum);
    w.Value("nBriNum", kb.nBriNum);
    w.Value("nFrameKey", kb.nFrameKey);
    w.Value("nRespireType", kb.nRespireType);
    w.Value("nPaomaType", kb.nPaomaType);
    w.Value("nMinLightEffectOFF", kb.nMinLightEffectOFF);
    w.Value("nKbLayout", kb.nKbLayout);
    w.Value("nKbDrawType", kb.nKbDrawType);
    w.Value("nSyncKB", kb.nSyncKB);
    w.Numbers("aColorfulEffect", kb.aColorfulEffect);
    w.Numbers("aNeonSpeed", kb.aNeonSpeed);
    w.BeginArray("aDirect");
    for (const auto& d : kb.aDirect) w.Numbers({}, d);
    w.EndArray();
    w.Value("bHasPsd", kb.bHasPsd);
    w.Value("rcKB", kb.rcKB);
    w.Numbers("aDefLed", kb.aDefLed);
    w.BeginArray("aEnterPt");
    for (const Point& p : kb.aEnterPt) w.Value({}, p);
    w.EndArray();
    w.Value("nLedModeSelectOffset", kb.nLedModeSelectOffset);
    w.Value("nEffectBase", kb.nEffectBase);
    w.Value("nEffectOffset", kb.nEffectOffset);
    w.Value("nEffectNum", kb.nEffectNum);
    w.Numbers("aRGBIndex", kb.aRGBIndex);
    w.Numbers("aLEDParam", kb.aLEDParam);
    w.Value("nDefCfg", kb.nDefCfg);
    w.Value("nOurCfg", kb.nOurCfg);
    w.Value("nColorIndex", kb.nColorIndex);
    w.Value("nGaoshouIndex", kb.nGaoshouIndex);
    w.Value("nStartGp", kb.nStartGp);
    w.Value("nGaoshouAddr", kb.nGaoshouAddr);
    w.Value("nGaoshouGroupNum", kb.nGaoshouGroupNum);
    w.Numbers("aCustomGp", kb.aCustomGp);
    w.Colour("clrGaoshou", kb.clrGaoshou);
    w.BeginArray("aGaoshouKey");
    for (int32_t g = 0; g < kb.nGaoshouGroupNum; ++g)
        w.Numbers({}, std::span(kb.aGaoshouKey[size_t(g)].data(),
                                size_t(kb.aGaoshouKeyCount[size_t(g)])));
    w.EndArray();
    w.Value("nMaxEftKeyIndex", kb.nMaxEftKeyIndex);
    w.BeginArray("keys");
    for (int32_t i = 0; i < kb.nKeyNum; ++i) {
        const KeyInfo& k = kb.aKey[size_t(i)];
        w.BeginObject();
        w.Value("key", Format("K%d", int(i + 1)));
        w.Value("FunID", FunIdHex(k.FunID));
        w.Value("name", FunctionName(k));
        w.Value("rect", k.rect);
        w.Value("MatrixInx", k.MatrixInx);
        w.Value("led", k.LedPosition());
        w.Value("fnPosition", k.FnPosition());
        if (k.FnPosition() >= 0) w.Value("fnName", FunctionName(k.FnFunction()));
        w.EndObject();
    }
    w.EndArray();
    w.BeginArray("gestures");
    for (int32_t i = 0; i < kb.nGestNum; ++i) Key(w, kb.aGest[size_t(i)]);
    w.EndArray();
    w.EndObject();
}

void Pad(JsonWriter& w, const PadDesc& pad) {
    w.BeginObject("pad");
    w.Value("nVID", pad.nVID);
    w.Value("nPID", pad.nPID);
    w.Value("nShowEffect", pad.nShowEffect);
    w.Value("nLedMask", pad.nLedMask);
    w.Value("bHasPsd", pad.bHasPsd);
    w.Value("ptPadDlg", pad.ptPadDlg);
    w.Numbers("aLedParam", pad.aLedParam);
    w.Value("ptEft1", pad.ptEft1);
    w.Value("ptEft2", pad.ptEft2);
    w.Value("nEftGridW", pad.nEftGridW);
    w.EndObject();
}

}  // namespace

void PrintDeviceDescriptions(JsonWriter& w) {
    Sensors(w);
    w.BeginObject("mouse");
    MouseIdentity(w, gVar.ms);
    MouseOptions(w, gVar.ms);
    MouseLighting(w, gVar.ms);
    w.EndObject();
    Keyboard(w, gVar.kb);
    Pad(w, gVar.pad);
    Modes(w, "buttonTable", gButtonTable, kMaxKeysPerMode);
}
