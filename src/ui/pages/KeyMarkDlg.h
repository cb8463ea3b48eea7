#pragma once
// CKeyMarkDlg: the mouse picture of the mouse container. It shows "mouse_nr.png" (fixed folder
// skins/mouse) over the container's background, one mark per button at the sensor's Mark%d
// rectangles (lit with the piece of "mouse_dn.png" while highlighted) and keeps what the
// lighting preview needs: the picture as red, green, blue bytes and the light mask "ms_mk.skn".
// Marks only show state; the picture passes presses on to the window move.
//
// The lighting preview runs a preview description on a timer with the description's period and
// paints each frame through the mask into the lit picture; only the squares that hold lit pixels
// are repainted, and the marks at rest (clear) are left out of painting.
// The timer runs only while the picture can be seen: a hidden picture (another panel, page or
// device, the window minimised or hidden) stops it, and showing the picture again resumes the
// current description where it stood. While busy, ticks do not step the animation.
// With VORLYN_PERF=1 the picture logs "frames=%d ticks=%d skipped=%d" every 5 s: repaints of
// the picture while a description runs, timer ticks, and ticks skipped while busy, each counted
// since the previous log line; VORLYN_PERF_PREVIEW=effect[,speed] then also starts that
// effect's preview when the picture is made (for measuring the running program).
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "ui/controls/PngBtn.h"
#include "ui/pages/PreviewDesc.h"
#include "ui/skin/LightMask.h"
#include "ui/skin/LitPicture.h"
#include "ui/skin/TickIntervals.h"
#include "ui/skin/VisibilityWatch.h"

class MainDialogs;

class CKeyMarkDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMarks = 21;

    explicit CKeyMarkDlg(QWidget* parent);

    // The mouse picture from the fixed folder; null when it is missing (no picture is made).
    static QImage LoadPicture();
    // Loads the pictures over background (the container's picture, in container coordinates)
    // at `at`, reads the mask (messages through dialogs) and makes the marks.
    void Create(const QImage& background, const QPoint& at, MainDialogs* dialogs);
    // Places the marks again from the current sensor's description.
    void SetupMarks();

    // Lights the mark of a button (index below the button count), or none (-1).
    void HighlightMark(int index);
    int HighlightedMark() const { return m_highlighted; }
    CPngBtn& Mark(int index) { return m_marks[size_t(index)]; }

    // While busy (a modal dialog runs) the lighting preview does not advance.
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }

    // Replaces the preview: copies the description, computes its first frame and starts the
    // timer when the description has a period and the picture is visible. Does nothing when
    // the mouse description does not show effects (ShowEffect 0).
    void StartPreview(const PreviewDesc& desc);
    // Drops the description and shows the plain picture.
    void StopPreview();
    // One tick of the preview timer: a step of the animation (none while busy) and a repaint
    // of the squares that hold lit pixels.
    void Tick();
    const PreviewAnimation& Preview() const { return m_preview; }
    bool PreviewTimerActive() const { return m_previewTimer.isActive(); }
    int PreviewTimerPeriod() const { return m_previewTimer.interval(); }
    // The picture with the current frame (null without a mask).
    const LitPicture& Lit() const { return m_lit; }
    struct PreviewCounters {
        int frames = 0;   // repaints while a description runs
        int ticks = 0;    // timer ticks
        int skipped = 0;  // ticks without a step because the picture was busy
    };
    PreviewCounters Counters() const { return m_counters; }

    const QImage& NormalImage() const { return m_imgNormal; }
    const std::vector<uint8_t>& NormalRgb() const { return m_rgbNormal; }
    const LightMask& Mask() const { return m_mask; }
    bool HasMask() const { return !m_mask.Empty(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void LightMark(CPngBtn& mark, bool lit);
    void PaintFrame(FrameRepaint repaint = FrameRepaint::Posted);
    void UpdateTimer();
    bool CanBeSeen() const;
    void LogCounters();
    void StartMeasuredPreview();

    QImage m_imgNormal;
    QImage m_imgDown;
    std::vector<uint8_t> m_rgbNormal;
    LightMask m_mask;
    std::array<CPngBtn, kMarks> m_marks;
    int m_buttonCount = 0;
    int m_highlighted = -1;
    bool m_busy = false;
    bool m_measured = false;  // a preview of VORLYN_PERF_PREVIEW runs and stays

    PreviewAnimation m_preview;
    LitPicture m_lit;
    int m_litRowsPerBand = 0;  // the bands m_lit was built with
    int m_litBands = 0;
    QTimer m_previewTimer;
    VisibilityWatch m_visibility{this, [this] { UpdateTimer(); }};
    PreviewCounters m_counters;
    TickIntervals m_intervals;  // between ticks, for the performance log
    QTimer m_perfTimer;
};
