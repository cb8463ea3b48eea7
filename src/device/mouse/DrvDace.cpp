/*
 * Carries commands, data blocks and events between the program and the mouse over three HID
 * handles. Setters send a feature report through SendCmd or SendData; getters go through Query,
 * which sends the command and waits, and then fetch the answer with GetCmd or GetData. A reader
 * thread begun by Start passes events to the owner. m_mutex guards the handles, the stop flag and
 * the owner, and m_changed wakes the reader when handles or flag change. Transfers and the owner's
 * callback run without the lock.
 */
#include "device/mouse/DrvDace.h"

#include "core/GlobalVar.h"
#include "core/Log.h"

// Variant and delay are fixed here, so a later change of nMsFw does not reach this object. An
// nMsFw of 0x14 gives variant 4, a delay of 20 ms and data report id 6.
CDrvDace::CDrvDace(std::shared_ptr<HidPort> port, Clock& clock)
    : CHidDrv(std::move(port), clock),
      m_nVariant(dace::Variant(gVar.nMsFw)),
      m_nReplyDelay(dace::ReplyDelayMs(dace::Variant(gVar.nMsFw))) {}

CDrvDace::~CDrvDace() {
    ClearHandle();
    Stop();
}

int CDrvDace::Start(DeviceEventSink owner) {
    // The base class gets no sink, because events are delivered by the thread below. A second
    // Start only replaces the owner while the thread runs on.
    if (!CHidDrv::Start(nullptr)) return 0;
    std::lock_guard lock(m_mutex);
    m_owner = std::move(owner);
    if (!m_thread.joinable()) {
        m_bStop = false;
        m_thread = std::thread([this] { ServiceThread(); });
    }
    return 1;
}

// Unlike a fixed wait, this waits for the reader thread to end, so it never outlives the
// transport it reads from.
int CDrvDace::Stop() {
    // Copied out so that the cancel and the join run without the lock: the reader needs the mutex
    // to finish, and joining while holding it would deadlock. The flag is set before the cancel,
    // so the woken reader sees it. Stop must not be called from the owner's callback, where the
    // thread would join itself.
    std::shared_ptr<HidHandle> notify;
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
        notify = m_hNotify;
    }
    m_changed.notify_all();
    if (notify) notify->CancelRead();
    if (m_thread.joinable()) m_thread.join();
    return 1;
}

// The returned copy keeps the handle alive for a running transfer, even if ClearHandle drops the
// member meanwhile.
std::shared_ptr<HidHandle> CDrvDace::CommandHandle() const {
    std::lock_guard lock(m_mutex);
    return m_hCmd;
}
std::shared_ptr<HidHandle> CDrvDace::DataHandle() const {
    std::lock_guard lock(m_mutex);
    return m_hData;
}
std::shared_ptr<HidHandle> CDrvDace::NotifyHandle() const {
    std::lock_guard lock(m_mutex);
    return m_hNotify;
}
// The event handle is not required for an open device.
bool CDrvDace::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_hCmd && m_hData;
}

void CDrvDace::ClearHandle() {
    DebugLog("CDrvDace::ClearHandle");
    std::shared_ptr<HidHandle> notify;
    {
        std::lock_guard lock(m_mutex);
        m_hCmd.reset();
        m_hData.reset();
        notify = std::move(m_hNotify);
    }
    m_changed.notify_all();
    // A read pending on the old event handle ends now; the handle closes when the reader
    // lets go of it.
    if (notify) notify->CancelRead();
}

// errorText is a format with one %d for the error. The attempt may run more than once, so it must
// be repeatable. A null handle gives 0 without a log line.
int CDrvDace::Retry(const char* errorText, const std::function<bool(HidHandle&)>& attempt,
                    const std::shared_ptr<HidHandle>& handle) {
    if (!handle) return 0;
    int error = 0;
    if (RetryTransfer(handle.get(), attempt, &error)) return 1;
    DebugLog(errorText, error);
    return 0;
}

int CDrvDace::SendCmd(const dace::Command& c) {
    DebugLog("SendCmd: %02x,%02x,%02x,%02x,%02x", c[0], c[1], c[2], c[3], c[4]);
    const dace::CmdReport report = dace::BuildCmdReport(c);
    return Retry(
        "SendCmd err=%d", [&](HidHandle& h) { return h.SetFeature(report); }, CommandHandle());
}

int CDrvDace::GetCmd(dace::Command& out) {
    dace::CmdReport report{};
    const int ok = Retry(
        "GetCmd err=%d",
        [&](HidHandle& h) {
            // Prepared anew for every attempt, since a failed one may have left bytes behind, and
            // byte 0 must name the report wanted.
            report.fill(0);
            report[0] = dace::kCmdReportId;
            return h.GetFeature(report);
        },
        CommandHandle());
    if (!ok) return 0;
    std::copy(report.begin() + 1, report.end(), out.begin());
    DebugLog("GetCmd %x %x %x %x %x", out[0], out[1], out[2], out[3], out[4]);
    return 1;
}

int CDrvDace::SendData(const dace::DataBlock& block) {
    const dace::DataReport report = dace::BuildDataReport(dace::DataReportId(m_nVariant), block);
    return Retry(
        "SendData err=%d", [&](HidHandle& h) { return h.SetFeature(report); }, DataHandle());
}

int CDrvDace::GetData(std::array<uint8_t, dace::kAnswerSize>& out) {
    dace::DataReport report{};
    const int ok = Retry(
        "GetData err=%d",
        [&](HidHandle& h) {
            report.fill(0);
            report[0] = dace::DataReportId(m_nVariant);
            return h.GetFeature(report);
        },
        DataHandle());
    if (!ok) return 0;
    // Report bytes 8 to 507 become out[0] to out[499]. On failure out is left as it was.
    std::copy_n(report.begin() + dace::kAnswerOffset, dace::kAnswerSize, out.begin());
    return 1;
}

// Success only means that the command went out; the caller still has to read the answer.
int CDrvDace::Query(const dace::Command& cmd) {
    if (!SendCmd(cmd)) return 0;
    m_clock.SleepMs(m_nReplyDelay);
    return 1;
}

std::optional<std::array<uint8_t, 4>> CDrvDace::GetPsd() {
    dace::Command answer{};
    if (!Query({dace::kGetPsd, 0, 0, 0, 0}) || !GetCmd(answer)) return std::nullopt;
    return std::array<uint8_t, 4>{answer[1], answer[2], answer[3], answer[4]};
}

// Gives the device's number 1 to 3, and 0xFF for a failed transfer as well as for any other
// answer.
int CDrvDace::GetMode() {
    dace::Command answer{};
    if (!Query({dace::kModeCmd, 0, 0, 0, 0}) || !GetCmd(answer)) return 0xFF;
    return answer[1] >= 1 && answer[1] <= 3 ? answer[1] : 0xFF;
}

// A failed read gives 0, the same as an answer of 0.
int CDrvDace::GetDebounce() {
    dace::Command answer{};
    if (!Query({dace::kDebounceCmd, 0, 0, 0, 0}) || !GetCmd(answer)) return 0;
    return answer[1];
}

int CDrvDace::GetProfile(int mode, std::array<uint8_t, dace::kAnswerSize>& out) {
    if (mode < 1 || mode > 3) return 0;
    return Query({dace::ProfileCode(mode), 0, 0, 0, 0}) && GetData(out);
}

int CDrvDace::GetLOD(int mode, std::array<uint8_t, dace::kAnswerSize>& out) {
    if (mode < 1 || mode > 2) return 0;
    return Query({dace::LodCode(mode), 0, 0, 0, 0}) && GetData(out);
}

// Takes a mode index from 0, unlike the other calls, which number modes from 1: SetMode(0) sends
// 1.
int CDrvDace::SetMode(int mode, int, int) {
    return SendCmd({dace::kModeCmd, uint8_t(mode + 1), 0, 0, 0});
}

int CDrvDace::SetDebounce(int value) {
    return SendCmd({dace::kDebounceCmd, uint8_t(value), 0, 0, 0});
}

int CDrvDace::SetLOD2(int code, int angleSnapping) {
    return SendCmd({dace::kSetLOD2, uint8_t(code), uint8_t(angleSnapping), 0, 0});
}

int CDrvDace::SetProfile(int mode, std::span<const uint8_t> general) {
    const auto block = dace::ProfileBlock(mode, general, m_nVariant);
    return block ? SendData(*block) : 0;
}

int CDrvDace::SetLOD(int mode, std::span<const uint8_t, dace::kLodBlockSize> lod) {
    const auto block = dace::LodBlock(mode, lod);
    return block ? SendData(*block) : 0;
}

int CDrvDace::SetMatrix(int mode, std::span<const uint8_t, dace::kMatrixBytes> matrix) {
    const auto block = dace::MatrixBlock(mode, matrix);
    if (!block) return 0;
    DebugLog("SetMatrix[Pro%d]:", mode);
    LogHexDump(matrix.data(), matrix.size(), 16, "");
    return SendData(*block);
}

int CDrvDace::SetMacro(int bufferIndex, std::span<const uint8_t, dace::kMacroBytes> macro) {
    const auto block = dace::MacroBlock(bufferIndex, macro);
    if (!block) {
        DebugLog("SetMacro: parameter err");
        return 0;
    }
    DebugLog("SetMacro Buffer[%d]:", bufferIndex);
    LogHexDump(macro.data(), 64, 16, "");
    return SendData(*block);
}

int CDrvDace::SetGunData(std::span<const uint8_t, dace::kGunTableBytes> table, uint8_t gameValue) {
    return SendData(dace::GunDataBlock(table, gameValue));
}

void CDrvDace::ServiceThread() {
    DebugLog("ServiceThread Start");
    std::unique_lock lock(m_mutex);
    while (!m_bStop) {
        m_changed.wait(lock, [&] { return m_bStop || m_hNotify; });
        if (m_bStop) break;
        // This copy keeps the handle valid while the read runs unlocked, so ClearHandle and Stop
        // can take the mutex and cancel the read.
        const std::shared_ptr<HidHandle> notify = m_hNotify;
        lock.unlock();

        // Cleared on every pass, so a short read leaves zeros and not bytes of the previous event.
        std::array<uint8_t, 10> buffer{};
        buffer[0] = dace::kEventReportId;
        const ReadResult r = notify->ReadInput(std::span(buffer).first(dace::kEventReportSize));
        lock.lock();
        if (r.status == ReadStatus::Cancelled) {
            DebugLog("hObject[1] is signal");
            continue;
        }
        if (r.status != ReadStatus::Ok) {
            // The device went away: idle until the handles change.
            DebugLog("GetLastError=%d\n", notify->LastError());
            // Waiting for a handle other than the failed one keeps the loop from spinning on a
            // read that fails at once.
            m_changed.wait(lock, [&] { return m_bStop || m_hNotify != notify; });
            continue;
        }
        DebugLog("Buffer= %x %x %x %x, NumberOfBytesRead=%d", buffer[0], buffer[1], buffer[2],
                 buffer[3], int(r.length));
        if (m_owner) {
            // The owner is copied and called unlocked, so it may use methods that take the mutex,
            // and a Start meanwhile can replace m_owner. Without an owner the event is dropped.
            const DeviceEventSink owner = m_owner;
            const uint32_t packed =
                dace::PackEventReport(std::span(buffer).first(dace::kEventReportSize), m_nVariant);
            lock.unlock();
            owner(packed);
            lock.lock();
        }
    }
    DebugLog("Thread exit!\n");
}
