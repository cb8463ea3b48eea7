/*
 * Draws a two-widget slider and turns drags, clicks and keys into posted value notices. A pixel
 * from the mouse becomes a position through PositionAt and then a reported value; on the way back,
 * PlaceAtValue turns a value into a position, a pixel, a thumb place and a fill length. The thumb
 * holds the range, both tables and the current position, while the track holds the pictures, the
 * fill length and the posting. Geometry, range and tables have to be set before a value is placed,
 * because placing computes pixels from them at that moment.
 */
#include "ui/controls/PngSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstdlib>

#include "core/GlobalVar.h"
#include "core/Messages.h"
#include "core/TextUtil.h"
#include "ui/skin/SkinImage.h"

// ---- thumb ----

CPngSlider::CPngSlider(CPngSliderBar* track) : QWidget(track), m_track(track) {
    setFocusPolicy(Qt::StrongFocus);  // a tab stop, and a click gives it the keys
    hide();
}

// A position left outside the new range falls back to the minimum. The thumb stays where it is on
// screen until PlaceAtValue runs.
void CPngSlider::SetRange(int minimum, int maximum) {
    m_min = minimum;
    m_max = maximum;
    if (m_pos < m_min || m_pos > m_max) m_pos = m_min;
}

// The entries are copied, so the caller's array may go away afterwards. Entry i belongs to
// position m_min + i, and a count of zero or less makes positions report themselves again.
void CPngSlider::SetValueTable(int count, const int32_t* values) {
    m_valueCount = std::clamp(count, 0, kSliderTableSize);
    for (int i = 0; i < m_valueCount; ++i) m_values[size_t(i)] = values[i];
}

void CPngSlider::SetScalePos(int count, const int32_t* positions) {
    // Both ends count, so a range of 0 to 10 needs 11 entries, and the range has to be set first.
    // A mismatch is only reported: the table is still taken, and PixelOf clamps its index to what
    // is there.
    if (count != m_max - m_min + 1)
        ReportMessage("Warning", "CPngSlider::SetScalePos  dwScale and Range unmatch!");
    m_scaleCount = std::clamp(count, 0, kSliderTableSize);
    for (int i = 0; i < m_scaleCount; ++i) m_scale[size_t(i)] = positions[i];
}

void CPngSlider::SetThumbImage(const QImage& image) {
    // The deep copy cuts the thumb loose from the caller's pixels. A null image clears the picture
    // but leaves the widget's size alone, and that size feeds the centring.
    m_thumb = image.isNull() ? QImage() : image.copy();
    if (!m_thumb.isNull()) resize(m_thumb.size());
    update();
}

// With a minimum of 1 and the table 400, 800, 1600, position 2 has index 1 and reports 800.
int32_t CPngSlider::ValueOf(int position) const {
    if (m_valueCount == 0) return position;
    const int index = position - m_min;
    return (index >= 0 && index < m_valueCount) ? m_values[size_t(index)] : 0;
}

int32_t CPngSlider::ReportedAfterDrag(int position) const {
    if (m_valueCount == 0) return position;
    const int index = position - m_min;
    return (index >= 0 && index < kSliderTableSize) ? m_values[size_t(index)] : 0;
}

int CPngSlider::TrackLength() const {
    return m_vertical ? m_track->height() : m_track->width();
}
int CPngSlider::ThumbLength() const {
    return m_vertical ? height() : width();
}

// Gives the pixel for the thumb's centre, not its leading edge. A scale table takes precedence
// over even spacing. Without one, the whole-pixel step drops the remainder: a track of 205 and a
// range of 10 step by 20, so the last position lies at 200.
int CPngSlider::PixelOf(int position) const {
    const int index = position - m_min;
    if (m_scaleCount > 0) return m_scale[size_t(std::clamp(index, 0, m_scaleCount - 1))];
    const int range = m_max - m_min;
    if (range <= 0) return 0;
    return (TrackLength() / range) * index;
}

// Inverse of PixelOf: the pixel is a centre along the track, and the result stays inside the range
// whatever pixel comes in.
int CPngSlider::PositionAt(int c) const {
    int index = 0;
    if (m_scaleCount > 0) {
        int best = 0;
        for (int i = 1; i < m_scaleCount; ++i)
            if (std::abs(c - m_scale[size_t(i)]) <= std::abs(c - m_scale[size_t(best)])) best = i;
        index = best;
    } else {
        const int range = m_max - m_min;
        const int length = TrackLength();
        if (range > 0 && length > 0) {
            const int step = length / range;
            // k is a first guess, and the next line compares it with its upper neighbour. Length
            // 200 and range 10 give a step of 20: pixel 51 gives k = 2, and as 60 is nearer than
            // 40 the index becomes 3. Pixel 50 is a tie and stays at 2.
            const int k = (range * c) / length;
            index = std::abs(c - step * (k + 1)) < std::abs(c - step * k) ? k + 1 : k;
        }
    }
    return std::clamp(m_min + index, m_min, m_max);
}

// The repaint is needed even though the thumb picture is the same, because paintEvent copies the
// piece of track lying under the thumb's new place.
void CPngSlider::MoveThumbTo(int lead) {
    if (m_vertical)
        move(m_cross, lead);
    else
        move(lead, m_cross);
    update();
}

// The one place here that turns a value into m_pos; it posts nothing, so callers decide whether
// the page hears of it. If a value occurs twice in the table, its first position is taken.
bool CPngSlider::PlaceAtValue(int32_t value) {
    int position = value;
    if (m_valueCount > 0) {
        int found = -1;
        for (int i = 0; i < m_valueCount; ++i) {
            if (m_values[size_t(i)] == value) {
                found = i;
                break;
            }
        }
        if (found < 0) return false;
        position = m_min + found;
    } else if (position < m_min || position > m_max) {
        position = m_min;
    }
    m_pos = position;
    // The fill includes the centre pixel, hence the + 1. With a track of 200, a range of 0 to 10
    // and a thumb 20 wide, value 3 has its centre at 60, its leading edge at 50 and a fill of 61.
    const int p = PixelOf(position);
    MoveThumbTo(p - ThumbLength() / 2);
    m_track->SetFillLength(std::max(0, p + 1));
    return true;
}

void CPngSlider::paintEvent(QPaintEvent*) {
    QImage buffer(size(), QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::transparent);
    QPainter p(&buffer);
    // A colour of 0 means none is set. The track picture is then used as backdrop, cut at
    // geometry(), which is in the track's coordinates and so matches that picture pixel for pixel.
    if (m_bgColour != 0)
        p.fillRect(rect(), ToQColor(m_bgColour));
    else if (!m_trackPicture.isNull())
        p.drawImage(QPoint(0, 0), m_trackPicture, geometry());
    if (!m_thumb.isNull()) p.drawImage(QPoint(0, 0), m_thumb);
    p.end();
    QPainter screen(this);
    screen.drawImage(0, 0, buffer);
}

void CPngSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_draggable) return;
    // Global coordinates are used because the thumb moves under the pointer, which would shift
    // local ones during the drag.
    m_anchor = event->globalPosition().toPoint();
    m_leadAtPress = m_vertical ? y() : x();
    m_valueAtPress = GetValue();
    m_dragging = true;
    grabMouse();
}

void CPngSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) return;
    const int moved = Along(event->globalPosition().toPoint()) - Along(m_anchor);
    const int lead =
        std::clamp(m_leadAtPress + moved, 0, std::max(0, TrackLength() - ThumbLength()));
    MoveThumbTo(lead);
    m_track->SetFillLength(lead + ThumbLength() / 2 + 1);
    // m_pos is not touched during the drag, so GetValue still gives the value from the press until
    // the release. Many moves land on one value, and repeats of the last one are not posted.
    if (m_liveNotify) {
        const int32_t value = ReportedAfterDrag(PositionAt(lead + ThumbLength() / 2));
        if (value != m_lastLive) {
            m_lastLive = value;
            m_track->PostChanging(value);
        }
    }
}

void CPngSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton) return;
    m_dragging = false;
    releaseMouse();
    const int centre = (m_vertical ? y() : x()) + ThumbLength() / 2;
    // The thumb's present centre decides the value, not the pointer, which may have run past the
    // end of the track. SetPosition then snaps the thumb from its free pixel to the exact place of
    // that value.
    const int32_t value = ReportedAfterDrag(PositionAt(centre));
    if (value != m_valueAtPress) {
        m_track->SetPosition(value, true);
    } else {
        // Back onto the position it had: the value did not change.
        PlaceAtValue(m_valueAtPress);
    }
    m_lastLive = 0;
}

void CPngSlider::keyPressEvent(QKeyEvent* event) {
    const int range = m_max - m_min;
    // A range of 25 gives pages of 2; a range of 5 would give 0, so the floor of 1 keeps the page
    // keys moving.
    const int page = std::max(1, range / 10);
    int target = m_pos;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            target = m_pos - 1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            target = m_pos + 1;
            break;
        case Qt::Key_PageUp:
            target = m_pos - page;
            break;
        case Qt::Key_PageDown:
            target = m_pos + page;
            break;
        case Qt::Key_Home:
            target = m_min;
            break;
        case Qt::Key_End:
            target = m_max;
            break;
        default:
            // Other keys go to the base class, which ignores them so that the parent can have
            // them.
            return QWidget::keyPressEvent(event);
    }
    // Accepted before the checks below, so a slider key is consumed even when the slider is locked
    // or being dragged.
    event->accept();
    if (!m_draggable || m_dragging || m_track->IsLocked()) return;
    target = std::clamp(target, m_min, m_max);
    // At an end of the range the clamped target equals m_pos, and no commit is posted.
    if (target == m_pos) return;
    m_track->SetPosition(ReportedAfterDrag(target), true);
}

// ---- track ----

CPngSliderBar::CPngSliderBar(QWidget* parent) : QWidget(parent), m_thumb(this) {
    hide();
}

// Sizes come from the widget itself, so setGeometry has to run first. A null image gives a null
// picture, which painting skips. The thumb gets the composed track as its backdrop.
void CPngSliderBar::Compose(const QImage& parentBackground, const QRect& bgSource,
                            const QImage& track, const QImage& fill) {
    const int w = width(), h = height();
    auto compose = [&](const QImage& image) {
        if (image.isNull()) return QImage();
        const int fw = std::min(image.width(), w), fh = std::min(image.height(), h);
        return ComposeImages(parentBackground, image, 0, 0, fw, fh, bgSource.x(), bgSource.y(), w,
                             h);
    };
    m_trackImage = compose(track);
    m_fillImage = compose(fill);
    m_thumb.SetTrackPicture(m_trackImage);
}

bool CPngSliderBar::CreateSlider(const QImage& parentBackground, const QRect& bgSource,
                                 const QImage& thumb, const std::string& trackPath,
                                 const std::string& fillPath, std::optional<QPoint> markOffset,
                                 QWidget* parent, int minimum, int maximum, int controlId,
                                 int notifyId, const QRect& rect, const QImage& markImage) {
    // Both required pictures are checked before any member changes, so a failed call leaves the
    // slider as it was.
    if (thumb.isNull()) {
        ReportMessage("Error", "Slider img is null");
        return false;
    }
    const QImage track = LoadImageFile(trackPath);
    if (track.isNull()) {
        ReportMessage("Error", Format("File not exist: %s", trackPath.c_str()));
        return false;
    }
    const QImage fill = fillPath.empty() ? QImage() : LoadImageFile(fillPath);
    m_vertical = false;
    m_thumb.SetVertical(false);
    m_controlId = controlId;
    m_notifyId = notifyId;
    m_thumb.SetIdentifier(notifyId);
    // setParent hides a widget, which is one reason show() comes at the end.
    if (parent && parentWidget() != parent) setParent(parent);
    setGeometry(rect);
    m_thumb.SetThumbImage(thumb);
    m_thumb.move(0, 0);
    m_thumb.show();
    m_markCross = (m_vertical ? width() : height()) / 2 - 1;
    Compose(parentBackground, bgSource, track, fill);
    SetRange(minimum, maximum);
    m_mark = markImage;
    m_markOffset = markOffset.value_or(QPoint());
    m_thumb.SetLiveNotify(true);
    m_frameDebug = gVar.nFrameDebug != 0;
    m_created = true;
    // Needs the geometry, thumb size and range set above. The page hears of this first placement
    // only if notifying through the thumb is on.
    SetPosition(minimum, m_notifyThroughThumb);
    show();
    return true;
}

bool CPngSliderBar::CreateSliderFromSkin(const QImage& parentBackground, const QRect& bgSource,
                                         const QImage& thumb, const std::string& trackName,
                                         const std::string& fillName,
                                         std::optional<QPoint> markOffset, QWidget* parent,
                                         int minimum, int maximum, int controlId, int notifyId,
                                         const QRect& rect, const QImage& markImage) {
    return CreateSlider(parentBackground, bgSource, thumb, SkinFilePath(trackName),
                        fillName.empty() ? std::string() : SkinFilePath(fillName), markOffset,
                        parent, minimum, maximum, controlId, notifyId, rect, markImage);
}

// The range is kept in both widgets: the thumb works with its copy, and this one serves the debug
// lines. Changing it here keeps them equal.
void CPngSliderBar::SetRange(int minimum, int maximum) {
    m_min = minimum;
    m_max = maximum;
    m_thumb.SetRange(minimum, maximum);
}

void CPngSliderBar::SetScalePos(int count, const int32_t* positions) {
    m_thumb.SetScalePos(count, positions);
    update();
}

void CPngSliderBar::SetPosition(int32_t value, bool notify) {
    if (!m_thumb.PlaceAtValue(value)) return;
    // The value is read back after placing. Without a table and with a range of 0 to 10, a request
    // for 15 lands on 0, and 0 is what gets posted.
    if (notify) PostCommitted(m_thumb.GetValue());
}

void CPngSliderBar::SetFillLength(int length) {
    m_fillLength = std::max(0, length);
    update();
}

// The id is captured now, so a later change does not affect a waiting notice. With this as
// context, Qt drops the call if the track is destroyed first.
void CPngSliderBar::PostCommitted(int32_t value) {
    const int id = m_notifyId;
    QMetaObject::invokeMethod(
        this, [this, value, id] { emit valueCommitted(value, id); }, Qt::QueuedConnection);
}

void CPngSliderBar::PostChanging(int32_t value) {
    const int id = m_notifyId;
    QMetaObject::invokeMethod(
        this, [this, value, id] { emit valueChanging(value, id); }, Qt::QueuedConnection);
}

// The press is taken so that the release comes here too.
void CPngSliderBar::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void CPngSliderBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_locked || !m_created) return;
    const QPoint at = event->position().toPoint();
    const int position = m_thumb.PositionAt(m_vertical ? at.y() : at.x());
    const int32_t value = m_thumb.ReportedAfterDrag(position);
    SetPosition(value, m_notifyThroughThumb);
    // SetPosition has already posted when the flag is on, so this covers the other case and a
    // click is not reported twice. Unlike a drag, a click is posted even when the value is
    // unchanged.
    if (!m_notifyThroughThumb) PostCommitted(value);
}

void CPngSliderBar::paintEvent(QPaintEvent*) {
    QImage buffer(size(), QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::transparent);
    QPainter p(&buffer);
    if (!m_trackImage.isNull()) p.drawImage(QPoint(0, 0), m_trackImage);
    if (!m_fillImage.isNull() && m_fillLength > 0) {
        // The fill is uncovered up to m_fillLength, not stretched to it.
        const QRect part = m_vertical ? QRect(0, 0, m_fillImage.width(), m_fillLength)
                                      : QRect(0, 0, m_fillLength, m_fillImage.height());
        p.drawImage(QPoint(0, 0), m_fillImage, part);
    }
    const int scaleCount = m_thumb.ScaleCount();
    if (!m_mark.isNull() && scaleCount > 0) {
        for (int i = 0; i < scaleCount; ++i) {
            const int along = m_thumb.Scale(i) + (m_vertical ? m_markOffset.y() : m_markOffset.x());
            const QPoint centre =
                m_vertical ? QPoint(m_markCross, along) : QPoint(along, m_markCross);
            p.drawImage(centre - QPoint(m_mark.width() / 2, m_mark.height() / 2), m_mark);
        }
    }
    if (m_frameDebug) {
        p.setPen(Qt::red);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        auto line = [&](int at, QColor colour) {
            p.setPen(colour);
            if (m_vertical)
                p.drawLine(0, at, width(), at);
            else
                p.drawLine(at, 0, at, height());
        };
        if (scaleCount > 0) {
            for (int i = 0; i < scaleCount; ++i)
                line(m_thumb.Scale(i),
                     i % 50 == 0 ? Qt::blue : (i % 10 == 0 ? Qt::white : Qt::red));
        } else if (m_max > m_min) {
            const int step = (m_vertical ? height() : width()) / (m_max - m_min);
            // The step is 0 when the range exceeds the length in pixels; without the test, the
            // loop would never advance.
            for (int at = 0; step > 0 && at < (m_vertical ? height() : width()); at += step)
                line(at, Qt::red);
        }
    }
    p.end();
    QPainter screen(this);
    screen.drawImage(0, 0, buffer);
}

void CPngSliderBar::RestyleSliders(QWidget* owner, const QImage& background,
                                   std::span<CPngSliderBar* const> tracks) {
    const QImage track = LoadSkinImage("bar.png");
    const QImage fill = LoadSkinImage("bar_ov.png");
    const QImage thumb = LoadSkinImage("slider2.png");
    int done = 0;
    for (CPngSliderBar* bar : tracks) {
        if (done == 2) break;
        // Skipped entries do not count towards the two.
        if (!bar || !bar->IsCreated()) continue;
        // A copy: only the background source is shifted into the owner's coordinates, and the bar
        // does not move.
        QRect rect = bar->geometry();
        if (owner && bar->parentWidget() != owner)
            rect.moveTopLeft(bar->parentWidget()->mapTo(owner, rect.topLeft()));
        bar->Compose(background, rect, track, fill);
        if (!thumb.isNull()) bar->m_thumb.SetThumbImage(thumb);
        // The new thumb may differ in size, so it is centred again on the value it had.
        bar->m_thumb.PlaceAtValue(bar->GetValue());
        bar->update();
        ++done;
    }
}

// The caller provides room for count entries. Each is a thumb centre: track 200, thumb 20 and
// count 8 step by about 25.71 from 10, giving 10, 35, 61, 87 and so on. Adding the unrounded step
// keeps rounding errors from piling up.
int average_scale_on_bar(int trackLength, int thumbLength, int count, int32_t* positions) {
    if (count <= 0) return 0;
    const float step = count > 1 ? float(trackLength - thumbLength) / float(count - 1) : 0.0f;
    if (!(step > 0.0f)) ReportMessage("Warning", "Scale num too much");
    float d = float(thumbLength / 2);
    for (int i = 0; i < count; ++i) {
        positions[i] = int32_t(std::floor(d));
        d += step;
    }
    return count;
}
