#pragma once
// CPadMarkDlg: the pad picture of the pad container. It shows "pad_nr.png" over the container's
// background and, when the PAD section's ShowEffect is set, runs the pad lighting page's
// animation over the cells of the lit frame, through the light mask "pd_mk.skn".
//
// As on the mouse picture, only the lit pixels change (LitPicture), only the squares holding
// them are repainted, the timer runs only while the picture can be seen, and while busy ticks
// do not step the animation. With VORLYN_PERF=1 it logs "pad frames=%d ticks=%d skipped=%d" every
// 5 s; VORLYN_PERF_PAD=effect[,speed] then also starts that effect's animation and keeps it for
// the run. Without a mask, or with one of the wrong size, the picture stays plain and every
// animation call does nothing.
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "ui/pages/PadPreview.h"
#include "ui/skin/LightMask.h"
#include "ui/skin/LitPicture.h"
#include "ui/skin/TickIntervals.h"
#include "ui/skin/VisibilityWatch.h"

class MainDialogs;

class CPadMarkDlg : public QWidget {
    Q_OBJECT
public:
    explicit CPadMarkDlg(QWidget* parent);

    // "pad_nr.png" from the fixed skin folder; null when it is missing.
    static QImage LoadPicture();
    // Draws the picture over background (container coordinates) at `at`, loads the mask and
    // builds the frame's cells (messages through dialogs).
    void Create(const QImage& picture, const QImage& background, const QPoint& at,
                MainDialogs* dialogs);

    void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }

    // Replaces the animation and paints its first frame; the timer runs with the description's
    // period while the picture can be seen. Nothing without ShowEffect or without a mask.
    void StartPreview(const PadPreviewDesc& desc);
    void Tick();
    const PadAnimation& Preview() const { return m_preview; }
    bool PreviewTimerActive() const { return m_timer.isActive(); }
    int PreviewTimerPeriod() const { return m_timer.interval(); }
    const PadFrame& Frame() const { return m_frame; }
    const LitPicture& Lit() const { return m_lit; }
    const QImage& NormalImage() const { return m_imgNormal; }
    const LightMask& Mask() const { return m_mask; }
    bool HasMask() const { return !m_mask.Empty(); }
    struct Counters {
        int frames = 0, ticks = 0, skipped = 0;
    };
    Counters GetCounters() const { return m_counters; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool Animated() const;
    void PaintFrame(FrameRepaint repaint = FrameRepaint::Posted);
    void UpdateTimer();
    void LogCounters();
    void StartMeasuredPreview();

    QImage m_imgNormal;
    LightMask m_mask;
    PadFrame m_frame;
    LitPicture m_lit;
    PadAnimation m_preview;
    bool m_busy = false;
    bool m_measured = false;  // an animation of VORLYN_PERF_PAD runs and stays
    VisibilityWatch m_visibility{this, [this] { UpdateTimer(); }};
    QTimer m_timer;
    QTimer m_perfTimer;
    Counters m_counters;
    TickIntervals m_intervals;  // between ticks, for the performance log
};
