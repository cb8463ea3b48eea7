#include "ui/pages/PadMarkDlg.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cstdlib>
#include <cstring>

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "ui/main/MainDialogs.h"
#include "ui/pages/LedPadDlgStd.h"
#include "ui/skin/SkinImage.h"

namespace {

constexpr int kPerfLogMs = 5000;

bool PerfLogEnabled() {
    const char* value = std::getenv("VORLYN_PERF");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace

CPadMarkDlg::CPadMarkDlg(QWidget* parent) : QWidget(parent) {
    setObjectName("padPicture");
    setAccessibleName("Pad picture");
    // Presses go to the container, which moves the window.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CPadMarkDlg::Tick);
    if (PerfLogEnabled()) {
        connect(&m_perfTimer, &QTimer::timeout, this, &CPadMarkDlg::LogCounters);
        m_perfTimer.start(kPerfLogMs);
    }
}

QImage CPadMarkDlg::LoadPicture() {
    return LoadFixedSkinImage("pad_nr.png");
}

void CPadMarkDlg::Create(const QImage& picture, const QImage& background, const QPoint& at,
                         MainDialogs* dialogs) {
    m_imgNormal = picture;
    if (!picture.isNull() && !background.isNull())
        m_imgNormal = ComposeImages(background, picture, 0, 0, picture.width(), picture.height(),
                                    at.x(), at.y(), picture.width(), picture.height());
    setGeometry(QRect(at, m_imgNormal.size()));
    // Over the background the picture covers its rectangle: an animation frame then leaves the
    // container and the window under it alone.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_imgNormal.isNull() && IsOpaque(m_imgNormal));
    // Leaving here keeps m_lit null, which makes Animated() false and paintEvent draw the plain
    // picture.
    if (gVar.pad.nShowEffect == 0 || m_imgNormal.isNull()) return;
    // A mask of another size costs only the animation: the page keeps working.
    MaskResult mask = LoadLightMask("pd_mk", picture, true);
    if (!mask.message.empty() && dialogs) dialogs->ShowMessage(parentWidget(), mask.message);
    if (mask.status == MaskStatus::Loaded) m_mask = std::move(mask.mask);
    m_frame = ConfiguredPadFrame();
    if (m_frame.capped && dialogs) dialogs->MessageBox(parentWidget(), "m_nGridNum over", "");
    const std::vector<int16_t> cells = CellMap(m_frame, m_imgNormal.size());
    const int width = m_imgNormal.width();
    // The map runs row by row over m_imgNormal: with a width of 200, pixel (5, 2) is entry 405.
    // The lookup checks no bounds, so map and lit picture must come from the same image.
    m_lit = LitPicture(BaseRgb(m_imgNormal), m_mask, m_frame.Count(), [&](int x, int y) {
        return int(cells[size_t(y) * size_t(width) + size_t(x)]);
    });
    StartMeasuredPreview();
}

// For measuring the animation in the running program: VORLYN_PERF_PAD=effect[,speed] starts the
// pad page's animation of that effect (full brightness, right direction, the page's start
// colours) when the picture is made, and keeps it: the pad page's own animations are not shown
// in such a run.
void CPadMarkDlg::StartMeasuredPreview() {
    const char* value = std::getenv("VORLYN_PERF_PAD");
    if (!value || !*value || m_lit.Null()) return;
    PadPreviewInputs in;
    char* rest = nullptr;
    in.effect = int(std::strtol(value, &rest, 10));
    // strtol leaves rest behind the number: "7,2" gives effect 7 at speed 2, a bare "7" gives
    // speed 3.
    in.speed = rest && *rest == ',' ? int(std::strtol(rest + 1, nullptr, 10)) : 3;
    in.swatches.assign(CLedPadDlg_Std::kStartColours.begin(), CLedPadDlg_Std::kStartColours.end());
    in.rightDirection = true;
    in.showEffect = gVar.pad.nShowEffect;
    in.bandCells = m_frame.bandCells;
    if (const std::optional<PadPreviewDesc> desc = BuildPadPreview(in)) {
        DebugLog("pad preview: effect %d speed %d type %d period %d", in.effect, in.speed,
                 int(desc->type), desc->periodMs);
        // m_measured is set only after this call, because StartPreview returns at once when it is
        // set.
        StartPreview(*desc);
        m_measured = true;
    }
}

bool CPadMarkDlg::Animated() const {
    return !m_lit.Null() && m_preview.Type() != PadPreviewType::None;
}

void CPadMarkDlg::StartPreview(const PadPreviewDesc& desc) {
    if (gVar.pad.nShowEffect == 0 || m_measured) return;
    m_timer.stop();
    m_intervals.Reset();
    m_preview = PadAnimation(desc);
    m_preview.Step();
    PaintFrame();
    UpdateTimer();
}

void CPadMarkDlg::Tick() {
    ++m_counters.ticks;
    m_intervals.Tick(TickIntervals::Clock::now());
    if (m_busy) {
        ++m_counters.skipped;
        return;
    }
    m_preview.Step();
    PaintFrame(FrameRepaint::Now);
}

void CPadMarkDlg::PaintFrame(FrameRepaint repaint) {
    if (m_lit.Null()) return;
    if (m_preview.Type() == PadPreviewType::None)
        m_lit.ShowBase();
    else if (m_preview.PerCell())
        m_lit.Paint(m_preview.CellColours());
    else
        m_lit.Paint(m_preview.SingleColour());
    if (repaint == FrameRepaint::Now)
        this->repaint(m_lit.LitRegion());
    else
        update(m_lit.LitRegion());
}

void CPadMarkDlg::UpdateTimer() {
    const int period = m_preview.State().periodMs;
    if (period <= 0 || !Animated() || !m_visibility.CanBeSeen())
        m_timer.stop();
    else if (!m_timer.isActive() || m_timer.interval() != period)
        m_timer.start(period);
    else
        return;
    // A stop or a new period: the pause before the next tick is no interval of the animation.
    m_intervals.Reset();
}

void CPadMarkDlg::paintEvent(QPaintEvent* event) {
    if (m_imgNormal.isNull()) return;
    QPainter p(this);
    const bool lit = Animated();
    DrawImageRegion(p, lit ? m_lit.Image() : m_imgNormal, event->region());
    if (lit) ++m_counters.frames;
    if (gVar.nFrameDebug != 0) {
        p.setPen(Qt::red);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CPadMarkDlg::LogCounters() {
    DebugLog("pad frames=%d ticks=%d skipped=%d p99_ms=%d", m_counters.frames, m_counters.ticks,
             m_counters.skipped, m_intervals.PercentileMs(99));
    m_counters = {};
    m_intervals.ClearCounts();
}
