#include "ui/pages/KeyMarkDlg.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "ui/main/MainDialogs.h"
#include "ui/skin/SkinImage.h"

namespace {

constexpr int kPerfLogMs = 5000;

bool PerfLogEnabled() {
    const char* value = std::getenv("VORLYN_PERF");
    return value && std::strcmp(value, "1") == 0;
}

// The picture over the piece of the background under it.
QImage OverBackground(const QImage& background, const QImage& picture, const QPoint& at) {
    if (picture.isNull() || background.isNull()) return picture;
    return ComposeImages(background, picture, 0, 0, picture.width(), picture.height(), at.x(),
                         at.y(), picture.width(), picture.height());
}

}  // namespace

CKeyMarkDlg::CKeyMarkDlg(QWidget* parent) : QWidget(parent) {
    setObjectName("mousePicture");
    setAccessibleName("Mouse picture");
    // Presses go to the container, which moves the window.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (size_t i = 0; i < m_marks.size(); ++i) {
        m_marks[i].setParent(this);
        m_marks[i].setObjectName(QString("mark%1").arg(i + 1));
        m_marks[i].setAttribute(Qt::WA_TransparentForMouseEvents);
        m_marks[i].hide();
    }
    m_previewTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_previewTimer, &QTimer::timeout, this, &CKeyMarkDlg::Tick);
    if (PerfLogEnabled()) {
        connect(&m_perfTimer, &QTimer::timeout, this, &CKeyMarkDlg::LogCounters);
        m_perfTimer.start(kPerfLogMs);
    }
}

QImage CKeyMarkDlg::LoadPicture() {
    return LoadMouseImage("mouse_nr.png");
}

void CKeyMarkDlg::Create(const QImage& background, const QPoint& at, MainDialogs* dialogs) {
    const QImage normal = LoadPicture();
    m_imgNormal = OverBackground(background, normal, at);
    m_imgDown = OverBackground(background, LoadMouseImage("mouse_dn.png"), at);
    m_rgbNormal = BaseRgb(m_imgNormal);
    setGeometry(QRect(at, m_imgNormal.size()));
    // The picture over the background covers its whole rectangle: a repaint of the preview
    // then leaves the container and the window under it alone.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_imgNormal.isNull() && IsOpaque(m_imgNormal));

    MaskResult mask = LoadLightMask("ms_mk", normal, gVar.ms.nShowEffect != 0);
    // A mask of another size only costs the preview: the marks and the pages stay.
    if (!mask.message.empty() && dialogs) dialogs->ShowMessage(parentWidget(), mask.message);
    if (mask.status == MaskStatus::Loaded) m_mask = std::move(mask.mask);
    m_lit = LitPicture::WithBands(m_rgbNormal, m_mask, kPreviewRowsPerBand, kPreviewBands);
    m_litRowsPerBand = kPreviewRowsPerBand;
    m_litBands = kPreviewBands;
    SetupMarks();
    if (PerfLogEnabled()) StartMeasuredPreview();
}

void CKeyMarkDlg::SetupMarks() {
    const SensorCfg* sensor = CurrentSensorCfg();
    m_buttonCount = sensor ? std::clamp(sensor->nKM, 0, kMarks) : 0;
    const QImage& down = m_imgDown.isNull() ? m_imgNormal : m_imgDown;
    // A mark at rest is clear: the picture under it shows through, lit by the preview where the
    // mask says so (a copy of the plain picture there would hide the light).
    QImage clear(m_imgNormal.size(), QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    for (int i = 0; i < kMarks; ++i) {
        CPngBtn& mark = m_marks[size_t(i)];
        const Rect r = sensor ? sensor->aMark[size_t(i)] : Rect{};
        const QRect rect = ToQRect(r).intersected(m_imgNormal.rect());
        if (i >= m_buttonCount || rect.isEmpty() || m_imgNormal.isNull()) {
            mark.hide();
            continue;
        }
        if (!mark.IsCreated())
            mark.CreatePngBtnFromImages(this, clear, clear, down, rect, rect, CPngBtn::kCheck);
        else
            mark.SetImages(rect, clear, clear, down);
        mark.setGeometry(rect);
        LightMark(mark, i == m_highlighted);
        mark.show();
    }
}

void CKeyMarkDlg::LightMark(CPngBtn& mark, bool lit) {
    // A clear mark would only repaint the picture under it: it is left out of painting (the
    // preview repaints the lit area many times a second), and painted again once it is lit.
    if (lit) {
        mark.setUpdatesEnabled(true);
        mark.SetCheck(true);
    } else if (mark.GetCheck() || mark.updatesEnabled()) {
        mark.SetCheck(false);
        mark.setUpdatesEnabled(false);
        // The picture paints over what the highlight left on the screen.
        update(mark.geometry());
    }
}

void CKeyMarkDlg::HighlightMark(int index) {
    m_highlighted = index >= 0 && index < m_buttonCount ? index : -1;
    for (int i = 0; i < kMarks; ++i) LightMark(m_marks[size_t(i)], i == m_highlighted);
}

void CKeyMarkDlg::StartPreview(const PreviewDesc& desc) {
    if (gVar.ms.nShowEffect == 0 || m_measured) return;
    m_previewTimer.stop();
    m_intervals.Reset();
    m_preview = PreviewAnimation(desc);
    // Band descriptions may count their bands differently from the table built last.
    if (m_preview.Banded() &&
        (m_preview.RowsPerBand() != m_litRowsPerBand || m_preview.BandCount() != m_litBands)) {
        m_litRowsPerBand = m_preview.RowsPerBand();
        m_litBands = m_preview.BandCount();
        m_lit = LitPicture::WithBands(m_rgbNormal, m_mask, m_litRowsPerBand, m_litBands);
    }
    m_preview.Step();
    PaintFrame();
    UpdateTimer();
}

void CKeyMarkDlg::StopPreview() {
    if (m_measured) return;
    m_previewTimer.stop();
    m_intervals.Reset();
    m_preview = PreviewAnimation();
    PaintFrame();
}

void CKeyMarkDlg::Tick() {
    ++m_counters.ticks;
    m_intervals.Tick(TickIntervals::Clock::now());
    if (m_busy) {
        ++m_counters.skipped;
        return;
    }
    m_preview.Step();
    PaintFrame(FrameRepaint::Now);
}

void CKeyMarkDlg::PaintFrame(FrameRepaint repaint) {
    if (m_lit.Null()) return;
    if (m_preview.Type() == PreviewType::None)
        m_lit.ShowBase();
    else if (m_preview.Banded())
        m_lit.Paint(m_preview.Bands());
    else
        m_lit.Paint(m_preview.SingleColour());
    if (repaint == FrameRepaint::Now)
        this->repaint(m_lit.LitRegion());
    else
        update(m_lit.LitRegion());
}

bool CKeyMarkDlg::CanBeSeen() const {
    return m_visibility.CanBeSeen();
}

void CKeyMarkDlg::UpdateTimer() {
    const int period = m_preview.State().periodMs;
    const bool run =
        period > 0 && m_preview.Type() != PreviewType::None && !m_lit.Null() && CanBeSeen();
    if (!run)
        m_previewTimer.stop();
    else if (!m_previewTimer.isActive() || m_previewTimer.interval() != period)
        m_previewTimer.start(period);
    else
        return;
    // A stop or a new period: the pause before the next tick is no interval of the animation.
    m_intervals.Reset();
}

void CKeyMarkDlg::paintEvent(QPaintEvent* event) {
    if (m_imgNormal.isNull()) return;
    QPainter p(this);
    const bool lit = m_preview.Type() != PreviewType::None && !m_lit.Null();
    // The lit picture is computed at its own size whatever the screen's pixel ratio: the
    // painter scales it like the plain picture.
    DrawImageRegion(p, lit ? m_lit.Image() : m_imgNormal, event->region());
    if (lit) ++m_counters.frames;
}

void CKeyMarkDlg::LogCounters() {
    DebugLog("frames=%d ticks=%d skipped=%d p99_ms=%d", m_counters.frames, m_counters.ticks,
             m_counters.skipped, m_intervals.PercentileMs(99));
    m_counters = {};
    m_intervals.ClearCounts();
}

// For measuring the preview in the running program: VORLYN_PERF_PREVIEW=effect[,speed] starts
// the standard lighting page's preview of that effect (brightness 4, first direction button,
// the effect's default colours) when the picture is made, and keeps it: the lighting page's
// own previews are not shown in such a run.
void CKeyMarkDlg::StartMeasuredPreview() {
    const char* value = std::getenv("VORLYN_PERF_PREVIEW");
    if (!value || !*value) return;
    PreviewInputs in = ConfiguredPreviewInputs();
    char* rest = nullptr;
    in.effect = int(std::strtol(value, &rest, 10));
    in.speed = rest && *rest == ',' ? int(std::strtol(rest + 1, nullptr, 10)) : 3;
    in.brightness = 4;
    if (in.effect >= 0 && size_t(in.effect) < gVar.ms.aLedEffect.size()) {
        const LedEffect& effect = gVar.ms.aLedEffect[size_t(in.effect)];
        const int offered = std::clamp(effect.aOpt[4], 0, int(effect.aClr.size()));
        in.swatches.assign(effect.aClr.begin(), effect.aClr.begin() + offered);
    }
    if (const std::optional<PreviewDesc> desc = BuildStandardPreview(in)) {
        DebugLog("preview: effect %d speed %d type %d period %d", in.effect, in.speed,
                 int(desc->type), desc->periodMs);
        StartPreview(*desc);
        m_measured = true;
    }
}
