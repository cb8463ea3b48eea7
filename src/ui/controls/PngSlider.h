#pragma once
// A skinned slider: CPngSliderBar, the track (a child of the page), holds CPngSlider, the thumb
// the user drags. Positions run from minimum to maximum; a value table maps them to reported
// values (DPI steps, rates) and a scale table places them at chosen pixels.
// The page hears two things, both delivered after the current event (posted):
//   valueChanging(value, id)  while a drag moves the value under the thumb (live notify on);
//   valueCommitted(value, id) when the user set a value: end of a drag that changed it, a
//                             click on the track, or a key on the focused thumb (arrows one
//                             step along the track, Page Up/Down a tenth of it, Home/End).
#include <QImage>
#include <QWidget>
#include <array>
#include <optional>
#include <span>
#include <string>

#include "core/Geometry.h"

class CPngSliderBar;

constexpr int kSliderTableSize = 350;

class CPngSlider : public QWidget {
    Q_OBJECT
public:
    explicit CPngSlider(CPngSliderBar* track);

    void SetRange(int minimum, int maximum);
    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }
    int Position() const { return m_pos; }
    void SetValueTable(int count, const int32_t* values);
    int ValueCount() const { return m_valueCount; }
    // Copies at most 350 pixel positions; warns when the count does not match the range.
    void SetScalePos(int count, const int32_t* positions);
    int ScaleCount() const { return m_scaleCount; }
    int Scale(int i) const { return m_scale[size_t(i)]; }
    void SetThumbImage(const QImage& image);
    void SetTrackPicture(const QImage& picture) {
        m_trackPicture = picture;
        update();
    }
    void SetBackgroundColour(Colour colour) {
        m_bgColour = colour;
        update();
    }
    void SetLiveNotify(bool on) { m_liveNotify = on; }
    void SetDraggable(bool on) { m_draggable = on; }
    void SetVertical(bool vertical) { m_vertical = vertical; }
    void SetIdentifier(int id) { m_id = id; }
    void SetCrossCoordinate(int cross) { m_cross = cross; }
    bool IsDragging() const { return m_dragging; }

    // The reported value of a position: the position itself without a value table; with one,
    // its entry, or 0 outside the table.
    int32_t ValueOf(int position) const;
    int32_t GetValue() const { return ValueOf(m_pos); }
    // Pixel along the track of a position, and the position nearest to a pixel.
    int PixelOf(int position) const;
    int PositionAt(int pixel) const;
    // Places the thumb at a value; false (nothing moves) for a value not in the table.
    bool PlaceAtValue(int32_t value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class CPngSliderBar;
    int TrackLength() const;
    int ThumbLength() const;
    int Along(QPoint p) const { return m_vertical ? p.y() : p.x(); }
    void MoveThumbTo(int lead);
    int32_t ReportedAfterDrag(int position) const;

    CPngSliderBar* m_track;
    bool m_vertical = false;
    bool m_liveNotify = false;
    int m_valueCount = 0;
    std::array<int32_t, kSliderTableSize> m_values{};
    int m_scaleCount = 0;
    std::array<int32_t, kSliderTableSize> m_scale{};
    int m_cross = 0;
    QImage m_trackPicture;
    Colour m_bgColour = 0;
    int m_id = 0;
    QImage m_thumb;
    QPoint m_anchor;
    int m_leadAtPress = 0;
    int32_t m_valueAtPress = 0;
    int m_min = 0;
    int m_max = 0;
    int m_pos = 0;
    bool m_draggable = true;
    bool m_dragging = false;
    int32_t m_lastLive = 0;
};

class CPngSliderBar : public QWidget {
    Q_OBJECT
public:
    explicit CPngSliderBar(QWidget* parent = nullptr);

    // Creates the track at rect in parent with pictures from full paths (an empty fill path:
    // no fill). The track and fill are composed over the parent's background at bgSource.
    bool CreateSlider(const QImage& parentBackground, const QRect& bgSource, const QImage& thumb,
                      const std::string& trackPath, const std::string& fillPath,
                      std::optional<QPoint> markOffset, QWidget* parent, int minimum, int maximum,
                      int controlId, int notifyId, const QRect& rect,
                      const QImage& markImage = QImage());
    // The same with the track and fill named relative to the skin folder.
    bool CreateSliderFromSkin(const QImage& parentBackground, const QRect& bgSource,
                              const QImage& thumb, const std::string& trackName,
                              const std::string& fillName, std::optional<QPoint> markOffset,
                              QWidget* parent, int minimum, int maximum, int controlId,
                              int notifyId, const QRect& rect, const QImage& markImage = QImage());
    bool IsCreated() const { return m_created; }

    // Places the thumb at a value; with notify, the page hears valueCommitted.
    void SetPosition(int32_t value, bool notify);
    int32_t GetValue() const { return m_thumb.GetValue(); }
    void SetValueTable(int count, const int32_t* values) { m_thumb.SetValueTable(count, values); }
    void SetScalePos(int count, const int32_t* positions);
    void SetRange(int minimum, int maximum);
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsLocked() const { return m_locked; }
    void SetNotifyThroughThumb(bool on) { m_notifyThroughThumb = on; }
    void SetMarkImage(const QImage& mark) {
        m_mark = mark;
        update();
    }
    void SetFrameDebug(bool on) { m_frameDebug = on; }
    int NotifyId() const { return m_notifyId; }
    int ControlId() const { return m_controlId; }
    int FillLength() const { return m_fillLength; }
    CPngSlider& Thumb() { return m_thumb; }

    // New track, fill and thumb pictures ("bar.png", "bar_ov.png", "slider2.png") for the first
    // two created tracks, recomposed over the owner's background.
    static void RestyleSliders(QWidget* owner, const QImage& background,
                               std::span<CPngSliderBar* const> tracks);

signals:
    void valueCommitted(int value, int id);
    void valueChanging(int value, int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class CPngSlider;
    void SetFillLength(int length);
    void PostCommitted(int32_t value);
    void PostChanging(int32_t value);
    void Compose(const QImage& parentBackground, const QRect& bgSource, const QImage& track,
                 const QImage& fill);

    CPngSlider m_thumb;
    QImage m_trackImage;
    QImage m_fillImage;
    int m_fillLength = 0;
    QImage m_mark;
    int m_markCross = 0;
    QPoint m_markOffset;
    bool m_vertical = false;
    bool m_frameDebug = false;
    int m_controlId = 0;
    int m_notifyId = 0;
    int m_min = 0;
    int m_max = 10;
    bool m_notifyThroughThumb = false;
    bool m_locked = false;
    bool m_created = false;
};

// Evenly spaced scale positions: floor(d_i) with d_0 = thumb / 2 and steps of
// (track - thumb) / (count - 1) in single precision. Returns count.
int average_scale_on_bar(int trackLength, int thumbLength, int count, int32_t* positions);
