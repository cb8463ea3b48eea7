#pragma once
// CClrPanelDlg: the colour panel embedded in the DPI and lighting pages. A colour wheel inside
// its ring, eight preset squares, R/G/B sliders with number boxes and a preview square. Every
// colour the user chooses reaches the page as colourChosen.
#include <QImage>
#include <QWidget>
#include <array>

#include "core/Geometry.h"
#include "ui/controls/PngSlider.h"

class CChannelBox;
class CColourSpot;

class CClrPanelDlg : public QWidget {
    Q_OBJECT
public:
    // What SetColour does besides repainting the preview.
    enum SetWhat { kSliders = 1, kBoxes = 2, kReport = 4 };

    static constexpr Colour kStartColour = 0x00FFC804;
    // Slider identifiers (control and notification) of R, G and B.
    static constexpr std::array<int, 3> kSliderIds{2167, 2168, 2169};
    static constexpr std::array<int, 3> kBoxIds{4101, 4102, 4103};
    // The eight presets, 0x00BBGGRR.
    static constexpr std::array<Colour, 8> kPresets{0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00,
                                                    0xFF0000, 0xFFFF00, 0xFF00FF, 0xFFFFFF};
    // The size that holds everything the panel draws (ring, sliders, boxes, presets).
    static constexpr int kWidth = 462;
    static constexpr int kHeight = 142;

    explicit CClrPanelDlg(QWidget* parent = nullptr);

    // Builds the panel at rect (parent client coordinates) with its piece of the parent's
    // background, and shows the start colour (sliders and boxes, not reported). False when a
    // colour slider could not be made (its pictures are missing); the rest is built anyway.
    // Only the first call builds; later ones change nothing.
    bool Create(const QImage& parentBackground, const QRect& rect);
    // Sets the current colour; what: kSliders moves the three sliders, kBoxes writes the three
    // boxes, kReport emits colourChosen. The preview is always repainted.
    void SetColour(Colour c, int what);
    Colour GetColour() const { return m_colour; }

    CPngSliderBar& Slider(int channel) { return m_sliders[size_t(channel)]; }
    CChannelBox* Box(int channel) { return m_boxes[size_t(channel)]; }

signals:
    // A colour was chosen: wheel, preset, released slider or a valid number-box edit.
    // Emitted at once (not posted).
    void colourChosen(Colour colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildSliders();
    void BuildBoxes();
    void BuildSpots();
    void RenderCanvas();
    QRect SliderRect(int channel) const;
    QRect BoxRect(int channel) const;
    QRect LetterRect(int channel) const;
    int RingRight() const;
    QRect PresetRect(int index) const;
    QRect PreviewRect() const;
    void PickAt(QPoint at);
    void OnSliderCommitted(int channel, int value);
    void OnBoxEdited(int channel);
    Colour SliderColour() const;

    Colour m_colour = kStartColour;
    QImage m_background;
    QImage m_wheel;
    QImage m_ring;
    QImage m_canvas;
    std::array<CPngSliderBar, 3> m_sliders;
    std::array<CChannelBox*, 3> m_boxes{};
    CColourSpot* m_preview = nullptr;
    bool m_created = false;
};
