#pragma once
// CDrvDace: the mouse transport. Three interfaces of one device: commands (6-byte feature
// report), data (520-byte feature report) and events (8-byte input report, read by the
// reader thread "ServiceThread" and handed to the owner's sink).
//
// Every transfer is tried three times with a 200 ms pause after each failure; every query
// waits the reply delay (20 ms, 40 ms in protocol variant 1) between command and answer.
// Pauses come from the injected clock.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "device/HidDrv.h"
#include "device/mouse/DaceReports.h"
#include "profile/UserDialogs.h"

// What a discovery of the mouse saw: for the command line and the logs, and the readings the
// program takes over when it adopts the discovery (Adopt).
struct DaceDiscovery : DiscoveryFindings {
    bool opened = false;  // command and data interfaces found
    std::string backend;  // of the command interface
    std::string path;
    uint16_t productId = 0;
    bool hasEventInterface = false;
    std::optional<std::array<uint8_t, 4>> psd;  // the code the device reported
    enum class PsdCheck { NotRun, Skipped, Match, Mismatch } psdCheck = PsdCheck::NotRun;
    int mode = -1;
    std::optional<int> debounce;  // as the program keeps it (below the list: "ShowDebounce")
    uint32_t sensorId = 0;
    bool switchSensor = false;  // "AutoSw": the device's sensor becomes the current one
    // Current DPI and lift-off levels of modes 1 to 3 (none: not read, the old value stays).
    std::array<std::optional<int>, 3> dpiLevel;
    std::array<std::optional<int>, 3> lodLevel;
    std::string reason;  // why the device was refused or is not usable
};

class CDrvDace : public CHidDrv {
public:
    explicit CDrvDace(std::shared_ptr<HidPort> port, Clock& clock = SystemClock());
    ~CDrvDace() override;

    int FindDev() override;
    std::unique_ptr<DiscoveryFindings> Discover() override;
    // Makes the readings the program's (current mode, debounce, sensor, levels) and reports
    // the messages; the reports go to the sink, else to the dialogs given below.
    int Adopt(const DiscoveryFindings& findings, const DeviceMessageSink& sink = {}) override;
    uint32_t Probe() override;
    int Start(DeviceEventSink owner) override;
    int Stop() override;
    std::shared_ptr<HidHandle> CommandHandle() const override;
    void ClearHandle() override;
    int SetMode(int mode, int = 0, int = 0) override;

    // How discovery talks to the user ("Sensor %04x is not supported").
    void SetDialogs(UserDialogs dialogs) { m_dialogs = std::move(dialogs); }

    // Transfers: 1 on success, 0 on failure.
    int SendCmd(const dace::Command& cmd);
    int GetCmd(dace::Command& out);
    int SendData(const dace::DataBlock& block);
    int GetData(std::array<uint8_t, dace::kAnswerSize>& out);

    // Queries (command, reply delay, answer).
    std::optional<std::array<uint8_t, 4>> GetPsd();
    int GetMode();      // 1 to 3, or 0xFF
    int GetDebounce();  // 0 when the query fails
    int GetProfile(int mode, std::array<uint8_t, dace::kAnswerSize>& out);
    int GetLOD(int mode, std::array<uint8_t, dace::kAnswerSize>& out);
    // Commands without answer.
    int SetDebounce(int value);
    int SetLOD2(int code, int angleSnapping);
    // Block commands (modes 1 to 3).
    int SetProfile(int mode, std::span<const uint8_t> general);
    int SetLOD(int mode, std::span<const uint8_t, dace::kLodBlockSize> lod);
    int SetMatrix(int mode, std::span<const uint8_t, dace::kMatrixBytes> matrix);
    int SetMacro(int bufferIndex, std::span<const uint8_t, dace::kMacroBytes> macro);
    int SetGunData(std::span<const uint8_t, dace::kGunTableBytes> table, uint8_t gameValue);

    const DaceDiscovery& LastDiscovery() const { return m_discovery; }
    int Variant() const { return m_nVariant; }
    int ReplyDelay() const { return m_nReplyDelay; }
    int CurrentMode() const { return m_nCurMode; }  // as last read, -1 until read
    bool IsOpen() const;
    std::shared_ptr<HidHandle> DataHandle() const;
    std::shared_ptr<HidHandle> NotifyHandle() const;

private:
    struct Handles {
        std::shared_ptr<HidHandle> cmd, data, notify;
    };
    Handles OpenCandidate(uint16_t productId, uint32_t* dataResult);
    int Retry(const char* errorText, const std::function<bool(HidHandle&)>& attempt,
              const std::shared_ptr<HidHandle>& handle);
    int Query(const dace::Command& cmd);
    // The checks after the interfaces are open.
    int CheckDevice(DaceDiscovery& found);
    void ReadModeLevels(int mode, std::span<const uint8_t> general, int levelCount,
                        DaceDiscovery& found);
    void ServiceThread();

    int m_nVariant;
    int m_nReplyDelay;
    std::atomic<int> m_nCurMode = -1;
    UserDialogs m_dialogs;
    DaceDiscovery m_discovery;

    mutable std::mutex m_mutex;  // guards the handles, the sink and the stop flag
    std::condition_variable m_changed;
    std::shared_ptr<HidHandle> m_hCmd;
    std::shared_ptr<HidHandle> m_hData;
    std::shared_ptr<HidHandle> m_hNotify;
    DeviceEventSink m_owner;
    bool m_bStop = false;
    std::thread m_thread;
};
