/*
 * Writes a profile to the mouse as one timed sequence of commands. ApplyMouseSetting checks its
 * inputs, hands them to a MouseApplyRun that lives for one call, and afterwards clears the reset
 * flag and the macro buffers. Run first encodes and sends macros and key matrices, then takes the
 * selected modes one by one through pointer settings, debounce, lift-off, general data and gun
 * data, and finally selects the active mode. The matrices from the first part are kept because the
 * gun data step reads the numbers in them, so that order has to hold. DrvDaceLink passes the
 * commands on to the driver.
 */
#include "device/mouse/MouseApply.h"

#include <cstdio>

#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "device/Clock.h"
#include "device/DeviceState.h"
#include "device/mouse/DrvDace.h"
#include "device/mouse/GeneralData.h"
#include "platform/SystemPointerSettings.h"
#include "profile/MacroStore.h"

// --- DrvDaceLink ---------------------------------------------------------------------------

int DrvDaceLink::GetProfile(int mode, std::array<uint8_t, dace::kAnswerSize>& out) {
    return m_drv.GetProfile(mode, out);
}
int DrvDaceLink::SetProfile(int mode, std::span<const uint8_t> general) {
    return m_drv.SetProfile(mode, general);
}
int DrvDaceLink::SetLOD(int mode, std::span<const uint8_t, dace::kLodBlockSize> lod) {
    return m_drv.SetLOD(mode, lod);
}
int DrvDaceLink::SetLOD2(int code, int angleSnapping) {
    return m_drv.SetLOD2(code, angleSnapping);
}
int DrvDaceLink::SetMatrix(int mode, std::span<const uint8_t, dace::kMatrixBytes> matrix) {
    return m_drv.SetMatrix(mode, matrix);
}
int DrvDaceLink::SetMacro(int bufferIndex, std::span<const uint8_t, dace::kMacroBytes> macro) {
    return m_drv.SetMacro(bufferIndex, macro);
}
int DrvDaceLink::SetGunData(std::span<const uint8_t, dace::kGunTableBytes> table,
                            uint8_t gameValue) {
    return m_drv.SetGunData(table, gameValue);
}
int DrvDaceLink::SetDebounce(int value) {
    return m_drv.SetDebounce(value);
}
int DrvDaceLink::SetMode(int modeIndex) {
    return m_drv.SetMode(modeIndex);
}
int DrvDaceLink::LastError() const {
    // Without a data handle there is no error code to fetch, so the log shows 0.
    const auto data = m_drv.DataHandle();
    return data ? data->LastError() : 0;
}

// --- environment ---------------------------------------------------------------------------

MouseApplyEnv CurrentMouseApplyEnv(SystemPointerSettings* pointer) {
    // The values are copied here, so a later change to the globals does not reach a run in
    // progress. The descriptor is still a pointer into gVar, and its fields are read live.
    MouseApplyEnv env;
    env.msFw = gVar.nMsFw;
    env.desc = &gVar.ms;
    env.sensor = CurrentSensorCfg();
    env.sensorId = gVar.sensor.nSensor;
    env.goWithNoDev = gVar.nGoWithNoDev != 0;
    env.debounce = gVar.nDebounce;
    env.curDpiLevel = g_nCurDpiLevel;
    env.curLodLevel = g_nCurLODLevel;
    env.pointer = pointer;
    return env;
}

int ApplyModeCount(const MouseApplyEnv& env) {
    // Either condition fixes the count at two, whatever the sensor record says. For example, msFw
    // 0x0210 has the low byte 16 and gives 2.
    if ((env.msFw & 0xFF) > 15 || (env.desc && env.desc->nPopByte1 == 3)) return 2;
    // The count bounds loops over three-element arrays, hence the clamp: nMDNUM 0 gives 1 and
    // nMDNUM 5 gives 3.
    return env.sensor ? std::clamp(env.sensor->nMDNUM, 1, 3) : 3;
}

// --- the sequence --------------------------------------------------------------------------

namespace {

using namespace apply_flags;

// State of a single run. The request and the environment are held by reference, so both must
// outlive the object. The constructor dereferences request.profile, so the caller has to rule out
// null first.
class MouseApplyRun {
public:
    MouseApplyRun(DaceLink& link, Clock& clock, const MouseApplyRequest& request,
                  const MouseApplyEnv& env)
        : m_link(link),
          m_clock(clock),
          m_req(request),
          m_env(env),
          m_profile(*request.profile),
          m_variant(ProtocolVariant(env.msFw)) {}

    // 1 success, 0 failure, -1 refused without the end step (sensor mismatch).
    int Run();

private:
    // Next goes on to the following step. Done ends the whole run as a success, Fail ends it with
    // 0, and Abort ends it with -1, which makes ApplyMouseSetting skip its end step.
    enum class Step { Next, Done, Fail, Abort };

    // A failure: logs it and tells whether the sequence stops.
    bool Failed(const char* format) {
        // The format needs exactly one integer conversion, for the error code. Callers test the
        // link's result first and call this second, so that only failures are logged. With
        // goWithNoDev the combined condition is false and the step continues as if the command had
        // succeeded.
        DebugLog(format, m_link.LastError());
        return !m_env.goWithNoDev;
    }
    void Progress(int percent) {
        if (m_req.progress) m_req.progress(percent);
    }
    // This is an equality, not a mask test: flags 0x08 match kSystem, but 0x0A does not, and the
    // sequence then goes on after the step.
    bool Only(uint32_t flag) const { return m_req.flags == flag; }

    bool KeysAndMacros();
    Step WriteMode(int index, int k, int count);
    Step Debounce();
    Step LiftOff(int index);
    Step General(int index);
    bool GunData(int index);
    void PointerSettings(int index);

    DaceLink& m_link;
    Clock& m_clock;
    const MouseApplyRequest& m_req;
    const MouseApplyEnv& m_env;
    const ProfileRecord& m_profile;
    const int m_variant;
    // Indexed by zero-based mode. KeysAndMacros fills it, and GunData reads it later under the
    // same kKeys flag.
    std::array<KeyMatrix, 3> m_matrices{};
};

int MouseApplyRun::Run() {
    const int n = ApplyModeCount(m_env);
    std::vector<int> modes;
    // After a reset the loop covers the full mode count. Otherwise it covers just the current
    // mode, clamped so that it can index the three-element arrays: a stored 7 writes mode 2.
    const bool reset = m_req.resetFlag && *m_req.resetFlag != 0;
    if (reset) {
        DebugLog("Apply Reset...");
        for (int i = 0; i < n; ++i) modes.push_back(i);
    } else {
        modes.push_back(std::clamp(m_profile.Ms().nMode(), 0, 2));
    }

    // This stays outside the mode loop because AssignMacros works on the matrices of all modes
    // together.
    if ((m_req.flags & kKeys) && !KeysAndMacros() && !m_env.goWithNoDev) return 0;
    Progress(40);
    for (size_t k = 0; k < modes.size(); ++k) {
        switch (WriteMode(modes[k], int(k), int(modes.size()))) {
            case Step::Next:
                break;
            case Step::Done:
                // Returning here passes over the remaining modes, SetMode, the final progress
                // report and the end pause.
                return 1;
            case Step::Fail:
                return 0;
            case Step::Abort:
                return -1;
        }
    }
    // A sensor record with a single mode leaves nothing to select, so the command is skipped. With
    // no record it is sent.
    if (!m_env.sensor || m_env.sensor->nMDNUM > 1) {
        const int mode = m_profile.Ms().nMode();
        DebugLog("SetMode nCurMd=0x%x", mode);
        if (!m_link.SetMode(mode) && Failed("SetMode, err=0x%x")) return 0;
    }
    Progress(100);
    m_clock.SleepMs(kEndPauseMs);
    return 1;
}

MouseApplyRun::Step MouseApplyRun::WriteMode(int index, int k, int count) {
    DebugLog("Writing Mode %x -----------", index + 1);
    if (m_req.flags & kSystem) {
        PointerSettings(index);
        if (Only(kSystem)) return Step::Done;
    }
    // The descriptor is used without a null test because ApplyMouseSetting has already turned a
    // null one away.
    if ((m_req.flags & kDebounce) && m_env.desc->nShowDebounce != 0) {
        if (const Step s = Debounce(); s != Step::Next) return s;
    }
    if ((m_req.flags & kLiftOff) && m_variant == 4) {
        if (const Step s = LiftOff(index); s != Step::Next) return s;
    }
    if (m_req.flags & kGeneral) {
        if (const Step s = General(index); s != Step::Next) return s;
    }
    if ((m_req.flags & kKeys) && !GunData(index)) return Step::Fail;
    // The modes share the range from 40 to 90 by integer division. One mode reports 90; three
    // modes get 16 each and report 56, 72 and 88.
    Progress(40 + (k + 1) * (50 / count));
    return Step::Next;
}

MouseApplyRun::Step MouseApplyRun::Debounce() {
    DebugLog("SetDebounce: %d", m_env.debounce);
    if (!m_link.SetDebounce(m_env.debounce) && Failed("SetDebounce, err=0x%x")) return Step::Fail;
    if (Only(kDebounce)) return Step::Done;
    m_clock.SleepMs(kStepPauseMs);
    return Step::Next;
}

MouseApplyRun::Step MouseApplyRun::LiftOff(int index) {
    const ConstMouseMode mode = m_profile.Ms().Mode(size_t(index));
    const MouseDesc& d = *m_env.desc;
    // With nLODBar set, one code made from lift-off value 0 is sent without a mode number.
    // Otherwise a block is built from the mode's current level and sent under its 1-based number.
    if (d.nLODBar != 0) {
        const int lod = LiftOffCode(mode.LodValue(0), d);
        DebugLog("SetLOD2: lod=%d, calline=%d", lod, mode.AngleSnap());
        if (!m_link.SetLOD2(lod, mode.AngleSnap()) && Failed("SetLOD2, err=0x%x"))
            return Step::Fail;
    } else {
        const auto block = BuildLiftOffBlock(mode, m_env.curLodLevel[size_t(index)], d);
        m_clock.SleepMs(kStepPauseMs);
        LogHexDump(block.data(), block.size(), 0, "SetLOD: ");
        if (!m_link.SetLOD(index + 1, block) && Failed("SetLOD, err=0x%x")) return Step::Fail;
    }
    if (Only(kLiftOff)) return Step::Done;
    m_clock.SleepMs(kStepPauseMs);
    return Step::Next;
}

MouseApplyRun::Step MouseApplyRun::General(int index) {
    std::array<uint8_t, dace::kAnswerSize> answer{};
    // The block is read, changed and written back, so a byte that the builders below leave alone
    // keeps the value the device reported.
    if (!m_link.GetProfile(index + 1, answer)) {
        if (Failed("Get general data error, err=0x%x")) return Step::Fail;
        // Reached only with goWithNoDev. Zeroing drops whatever a failed read left behind, so the
        // block starts from known content.
        answer.fill(0);
    }
    std::array<uint8_t, kGeneralWorkSize> block{};
    std::copy_n(answer.begin(), block.size(), block.begin());
    DebugLog("General(Load):-------------");
    LogHexDump(block.data(), kGeneralBlockSize, 20, "");

    // The low six bits of byte 1 select the device's sensor, so 0xC5 is looked up as 0x05. The
    // comparison comes before SetProfile, which keeps a general block made for another sensor from
    // being sent.
    const uint32_t sensor = GetSenosr(block[1] & 0x3F);
    if (sensor != m_env.sensorId && !m_env.goWithNoDev) {
        char text[80];
        std::snprintf(text, sizeof text, "Sensor unmatch: dev=0x%04x, cfg=0x%04x", sensor,
                      m_env.sensorId);
        ReportError(text);
        return Step::Abort;
    }
    GeneralDataInputs in;
    in.msFw = m_env.msFw;
    in.desc = m_env.desc;
    in.sensorId = m_env.sensorId;
    in.defaultLevel = m_env.sensor ? m_env.sensor->nDefLevel : -1;
    in.reset = m_req.resetFlag && *m_req.resetFlag != 0;
    in.curDpiLevel = m_env.curDpiLevel[size_t(index)];
    in.curLodLevel = m_env.curLodLevel[size_t(index)];
    const ConstMouseMode mode = m_profile.Ms().Mode(size_t(index));
    BuildGeneralData(block, mode, index + 1, in);
    ApplyGameModeRate(block, index, m_env.msFw, *m_env.desc);

    const size_t size = m_variant == 4 ? kGeneralBlockSizeV4 : kGeneralBlockSize;
    DebugLog("General(Save):-------------");
    LogHexDump(block.data(), size, 20, "");
    if (!m_link.SetProfile(index + 1, std::span(block).first(size)) &&
        Failed("SetProfile, err=0x%x"))
        return Step::Fail;
    m_clock.SleepMs(kStepPauseMs);
    return Step::Next;
}

bool MouseApplyRun::KeysAndMacros() {
    const int n = ApplyModeCount(m_env);
    KeyEncodeContext ctx{m_req.macros, m_req.bullets, m_env.sensorId};
    for (int mode = 0; mode < n; ++mode) {
        const auto keys = ReadKeySet(m_profile, mode, -1);
        if (!keys) continue;
        std::array<int32_t, 21> positions{};
        // The sensor record's default layout decides where button i goes. The positions stored in
        // the profile are used only when there is no record.
        for (size_t i = 0; i < positions.size(); ++i)
            positions[i] = m_env.sensor ? m_env.sensor->aDefKey[size_t(mode)][i].MatrixInx
                                        : (*keys)[i].MatrixInx;
        m_matrices[size_t(mode)] = BuildKeyMatrix(*keys, positions, ctx);
    }
    MacroImages images;
    MacroList noMacros, noBullets;
    // The matrices must be filled before this call. The result packs two counts: 0x00020003 means
    // three ordinary macros (m) and two recoil macros (u).
    const int result =
        AssignMacros(m_profile, n, m_matrices, m_req.macros ? *m_req.macros : noMacros,
                     m_req.bullets ? *m_req.bullets : noBullets, m_variant, images);
    int m = result & 0xFFFF, u = result >> 16;
    auto budget = [&] { DebugLog("Macro number error!!!, nMacroNum=%d, nBulletNum=%d", m, u); };
    // Variant 2 has a separate budget of ten for each kind, so 12 ordinary and 3 recoil macros are
    // cut to 10 and 3. For variant 4 the limit is on the sum.
    if (m_variant == 2) {
        if (m > 10 || u > 10) budget();
        m = std::min(m, 10);
        u = std::min(u, 10);
    } else if (m_variant == 4) {
        if (m + u > 20) budget();
    } else if (u > 8) {
        budget();
        u = 8;
    } else if (m + u > 14) {
        budget();
    }
    for (int mode = 0; mode < n; ++mode) {
        DebugLog("-------KeyMode%d-------", mode + 1);
        for (size_t i = 0; i < kMatrixEntries; ++i)
            DebugLog("Matrix[%d][%d] = 0x%08x", mode, int(i), m_matrices[size_t(mode)][i]);
    }
    Progress(10);
    auto sendMacro = [&](int index, const MacroImage& image) {
        const bool ok = m_link.SetMacro(index, std::span(image).first<dace::kMacroBytes>());
        if (!ok && Failed("SetMacro, err=0x%x")) return false;
        // With goWithNoDev the pause also follows a failed write, so the timing stays the same.
        m_clock.SleepMs(kBlockPauseMs);
        return true;
    };
    for (int i = 1; i <= m; ++i)
        if (!sendMacro(i, images.ordinary[size_t(i - 1)])) return false;
    Progress(20);
    // Ordinary macros take buffers 1 to m. Recoil macros follow directly, except in variant 2,
    // where they start at 11. With m = 3 and u = 2 they use buffers 4 and 5, or 11 and 12 in
    // variant 2.
    for (int j = 0; j < u; ++j)
        if (!sendMacro(m_variant == 2 ? 11 + j : m + 1 + j, images.recoil[size_t(j)])) return false;
    Progress(30);
    for (int j = 0; j < n; ++j) {
        std::array<uint8_t, dace::kMatrixBytes> bytes{};
        for (size_t i = 0; i < kMatrixEntries; ++i)
            le::Put32(bytes, 4 * i, m_matrices[size_t(j)][i]);
        if (!m_link.SetMatrix(j + 1, bytes) && Failed("SetMatrix, err=0x%x")) return false;
        m_clock.SleepMs(kBlockPauseMs);
    }
    return true;
}

bool MouseApplyRun::GunData(int index) {
    const auto keys = ReadKeySet(m_profile, index, -1);
    // Having nothing to send counts as success, here and below, so that the run continues.
    if (!keys) return true;
    std::array<uint32_t, 21> table{};
    std::array<uint8_t, dace::kGunTableBytes> gun{};
    bool send = false;
    // Colours are collected only for the second mode (index 1), and only when the firmware value
    // has game mode bits.
    if (index == 1 && GameModeBits(m_env.msFw) != 0) {
        int counted = 0;
        for (const KeyInfo& key : *keys) {
            const bool fire = key.FunID == KeyInfo::MakeFunID(8, 0xC0);
            if (key.FunClass() != 12 && !fire) continue;
            if (key.MatrixInx < 1 || key.MatrixInx > int32_t(kMatrixEntries)) continue;
            // BuildKeyMatrix left a 1-based number in the low four bits of recoil and fire
            // entries. An entry ending in 0x65 gives t = 4, and a zero nibble gives -1 and is
            // skipped.
            const int t = int(m_matrices[1][size_t(key.MatrixInx - 1)] & 0x0F) - 1;
            if (t < 0 || t > 20) continue;
            table[size_t(t)] = key.colour;
            ++counted;
        }
        if (counted) {
            // Each colour takes three bytes, lowest first: 0x00AABBCC in slot 4 becomes CC BB AA
            // in bytes 12 to 14.
            for (size_t i = 0; i < table.size(); ++i)
                for (size_t b = 0; b < 3; ++b) gun[3 * i + b] = uint8_t(table[i] >> (8 * b));
            send = true;
        }
    }
    for (const KeyInfo& key : *keys) {
        // This applies to every mode. Bytes 33 to 35 are also slot 11 of the colour table, so the
        // parameter replaces a colour placed there. With several such keys the last one wins.
        if (key.FunID != KeyInfo::MakeFunID(8, 0xAF)) continue;
        for (size_t b = 0; b < 3; ++b) gun[33 + b] = uint8_t(key.param >> (8 * b));
        send = true;
    }
    if (!send) return true;
    DebugLog("SetGunData------");
    LogHexDump(gun.data(), gun.size(), 3, "");
    const uint8_t game = m_profile.Ms().Mode(size_t(index)).GameValue();
    if (!m_link.SetGunData(gun, game) && Failed("SetGunData, err=0x%x")) return false;
    m_clock.SleepMs(kStepPauseMs);
    return true;
}

void MouseApplyRun::PointerSettings(int index) {
    SystemPointerSettings* sys = m_env.pointer;
    if (!sys) return;
    const ConstMouseMode mode = m_profile.Ms().Mode(size_t(index));
    const PointerSupport support = sys->Support();
    // Writes a setting only if it differs from the current value, and announces it only after a
    // successful write. A failure is logged and does not stop the sequence. If the current value
    // cannot be read, the write is attempted.
    auto write = [&](PointerSetting setting, const PointerValue& wanted) {
        // A setting the desktop does not offer is left alone.
        if (!support.Has(FeatureOf(setting, wanted))) {
            DebugLog("Pointer setting %s: not offered by %s", PointerSettingName(setting),
                     sys->Name().c_str());
            return;
        }
        const auto current = sys->Get(setting);
        if (current && *current == wanted) return;
        if (sys->Set(setting, wanted))
            sys->Announce(setting);
        else
            DebugLog("Pointer setting %s: not written", PointerSettingName(setting));
    };
    // Mode block: 0 wheel lines, 1 double-click time, 2 pointer speed, 3 precision, 4 trails.
    write(PointerSetting::DoubleClickTime, {mode.SysValue(1), 0, 0});
    write(PointerSetting::WheelScrollLines, {mode.SysValue(0), 0, 0});
    write(PointerSetting::Mouse, mode.SysValue(3) == 1 ? kPrecisionOn : kPrecisionOff);
    write(PointerSetting::Speed, {mode.SysValue(2), 0, 0});
    write(PointerSetting::Trails, {mode.SysValue(4), 0, 0});
}

}  // namespace

int ApplyMouseSetting(DaceLink* link, Clock& clock, const MouseApplyRequest& request,
                      const MouseApplyEnv& env) {
    DebugLog("Apply_M_STD_Dace_1");
    int result = 0;
    // Refused input still passes through the end step below, so the reset flag and the macro
    // buffers are cleared in this case too.
    if (!link || !request.profile || request.profile->Id() == 0 || !env.desc) {
        result = 0;
    } else {
        if (!request.progress) DebugLog("hWnd=0");
        result = MouseApplyRun(*link, clock, request, env).Run();
        // The reset flag stays set on this path, so a later call with the same flag again covers
        // the full mode count.
        if (result < 0) return 0;  // refused before anything was written: no end step
    }
    if (request.resetFlag) *request.resetFlag = 0;
    if (request.macros) ClearMacroBuffers(*request.macros);
    if (request.bullets) ClearMacroBuffers(*request.bullets);
    return result;
}
