/*
 * Fills the global keyboard and pad description with known values and builds simulated devices
 * that real drivers can talk to. A configuration function runs first, because the drivers'
 * discovery compares the device with the ids in gVar. A rig then plugs a simulated device into a
 * local backend, wraps that backend in a HidPort and hands port and manual clock to the driver.
 * Tests read results back through the model pointer, the device transcript and the pauses recorded
 * by the clock.
 */
#pragma once
// Keyboard and pad fixtures: the description of a sane keyboard (a handful of keys at known
// matrix and LED positions, default lighting values) and transports wired to in-process
// simulated devices with a manual clock. Each test changes one field.

#include <memory>

#include "core/GlobalVar.h"
#include "device/Clock.h"
#include "device/keyboard/DevNol.h"
#include "device/keyboard/DevTov.h"
#include "device/pad/DevPad.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimKeyboardModel.h"
#include "device/sim/SimLocalBackend.h"
#include "device/sim/SimPadModel.h"
#include "profile/KeyFunctions.h"
#include "profile/VirtualKeys.h"

namespace test {

inline KeyInfo KbComboKey(uint8_t vk, int matrix, int led, uint8_t modifiers = 0) {
    KeyInfo k;
    k.FunID = MakeFunID(FunClass::Combo, fun::kKeyboardCombo);
    k.key1 = vk;
    k.modifiers = modifiers;
    k.MatrixInx = matrix;
    k.SetFnPosition(-1);
    k.SetLedPosition(led);
    return k;
}

// The virtual key goes into modifierKey and its bit into modifiers, while key1 stays 0, so the key
// carries a modifier and no ordinary key.
inline KeyInfo KbLoneModifier(uint8_t vk, uint8_t bit, int matrix, int led) {
    KeyInfo k = KbComboKey(0, matrix, led, bit);
    k.modifierKey = vk;
    return k;
}

// Key table of the sane keyboard (description entry k = key k + 1).
enum SaneKey : size_t {
    // The enumerators index gVar.kb.aKey directly, and kSaneKeys, being last, is the key count 7;
    // a new key belongs before it.
    kKeyA,
    kKey1,
    kKeyEnter,
    kKeyPadEnter,
    kKeyLShift,
    kKeyF1,
    kKeyB,
    kSaneKeys
};

inline void SaneKeyboardConfiguration() {
    gVar = GlobalVar{};
    gVar.nKbFw = 20;
    gVar.kb.nVID = 0x258A;
    gVar.kb.nPID = 0x0016;
    gVar.kb.aKey[kKeyA] = KbComboKey('A', 10, 11);
    gVar.kb.aKey[kKey1] = KbComboKey('1', 20, 21);
    gVar.kb.aKey[kKeyEnter] = KbComboKey(13, 81, 82);
    // Shares virtual key 13 with the main Enter; the matrix and LED positions differ.
    gVar.kb.aKey[kKeyPadEnter] = KbComboKey(13, 130, 131);
    gVar.kb.aKey[kKeyLShift] = KbLoneModifier(vk::kLShift, 0x02, 60, 35);
    gVar.kb.aKey[kKeyF1] = KbComboKey(0x70, 75, 76);
    gVar.kb.aKey[kKeyB] = KbComboKey('B', 80, 100);
    gVar.kb.nKeyNum = int32_t(kSaneKeys);
    gVar.kb.nMaxEftKeyIndex = int32_t(kSaneKeys);
}

// Unlike the keyboard version this does not reset gVar, so fields set earlier keep their values.
inline void SanePadConfiguration() {
    gVar.nPadFw = 40;
    gVar.pad.nVID = 0x258A;
    gVar.pad.nPID = 0x0030;
}

inline std::shared_ptr<HidPort> PortOf(std::shared_ptr<SimLocalBackend> backend) {
    return std::make_shared<HidPort>(std::vector<std::shared_ptr<HidBackend>>{std::move(backend)});
}

// Transcript lines without their time stamps.
inline std::vector<std::string> Transfers(const SimDevice& device) {
    std::vector<std::string> lines;
    // Cuts up to the first space; a line without one is kept whole, since npos + 1 wraps to 0.
    for (const std::string& t : device.Transcript()) lines.push_back(t.substr(t.find(' ') + 1));
    return lines;
}

struct KeyboardRig {
    // Declaration order matters here: backend is initialised from clock, and port from backend.
    ManualClock clock;
    std::shared_ptr<SimLocalBackend> backend = std::make_shared<SimLocalBackend>(clock);
    SimKeyboardModel* model = nullptr;  // owned by device
    std::shared_ptr<SimDevice> device;
    std::shared_ptr<HidPort> port = PortOf(backend);

    explicit KeyboardRig(SimKeyboardConfig config = {}) {
        auto owned = std::make_unique<SimKeyboardModel>(std::move(config));
        // The pointer is taken before the move, which leaves owned empty.
        model = owned.get();
        device = std::make_shared<SimDevice>(std::move(owned), clock);
        backend->Plug(device);
    }
    // Returns a device with its driver attached but not yet searched for; the test calls FindDev
    // itself.
    std::unique_ptr<CDevNol> MakeNol() {
        auto dev = std::make_unique<CDevNol>();
        dev->SetDrv(std::make_unique<CDrvNol>(port, clock));
        return dev;
    }
    std::unique_ptr<CDevTov> MakeTov() {
        auto dev = std::make_unique<CDevTov>();
        dev->SetDrv(std::make_unique<CDrvTov>(port, clock));
        return dev;
    }
    std::vector<std::string> Transfers() const { return test::Transfers(*device); }
};

struct PadRig {
    ManualClock clock;
    std::shared_ptr<SimLocalBackend> backend = std::make_shared<SimLocalBackend>(clock);
    SimPadModel* model = nullptr;
    std::shared_ptr<SimDevice> device;
    std::unique_ptr<CDevPad> dev = std::make_unique<CDevPad>();

    explicit PadRig(SimPadConfig config = {}) {
        auto owned = std::make_unique<SimPadModel>(std::move(config));
        model = owned.get();
        device = std::make_shared<SimDevice>(std::move(owned), clock);
        backend->Plug(device);
        dev->SetDrv(std::make_unique<CDrvPad>(PortOf(backend), clock));
    }
    CDrvPad& Drv() { return *dev->Pad(); }
    std::vector<std::string> Transfers() const { return test::Transfers(*device); }
};

}  // namespace test
