// The simulator as the program sees it: announced in a runtime folder, found and opened
// through the HID port, answering over its socket, with faults, transcript and hot-plug.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "config/IniFile.h"
#include "config/SensorCfg.h"
#include "device/hid/HidPort.h"
#include "device/hid/HidrawBackend.h"
#include "device/hid/Hotplug.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimCfgIdentity.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimDirectory.h"
#include "device/sim/SimLocalBackend.h"
#include "device/sim/SimModels.h"
#include "device/sim/SimMouseModel.h"
#include "device/sim/SimServer.h"
#include "support/TestSupport.h"

namespace {

// Of the four numbers a filter receives, only the last, the feature report length, is looked at.
// The wanted length is captured by value, so the filter may outlive this call.
HidFilter FeatureOf(int length) {
    return [length](int, int, int, int feature) { return feature == length; };
}

// One simulated mouse in its own temporary folder, and a port that looks only there, so neither
// real devices nor other simulators show up. Members are destroyed in reverse order: the port and
// the server go before the device and the folder they use.
struct Hosted {
    test::TempDir dir;
    std::shared_ptr<SimDevice> device =
        std::make_shared<SimDevice>(std::make_unique<SimMouseModel>());
    std::unique_ptr<SimServer> server;
    HidPort port;

    // With start false nothing is announced yet, which lets a test set up a watcher first and call
    // Start() later.
    explicit Hosted(bool start = true) {
        port.AddBackend(std::make_shared<SimBackend>(dir.path()));
        if (start) Start();
    }
    // A separate void method because ASSERT_TRUE returns from the function it stands in, which a
    // constructor does not allow. A failed start is recorded, but the test that called it goes on.
    void Start() {
        server = std::make_unique<SimServer>(device, dir.path(), "mouse1");
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
    }
    std::string Control(const std::string& line) {
        // A missing reply becomes a text that equals no expected answer, so the comparison fails
        // readably where reading an empty optional would be undefined.
        return SimControl(dir.path(), "mouse1", line).value_or("no answer");
    }
};

// ---- the device itself -------------------------------------------------------------------

TEST(SimDevice, TranscriptHasOneLinePerTransfer) {
    // This clock moves only through Advance, so the times in the transcript are exact: 12, then 12
    // + 20 = 32 for everything after it.
    ManualClock clock;
    SimDevice device(std::make_unique<SimMouseModel>(), clock);
    clock.Advance(12);
    device.SetFeature(0, std::vector<uint8_t>{5, 2, 0, 0, 0, 0});
    clock.Advance(20);
    // The buffer goes in with zeros after the report id, but the transcript shows 05 02 01: a GET
    // is logged with the answer, not with what the caller passed.
    device.GetFeature(0, std::vector<uint8_t>{5, 0, 0, 0, 0, 0});
    // The fault covers one transfer only. The SET after it is still logged, with "fail" at its
    // end.
    device.SetFaults({.failNext = 1});
    device.SetFeature(0, std::vector<uint8_t>{5, 1, 0, 0, 0, 0});
    std::string reply;
    ASSERT_TRUE(device.Control("press dpi 1", reply)) << reply;
    EXPECT_EQ(device.Transcript(), (std::vector<std::string>{
                                       "T+12 cmd SET 05 02 00 00 00 00",
                                       "T+32 cmd GET 05 02 01 00 00 00",
                                       "T+32 cmd SET 05 01 00 00 00 00 fail",
                                       "T+32 event IN 07 01 02 00 00 00 00 00",
                                   }));
}

TEST(SimDevice, ControlCommandsAndTheirErrors) {
    // All rows run in order on this one device, so the faults set by earlier rows are still there
    // when the later ones and the final checks run.
    SimDevice device(std::make_unique<SimMouseModel>());
    const std::pair<const char*, bool> rows[] = {
        {"fail 2", true},         {"fail", true},           {"fail x", false},
        {"late 300 2", true},     {"late", false},          {"disconnect", true},
        {"set sensor=5", true},   {"set sensor=99", false}, {"set bogus=1", false},
        {"set psd=1234", false},  {"press dpi 9", false},   {"press nothing 1", false},
        {"input 07 01 02", true}, {"input zz", false},      {"", false},
        {"frobnicate", false},
    };
    for (const auto& [line, ok] : rows) {
        std::string reply;
        EXPECT_EQ(device.Control(line, reply), ok) << line << ": " << reply;
    }
    // The bare "late" that followed "late 300 2" was refused and must not have touched the delay.
    // The disconnect is still pending because no transfer has used it up.
    EXPECT_EQ(device.Faults().lateMs, 300);
    EXPECT_TRUE(device.Faults().disconnectNext);
}

// The identity settings read the same in every model.
TEST(SimDevice, IdentitySettingsAreTheSameForEveryKind) {
    // An id is exactly four hex digits in either case. Three or five digits, other letters and a
    // 0x prefix are refused.
    const std::pair<const char*, bool> rows[] = {
        {"vid=258a", true},         {"pid=00FF", true},   {"vid=258", false},
        {"vid=0x258a", false},      {"pid=12345", false}, {"vid=zzzz", false},
        {"product=Any name", true},
    };
    for (const char* kind : {"mouse", "keyboard", "keyboard-b", "pad"}) {
        for (const auto& [setting, ok] : rows) {
            // A new model for each row, so a value accepted earlier cannot make a later check
            // pass.
            auto model = MakeSimModel(kind);
            ASSERT_NE(model, nullptr) << kind;
            const std::string text(setting);
            const size_t eq = text.find('=');
            std::string error;
            EXPECT_EQ(model->Set(text.substr(0, eq), text.substr(eq + 1), error), ok)
                << kind << " " << setting << ": " << error;
            if (text == "vid=258a") EXPECT_EQ(model->VendorId(), 0x258A) << kind;
            if (text == "pid=00FF") EXPECT_EQ(model->ProductId(), 0x00FF) << kind;
            if (text.rfind("product=", 0) == 0) EXPECT_EQ(model->Product(), "Any name") << kind;
        }
    }
}

TEST(SimDevice, MouseKeepsEveryDataReportAndItsSettings) {
    SimMouseModel mouse;
    // A data report is 520 bytes long: an eight-byte header whose first byte is the report id,
    // then the payload from byte 8 on.
    std::vector<uint8_t> report(520, 0);
    report[0] = 4;
    report[1] = 0x12;  // key matrix of mode 1
    report[3] = 0x50;
    report[8] = 0xAA;
    EXPECT_TRUE(mouse.SetFeature(SimMouseModel::kDataInterface, report));
    report[1] = 0x30;  // macro buffer 7
    report[2] = 2;
    report[3] = 0;
    report[8] = 7;
    EXPECT_TRUE(mouse.SetFeature(SimMouseModel::kDataInterface, report));
    // The matrix report is kept under its header bytes 1, 2 and 3 in hex: 0x12, 0x00, 0x50 give
    // "12/00/50". The macro report has a key of its own, so the second write did not replace the
    // first.
    EXPECT_EQ(mouse.DataReport("12/00/50")[8], 0xAA);
    EXPECT_EQ(mouse.DataReport("macro/7")[8], 7);
    EXPECT_NE(mouse.DumpState().find("data 12/00/50="), std::string::npos);
    // Wrong ids and lengths are stalled.
    report[0] = 6;
    // Three separate refusals: a wrong report id on the data interface, a command of two bytes
    // where six are expected, and an interface number the mouse does not have.
    EXPECT_FALSE(mouse.SetFeature(SimMouseModel::kDataInterface, report));
    EXPECT_FALSE(mouse.SetFeature(SimMouseModel::kCmdInterface, std::vector<uint8_t>{5, 1}));
    EXPECT_FALSE(mouse.SetFeature(7, std::vector<uint8_t>{5, 1, 0, 0, 0, 0}));
}

TEST(SimDevice, SetProfileChangesTheGeneralBlockThatIsReadBack) {
    SimMouseModel mouse;
    std::vector<uint8_t> report(520, 0);
    report[0] = 4;
    report[1] = 0x21;
    report[3] = 123;
    // Each payload byte holds its own index, so a block shifted by even one byte would show up in
    // the checks below.
    for (size_t i = 0; i < 140; ++i) report[8 + i] = uint8_t(i);
    EXPECT_TRUE(mouse.SetFeature(SimMouseModel::kDataInterface, report));
    EXPECT_TRUE(
        mouse.SetFeature(SimMouseModel::kCmdInterface, std::vector<uint8_t>{5, 0x21, 0, 0, 0, 0}));
    std::vector<uint8_t> answer(520, 0);
    answer[0] = 4;
    // Reading takes two steps: the command 05 21 sent before this chooses the block, then a GET
    // with report id 4 on the data interface fetches it.
    EXPECT_TRUE(mouse.GetFeature(SimMouseModel::kDataInterface, answer));
    EXPECT_EQ(answer[1], 0x21);
    EXPECT_EQ(answer[8 + 139], 139);
    // GeneralBlock leaves out the header, so index 45 here is byte 53 of the report.
    EXPECT_EQ(mouse.GeneralBlock(2)[45], 45);
}

// ---- over the socket -----------------------------------------------------------------------

TEST(SimSocket, TheProgramFindsTheDeviceLikeARealOne) {
    Hosted sim;
    const auto interfaces = sim.port.Enumerate();
    // One simulated mouse appears as three interfaces in a fixed order: commands, data with
    // 520-byte feature reports, and events with 8-byte input reports.
    ASSERT_EQ(interfaces.size(), 3u);
    EXPECT_EQ(interfaces[0].backend, "sim");
    EXPECT_EQ(interfaces[0].product, "Vorlyn Gaming Mouse");
    EXPECT_EQ(interfaces[1].lengths, (HidReportLengths{0, 0, 520}));
    EXPECT_EQ(interfaces[2].lengths, (HidReportLengths{8, 0, 0}));

    uint32_t candidates = 0;
    // The id text is written in another case here than in the calls below, and both forms must
    // match the same device.
    auto cmd =
        sim.port.OpenHidDevice(0xFF00, 1, "vid_258A&pid_1007", FeatureOf(6), 0, 0, 0, &candidates);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(candidates, 1u);  // stops at the first accepted one
    // Each of these three calls differs from the accepted one in a single point: the product id,
    // the second usage number, then the feature length asked for by the filter.
    EXPECT_FALSE(sim.port.OpenHidDevice(0xFF00, 1, "VID_258a&PID_1008", FeatureOf(6), 0, 0, 0));
    EXPECT_FALSE(sim.port.OpenHidDevice(0xFF00, 2, "VID_258a&PID_1007", FeatureOf(6), 0, 0, 0));
    EXPECT_FALSE(
        sim.port.OpenHidDevice(0xFF00, 1, "VID_258a&PID_1007", FeatureOf(7), 0, 0, 0, &candidates));
    // The count is set even when nothing is opened. No interface has a feature length of 7, so the
    // search went through all three.
    EXPECT_EQ(candidates, 3u);

    // A query is a SET that names it followed by a GET that fetches the result. Here query 1
    // returns its own number and the four bytes of the access code.
    EXPECT_TRUE(cmd->SetFeature(std::vector<uint8_t>{5, 1, 0, 0, 0, 0}));
    std::vector<uint8_t> answer{5, 0, 0, 0, 0, 0};
    EXPECT_TRUE(cmd->GetFeature(answer));
    EXPECT_EQ(answer, (std::vector<uint8_t>{5, 1, 0x11, 0x22, 0x33, 0x44}));
    // A stalled transfer fails with an error code, the connection stays usable.
    EXPECT_FALSE(cmd->SetFeature(std::vector<uint8_t>{5, 1}));
    EXPECT_NE(cmd->LastError(), 0);
    EXPECT_TRUE(cmd->SetFeature(std::vector<uint8_t>{5, 2, 0, 0, 0, 0}));
}

TEST(SimSocket, LateAnswersTimeOutAndAreNotTakenForTheNextOne) {
    Hosted sim;
    auto cmd = sim.port.OpenHidDevice(0xFF00, 1, "VID_258a&PID_1007", FeatureOf(6), 0, 0, 0);
    ASSERT_TRUE(cmd);
    // Delays one answer by 800 ms, longer than the client waits, so the SET below gives up while
    // its answer is still on the way.
    ASSERT_EQ(sim.Control("late 800 1"), "ok\n");
    EXPECT_TRUE(cmd->SetFeature(std::vector<uint8_t>{5, 1, 0, 0, 0, 0}) == false);
    EXPECT_EQ(cmd->LastError(), ETIMEDOUT);
    ASSERT_TRUE(
        cmd->SetFeature(std::vector<uint8_t>{5, 2, 0, 0, 0, 0}));  // waits past the stale OK
    std::vector<uint8_t> answer{5, 0, 0, 0, 0, 0};
    ASSERT_TRUE(cmd->GetFeature(answer));
    EXPECT_EQ(answer[1], 2);  // the mode query's answer, not the access code's
}

TEST(SimSocket, InputReportsAndCancellableReads) {
    Hosted sim;
    auto event = sim.port.OpenHidDevice(
        0xFF00, 1, "VID_258a&PID_1007", [](int, int in, int, int) { return in == 8; }, 0,
        kHidAccessReadWrite, kHidFlagOverlapped);
    ASSERT_TRUE(event);
    // The cancel is remembered although no read is running, and it ends just one read: the next
    // one gets a report again.
    event->CancelRead();
    std::array<uint8_t, 8> buffer{7};
    EXPECT_EQ(event->ReadInput(buffer).status,
              ReadStatus::Cancelled);  // a cancel before the read ends it

    // ReadInput blocks, so the press comes from a second thread. It may happen before or after the
    // read begins, and the report must arrive in both cases.
    std::thread press([&] { sim.Control("press dpi 2"); });
    const ReadResult r = event->ReadInput(buffer);
    press.join();
    EXPECT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(r.length, 8u);
    EXPECT_EQ(buffer, (std::array<uint8_t, 8>{7, 1, 3, 0, 0, 0, 0, 0}));

    // This cancel may also land on either side of the start of the read. Both orders end as
    // Cancelled, so the test does not depend on timing.
    std::thread cancel([&] { event->CancelRead(); });
    EXPECT_EQ(event->ReadInput(buffer).status, ReadStatus::Cancelled);  // a pending read ends too
    cancel.join();
}

TEST(SimSocket, UnplugEndsTheHandlesAndThePlugBringsTheDeviceBack) {
    Hosted sim;
    auto cmd = sim.port.OpenHidDevice(0xFF00, 1, "VID_258a&PID_1007", FeatureOf(6), 0, 0, 0);
    auto event = sim.port.OpenHidDevice(
        0xFF00, 1, "VID_258a&PID_1007", [](int, int in, int, int) { return in == 8; }, 0, 0, 0);
    ASSERT_TRUE(cmd && event);
    std::array<uint8_t, 8> buffer{7};
    // Unplugging has to come from another thread while this one waits for input. The read must end
    // as Gone, which callers can tell from Cancelled.
    std::thread unplug([&] { sim.Control("unplug"); });
    EXPECT_EQ(event->ReadInput(buffer).status, ReadStatus::Gone);
    unplug.join();
    EXPECT_TRUE(sim.port.Enumerate().empty());
    EXPECT_FALSE(cmd->SetFeature(std::vector<uint8_t>{5, 1, 0, 0, 0, 0}));
    // The command handle was idle during the unplug, so it learns of it with its next transfer,
    // which fails with ENODEV and not with a timeout.
    EXPECT_EQ(cmd->LastError(), ENODEV);
    // The control channel stays open while the device is unplugged, otherwise nothing could plug
    // it in again.
    EXPECT_EQ(sim.Control("plug"), "ok\n");
    EXPECT_EQ(sim.port.Enumerate().size(), 3u);
}

TEST(SimSocket, DisconnectInTheMiddleOfATransfer) {
    Hosted sim;
    auto cmd = sim.port.OpenHidDevice(0xFF00, 1, "VID_258a&PID_1007", FeatureOf(6), 0, 0, 0);
    ASSERT_TRUE(cmd);
    // This only arms the fault. The device goes away during the next transfer, which is why
    // "status" is asked after the SET.
    ASSERT_EQ(sim.Control("disconnect"), "ok\n");
    EXPECT_FALSE(cmd->SetFeature(std::vector<uint8_t>{5, 1, 0, 0, 0, 0}));
    EXPECT_EQ(sim.Control("status"), "unplugged\nok\n");
    // The interrupted transfer still gets its transcript line, marked "disconnect" where a refused
    // one is marked "fail".
    EXPECT_NE(sim.Control("transcript").find("cmd SET 05 01 00 00 00 00 disconnect"),
              std::string::npos);
}

TEST(SimSocket, AnnouncementsOfDeadHostsAndGarbageAreIgnored) {
    test::TempDir dir;
    // No process can have this id on Linux, so the announcement counts as left over from a host
    // that is gone.
    dir.Write("ghost.dev", "pid-of-host=999999999\nvid=258a\npid=1007\ninterface=0 cmd 06 00 ff\n");
    dir.Write("junk.dev", "this is not an announcement");
    // A number past the range of process ids would wrap to this very process.
    dir.Write("wrapped.dev", "pid-of-host=" + std::to_string((1LL << 32) + getpid()) +
                                 "\nvid=258a\npid=1007\ninterface=0 cmd 06 00 ff\n");
    // The host is alive, but "zz" is no hex byte. One unreadable interface line drops the whole
    // announcement.
    dir.Write("bad.dev", "pid-of-host=" + std::to_string(getpid()) +
                             "\nvid=258a\npid=1007\ninterface=0 cmd zz\n");
    dir.Write("good.dev", "pid-of-host=" + std::to_string(getpid()) +
                              "\nvid=258a\npid=1007\nproduct=P\ninterface=0 cmd 06 00 ff 09 01 a1 "
                              "01 75 08 95 05 b1 02 c0\n");
    const auto list = ReadAnnouncements(dir.path());
    // Exactly one of the five files may survive. Those that name a live host use this process's
    // own id, which certainly exists during the test.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "good");
    SimBackend backend(dir.path());
    const auto interfaces = backend.Enumerate();
    ASSERT_EQ(interfaces.size(), 1u);
    EXPECT_EQ(interfaces[0].lengths.feature, 6);  // no report ids: one byte is still counted
    int error = 0;
    // An announcement is enough to be listed, but opening needs a host that answers, so callers
    // must expect a listed interface to fail here.
    EXPECT_FALSE(backend.Open(interfaces[0], &error));  // nobody listens on its socket
}

TEST(SimSocket, RuntimeFolderComesFromTheEnvironment) {
    // The simulator's own variable names the folder itself, and a closing slash is added because
    // callers append file names to the result.
    setenv("VORLYN_SIM_DIR", "/tmp/some-sim", 1);
    EXPECT_EQ(SimRuntimeDir(), "/tmp/some-sim/");
    // Has to be removed first, as the following checks are about the fallback to XDG_RUNTIME_DIR,
    // where a subfolder is used.
    unsetenv("VORLYN_SIM_DIR");
    test::TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    EXPECT_EQ(SimRuntimeDir(), runtime.path() + "vorlyn-sim/");
    // A runtime folder others may use is not used (their announcements would pose as devices).
    chmod(runtime.path().c_str(), 0777);
    std::string problem;
    // An empty path means that there is no usable folder, and the reason goes to the optional out
    // parameter.
    EXPECT_EQ(SimRuntimeDir(&problem), "");
    EXPECT_NE(problem.find("other users may use it"), std::string::npos) << problem;
    unsetenv("XDG_RUNTIME_DIR");
}

TEST(SimSocket, TheServerRefusesAFolderOthersMayWriteTo) {
    test::TempDir dir;
    // Full access for everybody, set explicitly because the mode given at creation is narrowed by
    // the umask and chmod is not.
    chmod(dir.path().c_str(), 0777);
    SimServer server(std::make_shared<SimDevice>(MakeSimModel("mouse")), dir.path(), "m");
    std::string error;
    EXPECT_FALSE(server.Start(error));
    EXPECT_NE(error.find("not safe: other users may write to it"), std::string::npos) << error;
}

// ---- hot-plug ----------------------------------------------------------------------------

class EventLog {
public:
    // Called by the monitor, possibly on another thread than the waiting test, so the list is
    // changed only under the lock.
    void Add(const HotplugEvent& e) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(e);
        m_changed.notify_all();
    }
    // The count is the total since the start, not the number of new events. After five seconds it
    // returns what there is, so callers must check the size. The result is a copy and stays valid
    // while more events arrive.
    std::vector<HotplugEvent> WaitFor(size_t count) {
        std::unique_lock lock(m_mutex);
        // The condition is tested before sleeping and after each wake-up, so events that came
        // earlier and spurious wake-ups are both handled.
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_events.size() >= count; });
        return m_events;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<HotplugEvent> m_events;
};

TEST(SimHotplug, PlugAndUnplugArriveAsEvents) {
    // Not started yet: the monitor must be watching before the announcement appears, so that the
    // arrival is seen as a change.
    Hosted sim(false);
    // Shared with the callback, which holds its own reference, so the log exists for as long as
    // the monitor can call it.
    auto log = std::make_shared<EventLog>();
    HotplugMonitor monitor([log](const HotplugEvent& e) { log->Add(e); }, sim.dir.path(), false);
    ASSERT_TRUE(monitor.Active());
    sim.Start();
    // Each change is awaited: a device that comes and goes before the monitor reads its
    // announcement is never reported, neither arriving nor leaving.
    ASSERT_EQ(log->WaitFor(1).size(), 1u);
    EXPECT_EQ(sim.Control("unplug"), "ok\n");
    ASSERT_EQ(log->WaitFor(2).size(), 2u);
    EXPECT_EQ(sim.Control("plug"), "ok\n");
    const auto events = log->WaitFor(3);
    ASSERT_EQ(events.size(), 3u);
    // The path of an event is the host's socket, named after the announced device, and not a
    // device node.
    const std::string socket = sim.dir.path() + "mouse1.sock";
    EXPECT_EQ(events[0].kind, HotplugEvent::Kind::Arrival);
    EXPECT_EQ(events[0].name, "USB#VID_258a&PID_1007");
    EXPECT_EQ(events[0].path, socket);
    EXPECT_EQ(events[0].backend, "sim");
    EXPECT_EQ(events[1].kind, HotplugEvent::Kind::Removal);
    EXPECT_EQ(events[1].name, "USB#VID_258a&PID_1007");
    EXPECT_EQ(events[2].kind, HotplugEvent::Kind::Arrival);
}

// ---- real devices ------------------------------------------------------------------------

TEST(Hidraw, EnumeratesWhateverThisMachineHas) {
    // Build machines usually have no HID devices, or none readable; either way the listing
    // must work and name hidraw nodes only.
    HidrawBackend backend;
    // With no devices the loop runs zero times and passes. The rfind from position 0 is a prefix
    // test.
    for (const HidInterfaceInfo& i : backend.Enumerate()) {
        EXPECT_EQ(i.backend, "hidraw");
        EXPECT_EQ(i.path.rfind("/dev/hidraw", 0), 0u) << i.path;
    }
    // A node that does not exist gives an empty descriptor and no exception.
    EXPECT_TRUE(ReadHidrawDescriptor("/dev/hidraw-none").empty());
}

// ---- the in-process backend ------------------------------------------------------------------

TEST(SimLocal, UnplugWakesPendingReads) {
    // Here the device is reached without socket, announcement or folder. Plug returns the index
    // that Unplug needs later.
    auto backend = std::make_shared<SimLocalBackend>();
    const size_t index =
        backend->Plug(std::make_shared<SimDevice>(std::make_unique<SimMouseModel>()));
    HidPort port({backend});
    auto event = port.OpenHidDevice(
        0xFF00, 1, "VID_258a&PID_1007", [](int, int in, int, int) { return in == 8; }, 0, 0, 0);
    ASSERT_TRUE(event);
    std::array<uint8_t, 8> buffer{7};
    // The same rule as over the socket: whether the unplug comes before or during the read, the
    // read must end as Gone and not hang.
    std::thread unplug([&] { backend->Unplug(index); });
    EXPECT_EQ(event->ReadInput(buffer).status, ReadStatus::Gone);
    unplug.join();
    EXPECT_TRUE(port.Enumerate().empty());
}

}  // namespace

namespace {

// The simulated mouse takes its identity from a product's cfg.ini.
TEST(SimCfgIdentity, SettingsFollowTheProductConfiguration) {
    struct Case {
        const char* name;
        std::string ms;
        // No value means that the configuration was refused, with the reason in error. An empty
        // list is a success: the file says nothing about the mouse.
        std::optional<std::vector<std::string>> settings;
        std::string error;
    };
    // The file holds decimal numbers and the settings are hex: 9610 is 258A, 4162 is 1042, 4103 is
    // 1007. The access code is in hex already and its four parts are only joined. The refused
    // sensor 4660 is reported as 1234, also in hex.
    const Case cases[] = {
        {"shipped form", "VID=9610\nPID=4162\nSensor=13193\n",
         std::vector<std::string>{"vid=258A", "pid=1042", "sensor=15"}, ""},
        {"with access code", "VID=9610\nPID=4103\nPSD=11,22,33,4A\nSensor=12368\n",
         std::vector<std::string>{"vid=258A", "pid=1007", "psd=1122334A", "sensor=2"}, ""},
        {"nothing said", "Pop=1\n", std::vector<std::string>{}, ""},
        {"short access code", "PSD=11,22,33\n", std::nullopt, "[MS] PSD is not four"},
        {"sensor no mouse reports", "Sensor=4660\n", std::nullopt, "[MS] Sensor 1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto settings =
            SimMouseSettingsFromCfg(IniFile::FromText("[OPT]\nDebug=0\n[MS]\n" + c.ms), error);
        EXPECT_EQ(settings, c.settings);
        // Only the beginning of the message is compared, so the rest of its wording may change.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    std::string error;
    // Loading a missing file does not fail by itself. The loaded object carries that state, and it
    // is reported here.
    EXPECT_FALSE(SimMouseSettingsFromCfg(IniFile::Load("/nonexistent/cfg.ini"), error));
    EXPECT_EQ(error, "no such file");
    // Every sensor number the table knows maps back to its id.
    for (uint32_t number = 0; number < 64; ++number)
        if (const uint32_t id = GetSenosr(number)) EXPECT_EQ(SensorNumberOf(id), number) << id;
}

}  // namespace
