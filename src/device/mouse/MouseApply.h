#pragma once
// The mouse's Apply ("Apply_M_STD_Dace_1"): writes a profile to the mouse in a fixed order with
// fixed pauses, reporting progress as percentages. The flags select the parts:
//   0x01 buttons and macros of all modes and the gun data, 0x02 the general data block of each
//   written mode, 0x08 the system pointer settings of the mode, 0x20 lift-off by command
//   (protocol variant 4), 0x40 debounce. Exactly 0x08, 0x20 or 0x40 stop after their step.
// Without GoWithNoDev the first failure ends the sequence with 0; with it every failure is
// logged and the sequence goes on.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "device/mouse/DaceReports.h"
#include "device/mouse/MacroAssignment.h"
#include "device/mouse/MouseKeyEncoding.h"

class Clock;
class CDrvDace;
class MacroList;
class SystemPointerSettings;
struct MouseDesc;
struct SensorCfg;

namespace apply_flags {
constexpr uint32_t kKeys = 0x01;
constexpr uint32_t kGeneral = 0x02;
constexpr uint32_t kSystem = 0x08;
constexpr uint32_t kLiftOff = 0x20;
constexpr uint32_t kDebounce = 0x40;
constexpr uint32_t kWindow = 0x8000;  // a progress window is shown
constexpr uint32_t kFull = 0x6F;
}  // namespace apply_flags

// Pauses the sequence mandates.
constexpr int kBlockPauseMs = 22;  // after each macro and matrix
constexpr int kStepPauseMs = 20;   // after each device step of a mode
constexpr int kEndPauseMs = 500;   // after success

// The commands Apply sends (1 success, 0 failure); CDrvDace in the program.
class DaceLink {
public:
    virtual ~DaceLink() = default;
    virtual int GetProfile(int mode, std::array<uint8_t, dace::kAnswerSize>& out) = 0;
    virtual int SetProfile(int mode, std::span<const uint8_t> general) = 0;
    virtual int SetLOD(int mode, std::span<const uint8_t, dace::kLodBlockSize> lod) = 0;
    virtual int SetLOD2(int code, int angleSnapping) = 0;
    virtual int SetMatrix(int mode, std::span<const uint8_t, dace::kMatrixBytes> matrix) = 0;
    virtual int SetMacro(int bufferIndex, std::span<const uint8_t, dace::kMacroBytes> macro) = 0;
    virtual int SetGunData(std::span<const uint8_t, dace::kGunTableBytes> table,
                           uint8_t gameValue) = 0;
    virtual int SetDebounce(int value) = 0;
    virtual int SetMode(int modeIndex) = 0;
    // System error code of the last failure, for the log.
    virtual int LastError() const { return 0; }
};

// The mouse transport as a DaceLink.
class DrvDaceLink : public DaceLink {
public:
    explicit DrvDaceLink(CDrvDace& drv) : m_drv(drv) {}
    int GetProfile(int mode, std::array<uint8_t, dace::kAnswerSize>& out) override;
    int SetProfile(int mode, std::span<const uint8_t> general) override;
    int SetLOD(int mode, std::span<const uint8_t, dace::kLodBlockSize> lod) override;
    int SetLOD2(int code, int angleSnapping) override;
    int SetMatrix(int mode, std::span<const uint8_t, dace::kMatrixBytes> matrix) override;
    int SetMacro(int bufferIndex, std::span<const uint8_t, dace::kMacroBytes> macro) override;
    int SetGunData(std::span<const uint8_t, dace::kGunTableBytes> table,
                   uint8_t gameValue) override;
    int SetDebounce(int value) override;
    int SetMode(int modeIndex) override;
    int LastError() const override;

private:
    CDrvDace& m_drv;
};

// Everything besides the profile that the sequence reads (gVar and the device state in the
// program; tests build their own).
struct MouseApplyEnv {
    int32_t msFw = 0;
    const MouseDesc* desc = nullptr;    // required
    const SensorCfg* sensor = nullptr;  // the current sensor's record (mode count, default
                                        // level, matrix positions); null: no description
    uint32_t sensorId = 0;              // the configured sensor
    bool goWithNoDev = false;
    int32_t debounce = 0;  // the global debounce value
    std::array<int32_t, 3> curDpiLevel{-1, -1, -1};
    std::array<int32_t, 3> curLodLevel{0, 0, 0};
    SystemPointerSettings* pointer = nullptr;  // flag 0x08; null: the step does nothing
};

// Reads the environment from gVar and the device state.
MouseApplyEnv CurrentMouseApplyEnv(SystemPointerSettings* pointer);

using ApplyProgress = std::function<void(int percent)>;

struct MouseApplyRequest {
    const ProfileRecord* profile = nullptr;
    MacroList* macros = nullptr;   // ordinary macros; the buffer numbers are set and cleared
    MacroList* bullets = nullptr;  // recoil macros
    uint32_t flags = 0;
    ApplyProgress progress;        // empty: no progress window
    int32_t* resetFlag = nullptr;  // the device object's reset flag, cleared at the end
};

// Runs the sequence; 1 for success, 0 for failure.
int ApplyMouseSetting(DaceLink* link, Clock& clock, const MouseApplyRequest& request,
                      const MouseApplyEnv& env);

// Number of modes whose buttons are written (and all modes written after a reset).
int ApplyModeCount(const MouseApplyEnv& env);
