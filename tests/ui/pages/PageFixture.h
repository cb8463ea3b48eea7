#pragma once
// The setting pages inside the real main window against the in-process simulated mouse. Tests
// press the pages' controls with real mouse events and read the results where they land: the
// current profile, the requests the mouse worker ran (its "Start Apply" log lines) and the
// blocks the simulated mouse received.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <regex>

#include "core/Log.h"
#include "device/DeviceState.h"
#include "ui/controls/SkinMenu.h"
#include "ui/main/WindowFixture.h"
#include "ui/pages/DpiDlg.h"
#include "ui/pages/KeyMarkDlg.h"
#include "ui/pages/LODDlg.h"
#include "ui/pages/MsSettingDlg.h"
#include "ui/pages/SysDlg.h"

namespace pagetest {

// Runs `action` on the modal dialog of type T as soon as one is open (the dialog opens later,
// from a command or click the test makes next); a test failure when none opens in 5 s.
template <class T>
void OnDialog(std::function<void(T&)> action) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action, tries] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog && ++*tries < 1000) return;
        timer->stop();
        timer->deleteLater();
        if (!dialog) {
            ADD_FAILURE() << "no dialog opened";
            return;
        }
        action(*dialog);
    });
    timer->start(5);
}

using B = CVorlynDlg::Button;

// Runs what the controls posted.
inline void Settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// Drags a slider's thumb by dx pixels with the left button, in steps.
inline void DragThumb(CPngSliderBar& slider, int dx) {
    CPngSlider& thumb = slider.Thumb();
    const QPoint start = thumb.rect().center();
    const QPointF globalStart = thumb.mapToGlobal(QPointF(start));
    QTest::mousePress(&thumb, Qt::LeftButton, {}, start);
    // The thumb moves under the pointer: positions follow the pointer on the screen.
    for (int i = 1; i <= 4; ++i) {
        const QPointF global = globalStart + QPointF(dx * i / 4, 0);
        QMouseEvent move(QEvent::MouseMove, thumb.mapFromGlobal(global), global, Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(&thumb, &move);
    }
    Settle();
}
inline void ReleaseThumb(CPngSliderBar& slider) {
    CPngSlider& thumb = slider.Thumb();
    const QPointF at = thumb.rect().center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, thumb.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, {});
    QCoreApplication::sendEvent(&thumb, &release);
    Settle();
}
// A click on the track at the pixel of a value's position.
inline void ClickValue(CPngSliderBar& slider, int32_t value) {
    CPngSlider& thumb = slider.Thumb();
    for (int p = thumb.Minimum(); p <= thumb.Maximum(); ++p)
        if (thumb.ValueOf(p) == value) {
            QTest::mouseClick(&slider, Qt::LeftButton, {},
                              QPoint(thumb.PixelOf(p), slider.height() / 2));
            Settle();
            return;
        }
    ADD_FAILURE() << "value " << value << " is not on the slider";
}
// Chooses the entry with the id from a drop-down, with the mouse.
inline void Choose(CComboBtn& combo, int id) {
    QTest::mouseClick(&combo, Qt::LeftButton, {}, combo.rect().center());
    SkinMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    int row = 0;
    for (const ComboEntry& e : combo.List(combo.CurrentList())) {
        if (e.id == id) break;
        ++row;
    }
    ASSERT_LT(row, menu->RowCount());
    QTest::mouseMove(menu, menu->RowRect(row).center());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->RowRect(row).center());
    Settle();
}
inline void Click(QWidget& w) {
    QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center());
    Settle();
}

class PageTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The worker's "Start Apply ... nFlag=0x.." lines reach the capture.
        gDebugLevel = 1;
        DebugLog = DebuggerWriter;
        m_log = std::make_unique<test::DebuggerCapture>();
    }
    void TearDown() override {
        if (m_dlg) m_dlg->Workers().StopAll();
        m_log.reset();
        WindowTest::TearDown();
    }

    // Plugs the product's mouse and opens the window (after the test changed gVar).
    void Open(SimMouseConfig config = ProductMouse()) {
        PlugMouse(config);
        ASSERT_TRUE(StartWindow());
        Dlg().show();
        Settle();
        ASSERT_NE(Dlg().Store().Current(), nullptr);
    }

    CMsSettingDlg& Container() { return *Dlg().MouseContainer(); }
    CDpiDlg& Dpi() { return *Container().DpiPage(); }
    CSysDlg& Sys() { return *Container().SysPage(); }
    CLODDlg& Lod() { return *Container().LiftOffPage(); }
    ProfileRecord& Profile() { return *Dlg().Store().Current(); }
    MouseMode Mode() { return Profile().Ms().Mode(Profile().Ms().ModeIndex()); }

    void ShowPage(B button) {
        QTest::mouseClick(&Dlg().ButtonAt(button), Qt::LeftButton);
        Settle();
    }

    // Waits for the mouse worker and returns the flags of every Apply it started since the
    // last call.
    std::vector<unsigned> TakeApplied() {
        Settle();
        if (auto* worker = Dlg().Workers().Worker(DeviceFamily::Mouse)) worker->WaitIdle();
        std::vector<unsigned> flags;
        static const std::regex flag("Start Apply: .*nFlag=0x([0-9a-f]+)");
        for (const std::string& line : m_log->lines()) {
            std::smatch m;
            if (std::regex_search(line, m, flag))
                flags.push_back(unsigned(std::stoul(m[1], nullptr, 16)));
        }
        // The old capture unhooks itself when it goes: it must go before the new one hooks in.
        m_log.reset();
        m_log = std::make_unique<test::DebuggerCapture>();
        return flags;
    }

    // General data block of a mode (1 to 3) as the simulated mouse holds it.
    const std::array<uint8_t, SimMouseModel::kGeneralBlockSize>& Block(int mode) {
        return m_model->GeneralBlock(mode);
    }

    std::unique_ptr<test::DebuggerCapture> m_log;
};

}  // namespace pagetest
