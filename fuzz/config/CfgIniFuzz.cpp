// Random text as cfg.ini through the settings read, the mouse, keyboard and pad descriptions and
// the device tables of start-up. Whatever the text, nothing crashes and every value used as an
// index or a count stays inside its table.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/Quiet.h"
#include "config/AppSettings.h"
#include "config/ButtonTable.h"
#include "config/IniFile.h"
#include "config/KeyboardDesc.h"
#include "config/MouseDesc.h"
#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckSensors() {
    for (const SensorResolution& e : SensorResolutions) Check(e.nCount <= kMaxResolutions);
    for (const SensorCfg& s : gVar.sensor.cfg) {
        if (FindResolutions(s.nSensorId) == nullptr) continue;
        Check(s.nDM >= 1 && s.nDM <= int32_t(kMaxDpiLevels));
        Check(s.nDefLevel < s.nDM);
        Check(s.nKM >= 1 && s.nKM <= int32_t(kMaxKeysPerMode));
        Check(s.nMDNUM >= 1 && s.nMDNUM <= int32_t(kMaxModes));
    }
    Check(gVar.sensor.iCur >= -1 && gVar.sensor.iCur < int32_t(kSensorRecords));
}

void CheckMouse() {
    const MouseDesc& ms = gVar.ms;
    Check(std::all_of(ms.aRGBIndex.begin(), ms.aRGBIndex.end(), [](uint8_t v) { return v < 3; }));
    Check(std::all_of(ms.aDPIRGBIndex.begin(), ms.aDPIRGBIndex.end(),
                      [](uint8_t v) { return v < 3; }));
    Check(ms.aSnipMenu[1] <= kMaxSnipMenus);
    Check(ms.nPickColorCount >= 0 && ms.nPickColorCount <= int32_t(kPickColours));
    Check(ms.nGunColorCount >= 0 && ms.nGunColorCount <= int32_t(kGunColours));
    Check(ms.nEffectTailCount >= 0 && ms.nEffectTailCount <= 7);
}

void CheckKeyboard() {
    const KeyboardDesc& kb = gVar.kb;
    Check(kb.nEffectNum >= 0 && kb.nEffectNum < int32_t(kKbLedEffects));
    Check(kb.nGaoshouGroupNum >= 0 && kb.nGaoshouGroupNum <= int32_t(kMaxGaoshouGroups));
    Check(std::all_of(kb.aRGBIndex.begin(), kb.aRGBIndex.end(), [](uint8_t v) { return v < 3; }));
    Check(kb.nColorIndex <= 6);
    Check(kb.nKeyNum >= 0 && kb.nKeyNum <= int32_t(kMaxKbKeys));
    for (const KeyInfo& k : kb.aKey) {
        Check(k.FnPosition() >= -1 && k.FnPosition() < int32_t(kFnPositions));
        Check(k.FunID == 0 || (k.MatrixInx >= 0 && k.MatrixInx < int32_t(kKbMatrixSize)));
    }
    Check(kb.aEnterPt.empty() || kb.aEnterPt.size() > 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    // Every family is switched on so that the text reaches every description reader; the first
    // two bytes choose the mouse variant (lighting tables, game aids, later generations).
    if (size < 2) return 0;
    int msFw = data[0] | ((data[1] & 0x03) << 8);
    if (msFw == 0) msFw = 19;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const IniFile cfg = IniFile::FromText("[OPT]\nDebug=0\nMsFw=" + std::to_string(msFw) +
                                          "\nKbFw=20\nPadFw=1\n" + text);
    BuildSensorResolutions();
    ReadSettings(cfg, "/nonexistent/");
    gDebugLevel = 0;  // never write a log file from the fuzzer
    if (gVar.nMsFw != 0) BuildButtonTable(nullptr);
    if (gVar.nKbFw == 20) {
        ReadKeyboardFnTable(cfg);
        if (gVar.kb.nShowGest != 0) ReadKeyboardGestureTable(cfg);
    }
    CheckSensors();
    CheckMouse();
    CheckKeyboard();
    return 0;
}
