#pragma once
// The companion keyboard of the mouse: a keyboard of family A or B (KbIC) whose key-switch
// keys (KeySwVk at KeySwVkMatrix) are given the key-switch codes while the program runs and
// their plain key codes back at exit. Used on the user-interface thread only.

#include <memory>

#include "device/Clock.h"
#include "device/HidDev.h"
#include "device/hid/HidPort.h"

class CCompanionKeyboard {
public:
    static constexpr int kRetryPauseMs = 300;

    explicit CCompanionKeyboard(std::shared_ptr<HidPort> port, Clock& clock = SystemClock());

    // Fails at once without key-switch keys; succeeds at once when the companion is open;
    // otherwise makes the pair of the family KbIC names (none for any other value) and
    // returns its FindDev.
    int OpenCompanionKeyboard();
    // Flag 1 gives the keys their key-switch codes, flag 0 restores them. Runs only with a
    // companion that is open, key-switch keys and a current profile; one retry after 300 ms.
    int RefreshCompanionMatrix(int flag, bool hasCurrentProfile);

    // The companion pair, null when none exists.
    CHidDev* Device() const { return m_dev.get(); }
    bool IsOpen() const;

private:
    std::shared_ptr<HidPort> m_port;
    Clock& m_clock;
    std::unique_ptr<CHidDev> m_dev;
};
