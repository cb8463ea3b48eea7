// The window and the discovery of its devices: the window is up and painted while the mouse
// answers (late, on the system clock), takes the outcomes over in order on its own thread,
// calls a discovery off when the mouse leaves or the window closes, runs an Apply pressed
// meanwhile after it, and shows the messages a discovery brings once.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "WindowFixture.h"
#include "device/HidDev.h"
#include "text/Catalogue.h"

namespace {

using B = CVorlynDlg::Button;

class Discovery : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        gVar.nSuwnd = 1;
        gVar.rcDevStatusBtn = Rect{600, 40, 720, 60};  // the status button shows its caption
    }

    // A mouse on the system clock whose next `count` answers come `lateMs` late.
    void PlugLateMouse(int lateMs, int count, SimMouseConfig config = ProductMouse()) {
        if (!m_deviceClock) UseRealClock();
        PlugMouse(config);
        m_device->SetFaults({.lateMs = lateMs, .lateCount = count});
    }

    std::string StatusCaption() { return Dlg().ButtonAt(B::DevStatus).Caption(); }
};

TEST_F(Discovery, WindowPaintsFirstAndTakesTheOutcomesOverInOrder) {
    SimMouseConfig config = ProductMouse();
    config.mode = 2;
    config.dpiLevel = 3;
    PlugLateMouse(100, 100, config);
    ASSERT_TRUE(StartWindowSearching());
    QSignalSpy painted(&Dlg(), &CVorlynDlg::firstPainted);
    QSignalSpy discovered(&Dlg(), &CVorlynDlg::discovered);
    // Shown as searched for, not yet open, and painted before the mouse has answered.
    EXPECT_TRUE(Dlg().Discovering(CVorlynDlg::kDevMouse));
    EXPECT_FALSE(Dlg().MouseOpen());
    EXPECT_EQ(StatusCaption(), Tc("tc_msg_searching"));
    EXPECT_TRUE(Dlg().ButtonAt(B::DevStatus).GetCheck());
    QTRY_COMPARE_WITH_TIMEOUT(painted.count(), 1, 5000);
    EXPECT_TRUE(discovered.isEmpty()) << "the window waited for the mouse before painting";

    QTRY_COMPARE_WITH_TIMEOUT(discovered.count(), 1, 15000);
    EXPECT_EQ(discovered[0][0].toInt(), int(CVorlynDlg::kDevMouse));
    EXPECT_EQ(discovered[0][1].toInt(), 1);
    EXPECT_TRUE(Dlg().MouseOpen());
    EXPECT_EQ(StatusCaption(), Tc("tc_msg14"));
    EXPECT_FALSE(Dlg().ButtonAt(B::DevStatus).GetCheck());
    EXPECT_EQ(g_nCurMode, 2);
    EXPECT_EQ(g_nCurDpiLevel[1], 3);
    ASSERT_NE(Dlg().Store().Current(), nullptr);
    EXPECT_EQ(Dlg().Store().Current()->Ms().nMode(), 1);  // the mouse's mode, taken over
    EXPECT_TRUE(Dlg().ButtonAt(B::Mode1).GetCheck());

    // Out and in again in another mode: the second outcome follows the first.
    m_backend->Unplug(m_slot);
    Dlg().OnDeviceRemoval(MouseName());
    EXPECT_EQ(StatusCaption(), Tc("tc_msg13"));
    config.mode = 3;
    PlugLateMouse(20, 100, config);
    Dlg().OnDeviceArrival(MouseName());
    QTRY_COMPARE_WITH_TIMEOUT(discovered.count(), 2, 15000);
    EXPECT_EQ(discovered[1][1].toInt(), 1);
    EXPECT_EQ(g_nCurMode, 3);
    EXPECT_EQ(Dlg().Store().Current()->Ms().nMode(), 2);
    EXPECT_TRUE(Dlg().MouseOpen());
}

TEST_F(Discovery, UnpluggingWhileTheMouseAnswersEndsItCleanly) {
    PlugLateMouse(150, 100);
    ASSERT_TRUE(StartWindowSearching());
    QSignalSpy discovered(&Dlg(), &CVorlynDlg::discovered);
    QTest::qWait(200);  // the discovery is in the middle of its transfers
    ASSERT_TRUE(Dlg().Discovering());
    m_backend->Unplug(m_slot);
    QElapsedTimer clock;
    clock.start();
    Dlg().OnDeviceRemoval(MouseName());
    QTRY_COMPARE_WITH_TIMEOUT(discovered.count(), 1, 5000);
    EXPECT_LT(clock.elapsed(), 1000) << "the remaining tries of the discovery were waited for";
    EXPECT_EQ(discovered[0][1].toInt(), CVorlynDlg::kDiscoveryCalledOff);
    EXPECT_FALSE(Dlg().Discovering());
    EXPECT_FALSE(Dlg().MouseOpen());
    EXPECT_EQ(Dlg().MouseDevice()->Drv()->CommandHandle(), nullptr);
    EXPECT_EQ(StatusCaption(), Tc("tc_msg13"));
    EXPECT_TRUE(m_dialogs.messages.empty());
    EXPECT_TRUE(m_dialogs.boxes.empty());
    EXPECT_FALSE(Dlg().Closing());
    // The mouse comes back: a new series of tries finds it.
    PlugLateMouse(0, 0);
    Dlg().OnDeviceArrival(MouseName());
    QTRY_VERIFY_WITH_TIMEOUT(Dlg().MouseOpen(), 10000);
}

TEST_F(Discovery, ApplyPressedWhileTheMouseAnswersRunsAfterIt) {
    // The discovery's answers are late; the Apply's are on time.
    PlugLateMouse(100, 12);
    ASSERT_TRUE(StartWindowSearching());
    Dlg().show();
    QSignalSpy discovered(&Dlg(), &CVorlynDlg::discovered);
    ASSERT_TRUE(Dlg().Discovering());
    ApplyWorker* worker = Dlg().Workers().Worker(DeviceFamily::Mouse);
    ASSERT_NE(worker, nullptr);
    // Blocks the Apply wrote (data report 4) so far.
    auto blocksWritten = [this] {
        const auto transcript = m_device->Transcript();
        return std::count_if(transcript.begin(), transcript.end(), [](const std::string& line) {
            return line.find(" SET 04 ") != std::string::npos;
        });
    };
    long blocksAtOutcome = -1;
    int runsAtOutcome = -1;
    QObject::connect(&Dlg(), &CVorlynDlg::discovered, [&] {
        blocksAtOutcome = long(blocksWritten());
        runsAtOutcome = worker->Runs();
    });
    QTest::mouseClick(&Dlg().ButtonAt(B::Apply), Qt::LeftButton);
    EXPECT_TRUE(m_dialogs.messages.empty()) << "the Apply did not wait for the mouse";
    QTRY_COMPARE_WITH_TIMEOUT(discovered.count(), 1, 15000);
    EXPECT_EQ(blocksAtOutcome, 0) << "the Apply wrote while the discovery ran";
    EXPECT_EQ(runsAtOutcome, 0);
    QTRY_COMPARE_WITH_TIMEOUT(worker->Runs(), 1, 30000);
    EXPECT_GT(blocksWritten(), 0);
    EXPECT_TRUE(m_dialogs.messages.empty());
}

TEST_F(Discovery, ClosingWhileTheMouseAnswersJoinsWithoutWaitingForIt) {
    PlugLateMouse(150, 100);
    ASSERT_TRUE(StartWindowSearching());
    QTest::qWait(100);
    ASSERT_TRUE(Dlg().Discovering());
    const auto start = std::chrono::steady_clock::now();
    m_dlg.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    QTest::qWait(50);  // an outcome queued for the window must not arrive anywhere
}

struct MessageCase {
    const char* name;
    int autoSwitch;
    uint8_t sensorNumber;
    bool refusePsd;
    bool program;  // a program message (else a warning box)
    std::string text;
    int result;
};

class DiscoveryMessages : public Discovery, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(DiscoveryMessages, ShownOnceByTheWindow) {
    const MessageCase c = GetParam();
    gVar.ms.nAutoSw = c.autoSwitch;
    SimMouseConfig config = ProductMouse();
    config.sensorNumber = c.sensorNumber;
    config.refusePsd = c.refusePsd;
    if (c.refusePsd) gVar.ms.aPsd = config.psd;
    PlugMouse(config);
    ASSERT_TRUE(StartWindowSearching());
    QSignalSpy discovered(&Dlg(), &CVorlynDlg::discovered);
    QTRY_COMPARE_WITH_TIMEOUT(discovered.count(), 1, 10000);
    EXPECT_EQ(discovered[0][1].toInt(), c.result);
    const auto& shown = c.program ? m_dialogs.messages : m_dialogs.boxes;
    const std::string expected = c.program ? c.text : "Warning: " + c.text;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), expected), 1) << c.name;
    EXPECT_FALSE(Dlg().MouseOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Discovery, DiscoveryMessages,
    // Sensor number 2 is the 0x3050, which the product's cfg.ini has no section for.
    ::testing::Values(MessageCase{"unsupported", 1, 2, false, true,
                                  "Sensor 3050 is not supported. This program is set up for "
                                  "sensor 3389, 3327 (cfg.ini): connect a mouse of this product.",
                                  0},
                      MessageCase{"psd", 0, 15, true, false, "Psd Unmatch", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Discovery, AMouseThatCannotBeOpenedIsNamedWithTheReasonAndTheFix) {
    struct Case {
        const char* access;
        const char* reason;
        const char* fix;
        const char* status;
    };
    const Case cases[] = {
        {"denied", "but this user may not open it: Permission denied.",
         "sudo udevadm control --reload-rules", "tc_dev_noaccess"},
        {"busy", "but another program holds it: Device or resource busy.",
         "Close the other configuration program", "tc_dev_inuse"},
    };
    PlugMouse();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.access);
        m_dialogs.messages.clear();
        std::string error;
        ASSERT_TRUE(m_device->Set("access", c.access, error)) << error;
        ASSERT_TRUE(StartWindow());
        EXPECT_FALSE(Dlg().MouseOpen());
        const auto said = std::count_if(
            m_dialogs.messages.begin(), m_dialogs.messages.end(),
            [&](const std::string& m) { return m.find(c.reason) != std::string::npos; });
        ASSERT_EQ(said, 1) << m_dialogs.messages.size() << " messages";
        const std::string& text = *std::find_if(
            m_dialogs.messages.begin(), m_dialogs.messages.end(),
            [&](const std::string& m) { return m.find(c.reason) != std::string::npos; });
        EXPECT_EQ(text.rfind("A device of vendor 258a is connected (", 0), 0u) << text;
        EXPECT_NE(text.find(c.fix), std::string::npos) << text;
        ASSERT_FALSE(Tc(c.status).empty());
        EXPECT_EQ(StatusCaption(), Tc(c.status));
        m_dlg.reset();
    }
}

}  // namespace
