/*
 * Paints the whole dialog face into one off-screen picture, m_canvas, and uses that same picture
 * both for display and for finding the colour under a click. A click on the palette or rainbow
 * reads a pixel, and ShowColour writes it to the boxes and renders again. Typing runs the other
 * way, from the boxes to m_colour and the canvas, leaving the boxes alone. OK reads the boxes once
 * more before accepting. The boxes must exist before the first ShowColour, which writes to them.
 */
#include "ui/colour/ColorPanelDlg.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "core/GlobalVar.h"
#include "text/Catalogue.h"
#include "ui/colour/ColourConv.h"
#include "ui/colour/ColourParts.h"
#include "ui/controls/SkinDialog.h"
#include "ui/main/MainDialogs.h"
#include "ui/skin/SkinImage.h"

namespace {

constexpr std::array<const char*, 3> kLetters{"R", "G", "B"};
// The dialog's own face: it has no background picture.
constexpr Colour kPanelColour = MakeColour(0x12, 0x15, 0x1B);
constexpr Colour kFrameColour = 0x003A3A3A;
constexpr Colour kPreviewFrame = MakeColour(200, 200, 200);
constexpr int kPaletteColumns = 8;
constexpr QPoint kPaletteAt{30, 25};
constexpr QSize kPaletteSquare{20, 19};
constexpr QSize kPaletteStep{30, 29};
constexpr int kBoxLeft = 300;
constexpr int kBoxWidth = 55;
constexpr int kBoxHeight = 20;
constexpr std::array<int, 3> kBoxTops{110, 138, 166};
constexpr std::array<int, 3> kBoxIds{4101, 4102, 4103};
constexpr QRect kOkRect{275, 221, 90, 34};
constexpr QPoint kExitAt{350, 5};
constexpr int kTextPixels = 14;

// The rainbow bar's stops, 0xRRGGBB.
struct Stop {
    // Position along the bar as a fraction of its width, from 0 at the left edge to 1 at the
    // right.
    double at;
    uint32_t rgb;
};
constexpr std::array<Stop, 7> kRainbow{{{0.0, 0x0000FF},
                                        {0.15, 0x670874},
                                        {0.3, 0xFF0080},
                                        {0.45, 0xFF8000},
                                        {0.6, 0xFFFF00},
                                        {0.75, 0x00FF00},
                                        {1.0, 0xFF0000}}};

// Goes through Colour because the two forms hold red and blue at opposite ends: 0xFF8000 becomes
// Colour 0x000080FF, then the opaque QRgb 0xFFFF8000.
QColor FromHex(uint32_t rrggbb) {
    return QColor::fromRgb(colour::ToQRgb(colour::FromRgbHex(rrggbb)));
}

// Pads to six digits, so 0x0000C0 gives "#0000C0" and not "#C0".
QString HexName(uint32_t rrggbb) {
    return QString("#%1").arg(rrggbb, 6, 16, QChar('0')).toUpper();
}

QFont DialogFont() {
    QFont f = gAppFont ? *gAppFont : QFont();
    f.setPixelSize(kTextPixels);
    f.setWeight(QFont::Normal);
    return f;
}

QImage MakeBackground() {
    QImage image(CColorPanelDlg::kWidth, CColorPanelDlg::kHeight, QImage::Format_RGB32);
    image.fill(ToQColor(kPanelColour));
    QPainter p(&image);
    p.setPen(ToQColor(kFrameColour));
    // A one-pixel outline drawn with drawRect reaches one pixel past the rectangle's width and
    // height; the adjustment keeps the right and bottom edges inside the picture.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

}  // namespace

CColorPanelDlg::CColorPanelDlg(QWidget* owner, Colour start, MainDialogs* dialogs)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      m_colour(start & 0x00FFFFFF),
      m_dialogs(dialogs),
      m_background(MakeBackground()),
      m_exit(this),
      m_ok(this) {
    setObjectName("clrDlg");
    NameWindow(*this, kWindowRole);
    setModal(true);
    setFixedSize(kWidth, kHeight);
    // The three Build calls come before ShowColour, which dereferences m_boxes and, through
    // RenderCanvas, sets the description of m_preview.
    BuildButtons();
    BuildBoxes();
    BuildSpots();
    ShowColour(m_colour);
}

CColorPanelDlg::~CColorPanelDlg() = default;

// Index 10 is row 1, column 2, so its square starts at x 30 + 2 * 30 = 90, y 25 + 1 * 29 = 54.
QRect CColorPanelDlg::PaletteRect(int index) {
    const int row = index / kPaletteColumns, column = index % kPaletteColumns;
    return QRect(kPaletteAt + QPoint(column * kPaletteStep.width(), row * kPaletteStep.height()),
                 kPaletteSquare);
}

// Right of the palette, its right edge in line with the number boxes.
QRect CColorPanelDlg::PreviewRect() {
    return QRect(kBoxLeft + kBoxWidth - 70, kPaletteAt.y(), 70, 70);
}

// Below the palette, as wide as it, in the middle of the space left under it.
QRect CColorPanelDlg::RainbowRect() {
    // QRect::bottom() and right() name the last pixel inside, hence the + 1. The last square ends
    // at 160, so the bar's top is 160 + (265 - 160 - 60) / 2 = 182; it runs from x 30 to 260, 230
    // pixels wide.
    const int paletteBottom = PaletteRect(int(kPalette.size()) - 1).bottom() + 1;
    const int top = paletteBottom + (kHeight - paletteBottom - 60) / 2;
    const int right = PaletteRect(kPaletteColumns - 1).right() + 1;
    return QRect(kPaletteAt.x(), top, right - kPaletteAt.x(), 60);
}

void CColorPanelDlg::BuildButtons() {
    if (m_exit.CreatePngBtn(this, "exit_nr.png", "exit_ov.png", "exit_ov.png", kExitAt.x(),
                            kExitAt.y(), m_background, CPngBtn::kPush, false, "")) {
        m_exit.setObjectName("clrDlgExit");
        m_exit.setAccessibleName(QString::fromStdString(Tc("tc_cancel")));
        connect(&m_exit, &CPngBtn::clicked, this, &QDialog::reject);
    }
    // The OK button takes the dialog buttons' pictures, fitted to its place.
    auto fitted = [](const char* name) {
        const QImage image = LoadSkinImage(name);
        // A picture that did not load is passed on as null, without a scaling attempt. Others are
        // stretched to exactly 90 by 34, whatever their proportions.
        return image.isNull()
                   ? image
                   : image.scaled(kOkRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage normal = fitted("button_nr.png");
    if (m_ok.CreatePngBtnFromImages(this, normal, fitted("button_ov.png"), normal, kOkRect,
                                    std::nullopt, CPngBtn::kPush)) {
        m_ok.SetBackgroundPiece(BackgroundPiece(m_background, kOkRect));
        const std::string caption = Tc("tc_ok");
        m_ok.SetCaption(caption);
        m_ok.setObjectName("clrDlgOk");
        m_ok.setAccessibleName(QString::fromStdString(caption));
        // Connected to OnOk and not straight to accept, so that the boxes are checked before the
        // dialog can close.
        connect(&m_ok, &CPngBtn::clicked, this, &CColorPanelDlg::OnOk);
    }
}

void CColorPanelDlg::BuildBoxes() {
    for (int channel = 0; channel < 3; ++channel) {
        const QString letter = kLetters[size_t(channel)];
        const QRect rect(kBoxLeft, kBoxTops[size_t(channel)], kBoxWidth, kBoxHeight);
        auto* box = new CChannelBox(this, "clrDlg" + letter, letter, rect, kTextPixels);
        box->setProperty("controlId", kBoxIds[size_t(channel)]);
        // textEdited reports the user's edits but not text set by the program, so filling the
        // boxes from ShowColour does not come back here as an edit.
        connect(box, &QLineEdit::textEdited, this, [this, channel] { OnBoxEdited(channel); });
        m_boxes[size_t(channel)] = box;
    }
}

// The spots are mouse areas over what RenderCanvas paints. Both take their places from
// PaletteRect, RainbowRect and PreviewRect, so a change there moves picture and click area
// together.
void CColorPanelDlg::BuildSpots() {
    for (int i = 0; i < int(kPalette.size()); ++i) {
        auto* square =
            new CColourSpot(this, QString("clrDlgPalette%1").arg(i), PaletteRect(i), true);
        square->setAccessibleName(HexName(kPalette[size_t(i)]));
        connect(square, &CColourSpot::released, this, [this](QPoint at, bool inside) {
            // A press that is dragged off the square before the release picks nothing.
            if (inside) PickAt(at);
        });
    }
    auto* rainbow = new CColourSpot(this, "clrDlgRainbow", RainbowRect(), true);
    rainbow->setAccessibleName(QString::fromStdString(Tc("tc_adv_str4")));
    connect(rainbow, &CColourSpot::released, this, [this](QPoint at, bool inside) {
        if (inside) PickAt(at);
    });
    m_preview = new CColourSpot(this, "clrDlgPreview", PreviewRect(), false);
    m_preview->setAccessibleName(QString::fromStdString(Tc("tc_adv_str4")));
}

void CColorPanelDlg::ShowColour(Colour c) {
    // Stored before RenderCanvas runs, since the preview is painted from m_colour. The mask clears
    // the top byte, which is not part of the colour.
    m_colour = c & 0x00FFFFFF;
    m_boxes[0]->SetValue(colour::Red(m_colour));
    m_boxes[1]->SetValue(colour::Green(m_colour));
    m_boxes[2]->SetValue(colour::Blue(m_colour));
    RenderCanvas();
}

// The colour under the cursor as the dialog shows it.
void CColorPanelDlg::PickAt(QPoint at) {
    if (!m_canvas.rect().contains(at)) return;
    // A click at (95, 60) falls in palette square 10, painted 0xFFE080, so the boxes become 255,
    // 224 and 128.
    ShowColour(colour::FromQRgb(m_canvas.pixel(at)));
}

// All or nothing: one empty box or one value above 255 means there is no colour, and no partly
// read result gets out.
std::optional<Colour> CColorPanelDlg::BoxColour() const {
    std::array<uint32_t, 3> channels{};
    for (size_t i = 0; i < 3; ++i) {
        const auto value = m_boxes[i]->Value();
        if (!value || *value > 255) return std::nullopt;
        channels[i] = uint32_t(*value);
    }
    return MakeColour(channels[0], channels[1], channels[2]);
}

void CColorPanelDlg::OnBoxEdited(int channel) {
    // An empty box has no value and passes without a warning, so the user can clear it before
    // typing a new number. Typing 300 shows 3, then 30, then warns and keeps the colour with 30.
    if (const auto value = m_boxes[size_t(channel)]->Value(); value && *value > 255) {
        WarnTooLarge();
        return;
    }
    if (const auto c = BoxColour()) {
        // Does not use ShowColour, which would rewrite the box while the user is typing in it.
        // While another box is empty, the previous colour stays.
        m_colour = *c;
        RenderCanvas();
    }
}

void CColorPanelDlg::OnOk() {
    // Read again from the boxes because m_colour may lag behind them: a rejected edit leaves the
    // last valid colour there.
    const auto c = BoxColour();
    if (!c) {
        WarnTooLarge();
        return;
    }
    m_colour = *c;
    accept();
}

void CColorPanelDlg::WarnTooLarge() {
    if (m_dialogs) {
        m_dialogs->MessageBox(this, kTooLarge, "Warning");
    } else {
        ProgramDialogs dialogs;
        dialogs.MessageBox(this, kTooLarge, "Warning");
    }
}

void CColorPanelDlg::RenderCanvas() {
    // Starts from a clean copy each time; letters drawn again over their own smoothed edges would
    // grow heavier.
    QImage canvas = m_background.copy();
    QPainter p(&canvas);
    for (size_t i = 0; i < kPalette.size(); ++i)
        p.fillRect(PaletteRect(int(i)), FromHex(kPalette[i]));
    const QRect preview = PreviewRect();
    p.fillRect(preview, ToQColor(m_colour));
    p.setPen(ToQColor(kPreviewFrame));
    // The frame covers the outermost pixels of the colour just filled, so it has to come second.
    p.drawRect(preview.adjusted(0, 0, -1, -1));
    const QRect bar = RainbowRect();
    // The gradient's end points are canvas coordinates, matching the bar, so the stops spread over
    // its full width.
    QLinearGradient blend(bar.topLeft(), bar.topRight());
    for (const Stop& stop : kRainbow) blend.setColorAt(stop.at, FromHex(stop.rgb));
    p.fillRect(bar, blend);
    p.setFont(DialogFont());
    p.setPen(ToQColor(gVar.clrTxt));
    for (int channel = 0; channel < 3; ++channel) {
        // Right-aligned in a strip from x 280 to 294, which leaves six pixels before the box at
        // 300.
        const QRect label(kBoxLeft - 20, kBoxTops[size_t(channel)], 14, kBoxHeight);
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, kLetters[size_t(channel)]);
    }
    // The painter is finished before its picture is handed to m_canvas.
    p.end();
    m_canvas = canvas;
    if (m_preview) m_preview->setAccessibleDescription(HexName(colour::ToRgbHex(m_colour)));
    update();
}

void CColorPanelDlg::showEvent(QShowEvent* event) {
    // An explicit position wins over the parent, and the parent over the primary screen. With none
    // of them the window stays where it is.
    if (m_position) {
        move(*m_position);
    } else if (parentWidget()) {
        CenterOverParent(this, kWidth, kHeight);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(0, 0), size());
        // On a 1920 by 1080 screen at the origin the centre is (959, 539), which puts the top-left
        // corner at (767, 407).
        place.moveCenter(screen->geometry().center());
        move(place.topLeft());
    }
    QDialog::showEvent(event);
}

void CColorPanelDlg::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, m_canvas);
}

std::optional<Colour> CColorPanelDlg::Pick(QWidget* owner, Colour start, MainDialogs* dialogs) {
    CColorPanelDlg dialog(owner, start, dialogs);
    // Closing with the exit button or Esc rejects the dialog, so the caller can tell a cancel from
    // an OK that kept the start colour.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.GetColour();
}
