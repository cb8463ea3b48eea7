#include <unistd.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "WindowFixture.h"
#include "device/HidDev.h"
#include "device/keyboard/Companion.h"
#include "device/sim/SimDirectory.h"
#include "device/sim/SimKeyboardModel.h"
#include "text/Catalogue.h"
#include "ui/main/DeviceWatcher.h"
#include "ui/main/NotifyDlg.h"
#include "ui/pages/MsSettingDlg.h"
#include "ui/pages/SysDlg.h"

namespace {

// The first argument lands in the lowest byte: Pack(0x10, 1, 2, 0) gives 0x00020110.
uint32_t Pack(int b0, int b1, int b2, int b3) {
    return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
}

class DeviceEvents : public test::WindowTest {
protected:
    // The mouse is plugged in before the window starts, so it is already open when this returns.
    // DPI notices are switched on last; a test that wants them off clears nPop after this call.
    void Start() {
        PlugMouse();
        ASSERT_TRUE(StartWindow());
        ASSERT_TRUE(Dlg().MouseOpen());
        gVar.ms.nPop = 1;
    }
    ProfileRecord& Current() { return *Dlg().Store().Current(); }
    CNotifyDlg& Notice() { return *Dlg().Notice(); }
};

// Levels 0 and 2 are disabled, leaving 1 and 3 as the first two in use. A report of level 2
// therefore means index 3, which is shown as DPI-4.
TEST_F(DeviceEvents, FirstFormCountsOnlyTheLevelsInUse) {
    Start();
    gVar.nMsFw = 19;
    auto mode = Current().Ms().Mode(0);
    for (size_t i : {0u, 2u}) {
        DpiLevel level = mode.Dpi(i);
        level.disabled = 1;
        mode.SetDpi(i, level);
    }
    Dlg().OnDeviceBehavior(Pack(1, 0x02, 0, 0));
    EXPECT_TRUE(Notice().isVisible());
    EXPECT_EQ(Notice().Title(), "DPI-4");
    EXPECT_EQ(g_nCurDpiLevel[0], 3);
    EXPECT_EQ(Dlg().MouseContainer()->DeviceDpiLevel(), 3);
    const DpiLevel fourth = mode.Dpi(3);
    // The X prefix is expected only when showing both axes is enabled and the sensor is one of
    // these three; otherwise the value is the bare number.
    const bool xy =
        gVar.ms.nShowXY != 0 && (gVar.sensor.nSensor == 0x3360 || gVar.sensor.nSensor == 0x3389 ||
                                 gVar.sensor.nSensor == 0x9800);
    EXPECT_EQ(Notice().Value(), xy ? "X " + std::to_string(fourth.x) : std::to_string(fourth.x));
}

TEST_F(DeviceEvents, FirstFormFollowsTheModeAndTheRateAndIgnoresNonsense) {
    Start();
    gVar.nMsFw = 19;
    // Mode 2 and level 1 count from one and are stored as 1 and 0. The 3 in the top byte becomes
    // the stored rate 0x500.
    Dlg().OnDeviceBehavior(Pack(2, 0x01, 0, 3));
    EXPECT_EQ(Current().Ms().nMode(), 1);
    EXPECT_EQ(Current().Ms().Mode(1).ReportRate(), 0x500);
    EXPECT_EQ(g_nCurDpiLevel[1], 0);
    // A copy rather than a reference, so that a change made by a bad report shows up in the
    // comparison.
    const ProfileRecord before = Current();
    for (uint32_t bad : {Pack(4, 1, 0, 0), Pack(0, 1, 0, 0), Pack(1, 0, 0, 0), Pack(1, 0x10, 0, 0),
                         Pack(1, 0x0F, 0, 0)}) {
        Dlg().OnDeviceBehavior(bad);
        EXPECT_TRUE(Current() == before) << std::hex << bad;
    }
}

// The first form carries the rate code in every report: the DPI notice adds the rate when the
// report changes it (the mouse's rate button), and only then.
TEST_F(DeviceEvents, FirstFormNoticeAddsARateTheReportChanges) {
    Start();
    gVar.nMsFw = 19;
    gVar.ms.nPopByte1 = 0;
    struct Case {
        int rateCode;
        const char* modeLine;  // the notice's last line
    };
    {
        std::lock_guard lock(Dlg().ProfileLock());
        Current().Ms().Mode(0).SetReportRate(0x500);
    }
    for (const Case c :
         {Case{3, ""}, Case{4, "1000 Hz"}, Case{4, ""}, Case{0, ""}, Case{1, "125 Hz"}}) {
        SCOPED_TRACE(c.rateCode);
        Notice().hide();
        Dlg().OnDeviceBehavior(Pack(1, 0x01, 0, c.rateCode));
        EXPECT_TRUE(Notice().isVisible());
        EXPECT_EQ(Notice().Title(), "DPI-1");
        EXPECT_EQ(Notice().ModeLine(), c.modeLine);
    }
    EXPECT_EQ(Current().Ms().Mode(0).ReportRate(), 0x125);
    // With the mode line shown, the rate follows it.
    gVar.ms.nPopByte1 = 1;
    Dlg().OnDeviceBehavior(Pack(1, 0x01, 0, 2));
    const std::string modeLine = Tc("tc_chiji17");  // mode 1 of this firmware
    EXPECT_EQ(Notice().ModeLine(), modeLine.empty() ? "250 Hz" : modeLine + "  250 Hz");
}

TEST_F(DeviceEvents, NoticeSettingOffHidesDpiNoticesOnly) {
    Start();
    gVar.nMsFw = 20;  // second report form
    gVar.ms.nPop = 0;
    // In this form the first byte selects the kind of report: 0x10 for a DPI level, 0x20 for a
    // rate. Level 2 of mode 1 is still recorded as index 1 although no notice appears.
    Dlg().OnDeviceBehavior(Pack(0x10, 1, 2, 0));
    EXPECT_FALSE(Notice().isVisible());
    EXPECT_EQ(g_nCurDpiLevel[0], 1);
    Dlg().OnDeviceBehavior(Pack(0x20, 1, 4, 0));
    EXPECT_TRUE(Notice().isVisible());
    EXPECT_EQ(Notice().Value(), "1000 Hz");
    EXPECT_EQ(Current().Ms().Mode(0).ReportRate(), 0x1000);
    EXPECT_EQ(Dlg().MouseContainer()->SysPage()->Slider(CSysDlg::kRate)->GetValue(), 0x1000);
}

TEST_F(DeviceEvents, SecondFormRejectsAThirdMode) {
    Start();
    gVar.nMsFw = 20;
    const ProfileRecord before = Current();
    // Mode 3 is accepted by the first form's range but not by this one, and the whole report is
    // dropped.
    Dlg().OnDeviceBehavior(Pack(0x10, 3, 1, 0));
    EXPECT_TRUE(Current() == before);
    EXPECT_FALSE(Notice().isVisible());
    Dlg().OnDeviceBehavior(Pack(0x20, 2, 9, 0));  // wrong rate value
    EXPECT_TRUE(Notice().Value().empty());
    EXPECT_EQ(Current().Ms().nMode(), 1);  // the mode follows even then
}

TEST_F(DeviceEvents, NoticeFadesOutByItself) {
    Start();
    // A short display time lets the fade finish well within the two seconds allowed below.
    Notice().SetDisplayTime(20);
    Notice().ShowNotice("DPI-1", "", "800", "");
    EXPECT_EQ(Notice().Alpha(), 200);
    QTRY_VERIFY_WITH_TIMEOUT(!Notice().isVisible(), 2000);
    EXPECT_LE(Notice().Alpha(), 10);
    // A new notice starts over at full alpha.
    Notice().ShowNotice("DPI-2", "", "1600", "");
    EXPECT_TRUE(Notice().isVisible());
    EXPECT_EQ(Notice().Alpha(), 200);
    EXPECT_FALSE(Notice().Fading());
}

TEST_F(DeviceEvents, ReportFromTheMouseReachesTheWindow) {
    Start();
    gVar.nMsFw = 19;
    std::string reply;
    // The press goes through the simulated device instead of a direct handler call, so the notice
    // appears only once the event loop has run.
    ASSERT_TRUE(m_device->Control("press dpi 2", reply)) << reply;
    // Level 2 (0-based) is the third level in use.
    QTRY_VERIFY_WITH_TIMEOUT(Notice().isVisible(), 3000);
    EXPECT_EQ(Notice().Title(), "DPI-3");
    EXPECT_EQ(g_nCurDpiLevel[0], 2);
}

struct RemovalCase {
    int trayIcon;
    int exitOnPlugOut;
    bool visibleAfter;
    bool exited;
};

class Removal : public DeviceEvents, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(Removal, LastDeviceLeaving) {
    const RemovalCase c = GetParam();
    Start();
    gVar.nTrayIcon = c.trayIcon;
    gVar.nExitOnPlugOut = c.exitOnPlugOut;
    // The spy is attached before the removal because the exit signal is checked right after the
    // handler returns, with no waiting.
    QSignalSpy exited(&Dlg(), &CVorlynDlg::exited);
    m_backend->Unplug(m_slot);
    Dlg().OnDeviceRemoval(MouseName());
    EXPECT_FALSE(Dlg().MouseOpen());
    EXPECT_EQ(Dlg().isVisible(), c.visibleAfter);
    EXPECT_EQ(exited.count(), c.exited ? 1 : 0);
    if (c.exited) {
        EXPECT_FALSE(m_dialogs.messages.empty());
    }
}

// With one tray setting the window hides, with the other it stays. Exit on plug-out, tried with
// the second, hides it and emits the exit signal once.
INSTANTIATE_TEST_SUITE_P(DeviceEvents, Removal,
                         ::testing::Values(RemovalCase{1, 0, false, false},
                                           RemovalCase{2, 0, true, false},
                                           RemovalCase{2, 1, false, true}));

TEST_F(DeviceEvents, ArrivalReopensTheMouseWithoutBlockingTheWindow) {
    // A real clock and a mouse whose every answer comes 150 ms late: the first try waits a
    // second and its discovery takes well over a second more, none of it on the window's thread.
    UseRealClock();
    Start();
    m_backend->Unplug(m_slot);
    Dlg().OnDeviceRemoval(MouseName());
    ASSERT_FALSE(Dlg().MouseOpen());
    PlugMouse();
    m_device->SetFaults({.lateMs = 150, .lateCount = 100});
    QElapsedTimer clock;
    qint64 last = 0, longestGap = 0;
    QTimer ticker;
    // The ticker fires on the window's thread, so a blocked event loop shows up as a long gap
    // between two ticks.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    clock.start();
    ticker.start(10);
    Dlg().OnDeviceArrival(MouseName());
    EXPECT_FALSE(Dlg().MouseOpen());  // the first try comes after a pause
    QTRY_VERIFY_WITH_TIMEOUT(Dlg().MouseOpen(), 15000);
    const qint64 took = clock.elapsed();
    ticker.stop();
    // That is 1000 + 1200 = 2200 ms at the least; a shorter time would mean that the pause or the
    // late answers were skipped.
    EXPECT_GE(took, 1000 + 8 * 150);  // the pause, then at least eight late answers
    EXPECT_LT(longestGap, 500) << "the event loop stalled while the mouse answered";
    // Other devices are not ours.
    m_backend->Unplug(m_slot);
    // The mouse is really unplugged by now, yet it stays open: the name in the event decides, not
    // what is still plugged in.
    Dlg().OnDeviceRemoval("USB#VID_1234&PID_5678#x");
    EXPECT_TRUE(Dlg().MouseOpen());
}

// The companion keyboard: its key-switch keys are programmed at start, a press switches the
// mouse's key set (mode 2, the key-switch mode) with a quick Apply of the mouse, the keys come
// back after the keyboard is plugged in again, and exit gives them their plain codes back.
class CompanionKeys : public DeviceEvents {
protected:
    // These settings must be in place before Start, when the keys are programmed. The two arrays
    // run in parallel: '1' sits at matrix position 20 and selects key set 0, 'A' at position 10
    // selects set 1, and the third slot is unused.
    void SetUp() override {
        DeviceEvents::SetUp();
        gVar.ms.aKeySwVk = {'1', 'A', 0};
        gVar.ms.aKeySwVkMatrix = {20, 10, 0};
        gVar.ms.nKbIC = kKbChipFamilyA;
        gVar.kb.nVID = 0x258A;
        gVar.kb.nPID = 0x0016;
        PlugKeyboard();
    }
    void PlugKeyboard() {
        auto model = std::make_unique<SimKeyboardModel>();
        // The device takes ownership of the model, so this pointer is kept for looking inside and
        // is valid only as long as that device lives. Plugging in again replaces both.
        m_keyboard = model.get();
        m_kbDevice = std::make_shared<SimDevice>(std::move(model), m_clock);
        m_kbSlot = m_backend->Plug(m_kbDevice);
    }
    std::vector<uint8_t> Code(size_t position) const {
        const auto c = m_keyboard->Code(position);
        return {c.begin(), c.end()};
    }
    // Key matrices and general data travel on the data interface (a mode change does not).
    bool MouseDataWritten() const {
        // The transcript accumulates, so a test clears it before the step whose writes it wants to
        // see.
        for (const std::string& line : m_device->Transcript())
            if (line.find(" data SET ") != std::string::npos) return true;
        return false;
    }
    static QString KeyboardName() { return "USB#VID_258A&PID_0016#sim/keyboard1"; }

    SimKeyboardModel* m_keyboard = nullptr;
    std::shared_ptr<SimDevice> m_kbDevice;
    size_t m_kbSlot = 0;
};

TEST_F(CompanionKeys, PressSwitchesTheKeySetAndExitRestoresTheKeys) {
    Start();
    ASSERT_NE(Dlg().Companion(), nullptr);
    // The third byte, 0x30, marks a key-switch code and the last one carries the key from the
    // settings: 0x31 is '1', 0x41 is 'A'.
    EXPECT_EQ(Code(20), (std::vector<uint8_t>{0x04, 0x00, 0x30, 0x31}));
    EXPECT_EQ(Code(10), (std::vector<uint8_t>{0x04, 0x00, 0x30, 0x41}));

    // Work left over from the start must finish first, or its writes would be counted as caused by
    // the key press.
    Dlg().Workers().Worker(DeviceFamily::Mouse)->WaitIdle();
    m_device->ClearTranscript();
    std::string reply;
    ASSERT_TRUE(m_kbDevice->Control("press 10", reply)) << reply;  // 'A': key set 1
    QTRY_COMPARE_WITH_TIMEOUT(Dlg().MouseContainer()->KeySetShown(), 1, 3000);
    EXPECT_EQ(Current().Ms().nMode(), 1);
    EXPECT_EQ(Current().Ms().Mode(1).CurKeySet(), 1);
    Dlg().Workers().Worker(DeviceFamily::Mouse)->WaitIdle();
    EXPECT_TRUE(MouseDataWritten());

    // The same key again changes nothing and writes nothing.
    m_device->ClearTranscript();
    ASSERT_TRUE(m_kbDevice->Control("press 10", reply));
    // That nothing happens cannot be polled for, so the press gets a fixed time to arrive before
    // the worker is waited for.
    QTest::qWait(200);
    Dlg().Workers().Worker(DeviceFamily::Mouse)->WaitIdle();
    EXPECT_FALSE(MouseDataWritten());

    Dlg().OnExit();
    // The plain code is the keyboard usage number in the last byte: 0x1E for '1' and 0x04 for 'A'.
    EXPECT_EQ(Code(20), (std::vector<uint8_t>{0, 0, 0, 0x1E}));
    EXPECT_EQ(Code(10), (std::vector<uint8_t>{0, 0, 0, 0x04}));
}

TEST_F(CompanionKeys, KeyboardPluggedInAgainGetsItsKeysAgain) {
    Start();
    m_backend->Unplug(m_kbSlot);
    Dlg().OnDeviceRemoval(KeyboardName());
    EXPECT_FALSE(Dlg().Companion()->IsOpen());
    EXPECT_TRUE(Dlg().MouseOpen());  // the mouse stays

    PlugKeyboard();  // a fresh keyboard: no key-switch codes
    // Shows that the new keyboard starts unprogrammed, so the codes found after the arrival must
    // have been written by the window.
    EXPECT_NE(Code(20)[2], 0x30);
    Dlg().OnDeviceArrival(KeyboardName());
    QTRY_VERIFY_WITH_TIMEOUT(Dlg().Companion()->IsOpen(), 5000);
    EXPECT_EQ(Code(20), (std::vector<uint8_t>{0x04, 0x00, 0x30, 0x31}));
    std::string reply;
    // Codes in the keyboard are not enough; the press proves that its input is being listened to
    // again as well.
    ASSERT_TRUE(m_kbDevice->Control("press 10", reply)) << reply;
    QTRY_COMPARE_WITH_TIMEOUT(Dlg().MouseContainer()->KeySetShown(), 1, 3000);
}

TEST(DeviceWatcherTest, SimulatorAnnouncementsBecomeArrivalAndRemoval) {
    test::App();
    test::TempDir dir;
    DeviceWatcher watcher(false, dir.path());
    QSignalSpy arrived(&watcher, &DeviceWatcher::deviceArrived);
    QSignalSpy removed(&watcher, &DeviceWatcher::deviceRemoved);
    SimAnnouncement a;
    a.name = "mouse1";
    a.hostPid = getpid();
    a.vendorId = 0x258A;
    a.productId = 0x1007;
    ASSERT_TRUE(WriteAnnouncement(dir.path(), a));
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 3000);
    EXPECT_TRUE(arrived[0][0].toString().contains("USB#VID_258A&PID_1007", Qt::CaseInsensitive));
    // Deleting the announcement file, named after the device, is what counts as unplugging. The
    // removal must carry the same name as the arrival, since the window tells devices apart by it.
    std::filesystem::remove(dir.path() + "mouse1.dev");
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 3000);
    EXPECT_EQ(removed[0][0].toString(), arrived[0][0].toString());
}

}  // namespace

namespace {

// The notice shows every DPI the product allows whole (a line too wide is set smaller, never
// cut: the last digit still changes the picture) and its rounded shape is cut out of the window.
TEST_F(DeviceEvents, NoticeShowsEveryDpiWholeInItsRoundedShape) {
    Start();
    CNotifyDlg& notice = Notice();
    auto shot = [&](const std::string& x, const std::string& y) {
        notice.ShowNotice("DPI-8", "Y " + y, "X " + x, "Mode 1  1000 Hz");
        return notice.grab().toImage();
    };
    const QSize size = notice.size();
    // Bands of four lines: the value is the second.
    const QRect valueBand(0, size.height() / 4, size.width(), size.height() / 4);
    for (const char* dpi : {"400", "1600", "3200", "26000"}) {
        SCOPED_TRACE(dpi);
        std::string other = dpi;
        other.back() = other.back() == '9' ? '8' : '9';
        const QImage a = shot(dpi, dpi), b = shot(other, dpi);
        EXPECT_NE(a.copy(valueBand), b.copy(valueBand)) << "the last digit is not shown";
    }
    // The corners are outside the window's shape, the middle inside.
    const QRegion shape = notice.mask();
    ASSERT_FALSE(shape.isEmpty());
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(size.width() - 1, size.height() - 1)));
    EXPECT_TRUE(shape.contains(QPoint(size.width() / 2, size.height() / 2)));
}

}  // namespace
