#pragma once
// CHidDev: the device logic of a family (mouse, keyboard, pad). It knows the family's
// settings and how a profile becomes device data; it owns its transport.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "device/HidDrv.h"
#include "profile/KeyInfo.h"

class ProfileRecord;
class MacroRecord;

// Progress of an Apply, 0 to 100, for the progress window.
using ApplyProgress = std::function<void(int percent)>;

class CHidDev {
public:
    CHidDev() = default;
    virtual ~CHidDev() = default;
    CHidDev(const CHidDev&) = delete;
    CHidDev& operator=(const CHidDev&) = delete;

    // Family constants read by the keyboard pages.
    virtual int FamilyConstant1() const { return 1; }
    virtual int FamilyConstant2() const { return 1; }
    virtual void InitProfile(ProfileRecord& /*profile*/) {}
    virtual uint32_t keyinfo_to_hardware_code(const KeyInfo& /*key*/) { return 1; }
    virtual int StMacro_To_HdMacro(const MacroRecord& /*macro*/, std::span<uint8_t> /*out*/) {
        return 1;
    }
    virtual int ApplySetting(ProfileRecord* /*profile*/, const ApplyProgress& /*progress*/,
                             uint32_t /*flags*/) {
        return 1;
    }
    virtual void ResetDpi(ProfileRecord& /*profile*/, uint32_t /*sensorId*/,
                          uint32_t /*modeMask*/) {}
    virtual void ResetLighting(ProfileRecord& /*profile*/, uint32_t /*modeMask*/) {}
    virtual void ResetLiftOff(ProfileRecord& /*profile*/, uint32_t /*modeMask*/) {}
    virtual void ResetMsParam(ProfileRecord& /*profile*/, uint32_t /*modeMask*/) {}
    // The bytes of key set `set` of mode `mode`; none in the base.
    virtual std::optional<std::span<uint8_t>> GetKeySet(ProfileRecord& /*profile*/, int /*mode*/,
                                                        int /*set*/) {
        return std::nullopt;
    }
    virtual int UpdateMatrix(int /*flag*/) { return 0; }

    int32_t m_nFamily = 0;  // MsFw, KbFw or PadFw once started
    int32_t m_nReset = 0;   // 1: the next Apply writes every mode

    CHidDrv* Drv() const { return m_pDrv.get(); }
    void SetDrv(std::unique_ptr<CHidDrv> drv) { m_pDrv = std::move(drv); }

protected:
    std::unique_ptr<CHidDrv> m_pDrv;
};
