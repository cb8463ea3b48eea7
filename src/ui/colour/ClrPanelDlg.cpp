/*
 * Draws a colour picker and keeps its views of one colour in step: three sliders, three number
 * boxes, a wheel, preset patches and a preview patch. Create must run first; it loads the images,
 * builds the child widgets and sets the start colour. Input from a slider, box or spot ends in
 * SetColour, whose flags choose which controls are refreshed and whether colourChosen is emitted.
 * SetColour then has RenderCanvas redraw one off-screen image, which paintEvent copies to the
 * screen and PickAt reads colours back from.
 */
#include "ui/colour/ClrPanelDlg.h"

#include <QPainter>
#include <algorithm>

#include "core/GlobalVar.h"
#include "text/Catalogue.h"
#include "ui/colour/ColourConv.h"
#include "ui/colour/ColourParts.h"
#include "ui/skin/SkinImage.h"

namespace {

constexpr std::array<const char*, 3> kLetters{"R", "G", "B"};
constexpr Colour kNoBackground = 0x000F0F0F;
// Red sits in the low byte, as SliderColour composes it, so this is a blue with a trace of red.
constexpr Colour kFrameDebug = 0x00FF000A;

// Layout, panel coordinates.
constexpr QPoint kWheelAt{15, 15};
constexpr QPoint kRingAt{4, 6};
constexpr QRect kRedSlider{150, 44, 270, 13};
constexpr int kSliderGap = 8;
constexpr int kThumbLength = 14;
// One position for each channel value from 0 to 255.
constexpr int kScalePositions = 256;
constexpr int kPresetSize = 17;
constexpr int kPresetGap = 6;
constexpr int kTextPixels = 14;
// Exclusive bound: the loop in LetterFont tries 14, 13, 12 and 11, and keeps 11 when none of them
// fits.
constexpr int kMinLetterPixels = 10;

QFont PanelFont() {
    QFont f = gAppFont ? *gAppFont : QFont();
    f.setPixelSize(kTextPixels);
    f.setWeight(QFont::Normal);
    return f;
}

// The letters' font: the panel font, smaller when a letter of it would not keep a pixel clear on
// both sides of the column beside the ring.
QFont LetterFont(int columnWidth) {
    QFont f = PanelFont();
    for (int pixels = kTextPixels; pixels > kMinLetterPixels; --pixels) {
        f.setPixelSize(pixels);
        const QFontMetrics metrics(f);
        int widest = 0;
        for (const char* letter : kLetters)
            widest = std::max(widest, metrics.tightBoundingRect(letter).width());
        // One clear pixel on each side: the normal column is 13 px wide, so a letter may be at
        // most 11 px wide.
        if (widest <= columnWidth - 2) break;
    }
    return f;
}

QString HexName(Colour c) {
    // Pads to six digits, so a value of 0xA0B reads "#000A0B".
    return QString("#%1").arg(colour::ToRgbHex(c), 6, 16, QChar('0')).toUpper();
}

}  // namespace

CClrPanelDlg::CClrPanelDlg(QWidget* parent) : QWidget(parent) {
    setObjectName("clrPanel");
    // The sliders are members, not heap children. They are destroyed before the QWidget base
    // deletes its remaining children and detach themselves then, so Qt does not delete them a
    // second time.
    for (CPngSliderBar& slider : m_sliders) slider.setParent(this);
}

QRect CClrPanelDlg::SliderRect(int channel) const {
    // Each row is 13 + 8 = 21 px below the last: the tops are at 44, 65 and 86.
    return kRedSlider.translated(0, channel * (kRedSlider.height() + kSliderGap));
}

// Where the letters go: right aligned 20 to 7 px left of the slider. A ring that reaches into
// that column leaves the letter the space between the ring and the slider, centred there.
int CClrPanelDlg::RingRight() const {
    return m_ring.isNull() ? 0 : kRingAt.x() + m_ring.width();
}

QRect CClrPanelDlg::LetterRect(int channel) const {
    const QRect slider = SliderRect(channel);
    const QRect column(QPoint(slider.left() - 20, slider.top()),
                       QPoint(slider.left() - 8, slider.bottom()));
    // The column starts at x 130. A ring 126 px wide ends at 4 + 126 = 130 and leaves it alone;
    // one 132 px wide ends at 136, so the letter gets x 136 to 149 instead.
    if (RingRight() <= column.left()) return column;
    return QRect(QPoint(RingRight(), slider.top()), QPoint(slider.left() - 1, slider.bottom()));
}

// 8 to 38 px right of the slider, from 1 px above its top to 16 px below it.
QRect CClrPanelDlg::BoxRect(int channel) const {
    const QRect slider = SliderRect(channel);
    // Both corner points belong to the rectangle, so the R box spans y 43 to 59, 17 px. With rows
    // 21 px apart, 4 px stay free between boxes.
    return QRect(QPoint(slider.right() + 1 + 8, slider.top() - 1),
                 QPoint(slider.right() + 38, slider.top() + 15));
}

// From 15 px left of the B slider, 14 px below it.
QRect CClrPanelDlg::PresetRect(int index) const {
    const QRect blue = SliderRect(2);
    // The patches start at x 135, 158, 181 and so on, all at y 113.
    return QRect(blue.left() - 15 + index * (kPresetSize + kPresetGap), blue.bottom() + 1 + 14,
                 kPresetSize, kPresetSize);
}

// From 15 px left of the R slider to 12 px right of its left edge, 39 to 12 px above its top.
QRect CClrPanelDlg::PreviewRect() const {
    const QRect red = SliderRect(0);
    return QRect(QPoint(red.left() - 15, red.top() - 39), QPoint(red.left() + 11, red.top() - 13));
}

bool CClrPanelDlg::Create(const QImage& parentBackground, const QRect& rect) {
    // A later call builds nothing and ignores its arguments; it only reports again whether all
    // three sliders exist.
    if (!m_created) {
        setGeometry(rect);
        m_background = BackgroundPiece(parentBackground, rect);
        m_wheel = LoadSkinImage("Colorwheel.png");
        m_ring = LoadSkinImage("ColorRing.png");
        BuildSliders();
        BuildBoxes();
        BuildSpots();
        // Must be set before SetColour, because RenderCanvas does nothing until then and the panel
        // would show without a picture.
        m_created = true;
        SetColour(kStartColour, kSliders | kBoxes);
        show();
    }
    return std::all_of(m_sliders.begin(), m_sliders.end(),
                       [](const CPngSliderBar& s) { return s.IsCreated(); });
}

void CClrPanelDlg::BuildSliders() {
    QImage thumb = LoadSkinImage("rgbslider.png");
    if (thumb.isNull()) thumb = LoadSkinImage("slider.png");
    std::array<int32_t, kScalePositions> scale{};
    average_scale_on_bar(kRedSlider.width(), kThumbLength, kScalePositions, scale.data());
    for (int channel = 0; channel < 3; ++channel) {
        CPngSliderBar& slider = m_sliders[size_t(channel)];
        const QRect rect = SliderRect(channel);
        const int id = kSliderIds[size_t(channel)];
        // A slider that fails to build is left unwired; SetColour skips it and SliderColour counts
        // its channel as 0.
        if (!slider.CreateSliderFromSkin(m_background, rect, thumb, "rgb_bar.png", "", std::nullopt,
                                         this, 0, 255, id, id, rect))
            continue;
        slider.SetScalePos(kScalePositions, scale.data());
        slider.SetLocked(gVar.nRGBBarDrop == 0);
        const QString letter = kLetters[size_t(channel)];
        slider.setObjectName("clrPanel" + letter);
        slider.setAccessibleName(letter);
        slider.Thumb().setObjectName("clrPanel" + letter + "Thumb");
        slider.Thumb().setAccessibleName(letter);
        // While the thumb is dragged only the box follows; the panel's colour changes and is
        // reported on commit.
        connect(&slider, &CPngSliderBar::valueChanging, this,
                [this, channel](int value, int) { m_boxes[size_t(channel)]->SetValue(value); });
        connect(&slider, &CPngSliderBar::valueCommitted, this,
                [this, channel](int value, int) { OnSliderCommitted(channel, value); });
    }
}

void CClrPanelDlg::BuildBoxes() {
    for (int channel = 0; channel < 3; ++channel) {
        const QString letter = kLetters[size_t(channel)];
        auto* box = new CChannelBox(this, "clrPanel" + letter + "Box", letter, BoxRect(channel),
                                    kTextPixels - 1);
        box->setProperty("controlId", kBoxIds[size_t(channel)]);
        // textEdited fires for the user's typing but not for text set by code, so refreshing a box
        // from SetColour does not come back here.
        connect(box, &QLineEdit::textEdited, this, [this, channel] { OnBoxEdited(channel); });
        m_boxes[size_t(channel)] = box;
    }
}

void CClrPanelDlg::BuildSpots() {
    const QString colourName = QString::fromStdString(Tc("tc_adv_str4"));
    // Without its picture the wheel gets no spot, as there would be nothing to pick from.
    if (!m_wheel.isNull()) {
        auto* wheel = new CColourSpot(this, "clrPanelWheel", QRect(kWheelAt, m_wheel.size()), true,
                                      CColourSpot::Shape::Ellipse);
        wheel->setAccessibleName(colourName);
        connect(wheel, &CColourSpot::pressed, this, &CClrPanelDlg::PickAt);
    }
    for (int i = 0; i < int(kPresets.size()); ++i) {
        auto* preset =
            new CColourSpot(this, QString("clrPanelPreset%1").arg(i), PresetRect(i), true);
        preset->setAccessibleName(HexName(kPresets[size_t(i)]));
        connect(preset, &CColourSpot::pressed, this, &CClrPanelDlg::PickAt);
    }
    m_preview = new CColourSpot(this, "clrPanelPreview", PreviewRect(), false);
    m_preview->setAccessibleName(colourName);
}

void CClrPanelDlg::SetColour(Colour c, int what) {
    // Only the three colour bytes are kept; the top byte is dropped.
    m_colour = c & 0x00FFFFFF;
    const std::array<int, 3> channels{colour::Red(m_colour), colour::Green(m_colour),
                                      colour::Blue(m_colour)};
    for (size_t i = 0; i < 3; ++i) {
        if ((what & kSliders) && m_sliders[i].IsCreated())
            m_sliders[i].SetPosition(channels[i], false);
        if ((what & kBoxes) && m_boxes[i]) m_boxes[i]->SetValue(channels[i]);
    }
    if (m_preview) m_preview->setAccessibleDescription(HexName(m_colour));
    // Needed whatever the flags say, since the preview patch is part of the canvas.
    RenderCanvas();
    // Comes last, so that receivers find the panel already showing the new colour.
    if (what & kReport) emit colourChosen(m_colour);
}

Colour CClrPanelDlg::SliderColour() const {
    auto value = [this](size_t i) {
        return m_sliders[i].IsCreated() ? uint32_t(m_sliders[i].GetValue()) : 0u;
    };
    // Red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023, or 0x0080FF.
    return value(0) + value(1) * 256 + value(2) * 65536;
}

void CClrPanelDlg::OnSliderCommitted(int channel, int value) {
    m_boxes[size_t(channel)]->SetValue(value);
    // The colour is read from all three sliders, so the other two channels keep their values.
    // Sliders and boxes already agree and need no refresh.
    SetColour(SliderColour(), kReport);
}

void CClrPanelDlg::OnBoxEdited(int channel) {
    CChannelBox* box = m_boxes[size_t(channel)];
    // Typing 300 turns into 255 at once, with the cursor put back at the end.
    if (const auto value = box->Value(); value && *value > 255) {
        box->SetValue(255);
        box->setCursorPosition(int(box->text().size()));
    }
    std::array<int, 3> channels{};
    for (size_t i = 0; i < 3; ++i) {
        const auto value = m_boxes[i]->Value();
        // One box without a value, such as one just cleared for retyping, leaves the colour as it
        // was and reports nothing.
        if (!value || *value > 255) return;
        channels[i] = *value;
    }
    // The boxes are left out because they are the source here; rewriting them would disturb the
    // typing.
    SetColour(MakeColour(uint32_t(channels[0]), uint32_t(channels[1]), uint32_t(channels[2])),
              kSliders | kReport);
}

// The colour under the cursor as the panel shows it.
void CClrPanelDlg::PickAt(QPoint at) {
    // QImage::pixel needs a position inside the image; this also covers a canvas not yet drawn.
    if (!m_canvas.rect().contains(at)) return;
    SetColour(colour::FromQRgb(m_canvas.pixel(at)), kSliders | kBoxes | kReport);
}

void CClrPanelDlg::RenderCanvas() {
    if (!m_created) return;
    // As large as the widget and without alpha, so a picked pixel is the blended, opaque colour on
    // view.
    QImage canvas(size(), QImage::Format_RGB32);
    canvas.fill(ToQColor(kNoBackground));
    QPainter p(&canvas);
    if (!m_background.isNull()) p.drawImage(QPoint(0, 0), m_background);
    if (!m_ring.isNull()) p.drawImage(kRingAt, m_ring);
    if (!m_wheel.isNull()) p.drawImage(kWheelAt, m_wheel);
    p.fillRect(PreviewRect(), ToQColor(m_colour));
    for (size_t i = 0; i < kPresets.size(); ++i)
        p.fillRect(PresetRect(int(i)), ToQColor(kPresets[i]));
    p.setFont(LetterFont(LetterRect(0).width()));
    p.setPen(ToQColor(gVar.clrTxt));
    for (int channel = 0; channel < 3; ++channel) {
        const QRect letter = LetterRect(channel);
        // The normal column ends 8 px left of the slider; any other right edge means LetterRect
        // chose the narrowed space, where the letter is centred.
        const bool crowded = letter.right() != SliderRect(channel).left() - 8;
        p.drawText(
            letter,
            (crowded ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter | Qt::TextDontClip,
            kLetters[size_t(channel)]);
    }
    if (gVar.nFrameDebug != 0) {
        p.setPen(ToQColor(kFrameDebug));
        // drawRect's outline reaches one pixel past the width and height, so without the cut the
        // right and bottom edges would fall outside.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Painting must end before the image is shared with m_canvas; copying an image still being
    // painted on forces a deep copy.
    p.end();
    m_canvas = canvas;
    update();
}

void CClrPanelDlg::resizeEvent(QResizeEvent*) {
    // The canvas has the widget's size and must be redrawn with it; the layout itself stays fixed.
    RenderCanvas();
}

void CClrPanelDlg::paintEvent(QPaintEvent*) {
    if (m_canvas.isNull()) return;
    QPainter(this).drawImage(0, 0, m_canvas);
}
