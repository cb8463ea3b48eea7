/*
 * Offers the configured colours as a centred row of swatches, of which at most one is selected.
 * Build makes the buttons and swatches and selects the first one; after that a swatch's released
 * signal leads to Select, which updates m_selected and the frames. OnOk copies the selected
 * swatch's colour to m_colour before confirming, and Pick returns it. A position in m_swatches
 * equals the index the swatch reports, which Select and OnOk rely on.
 */
#include "ui/colour/PickClrDlg.h"

#include <QPainter>
#include <algorithm>

#include "config/MouseDesc.h"
#include "core/GlobalVar.h"
#include "ui/colour/ColorBtnDlg.h"

namespace {

constexpr const char* kDefaultTitle = "Tips";
constexpr QRect kOkRect{315, 150, 148, 29};
// The close button sits in the middle of this rectangle.
constexpr QRect kExitRect{489, 8, 27, 25};
// The message goes above the swatches, which take the row from y 90 to 118.
constexpr QRect kMessageRect{110, 58, 400, 20};

}  // namespace

CPickClrDlg::CPickClrDlg(QWidget* owner, const std::string& title, const std::string& message)
    : CSkinDialog(owner), m_message(message), m_ok(this), m_cancel(this) {
    setObjectName("pickClr");
    SetTitle(title.empty() ? kDefaultTitle : title);
}

int CPickClrDlg::SwatchSpacing(int count) {
    // The gaps shrink as the list grows, to hold the row's width down: 9 swatches take 9 * 28 + 8
    // * 20 = 412 pixels, 12 take 446 and 13 take 436.
    if (count <= 9) return 20;
    if (count <= 12) return 10;
    return 6;
}

void CPickClrDlg::Build() {
    CPngBtn& exit = CloseButton();
    if (exit.IsCreated()) {
        QRect place(QPoint(0, 0), exit.size());
        place.moveCenter(kExitRect.center());
        exit.move(place.topLeft());
        // The button has just moved, so the background behind it must be cut again at the new
        // place.
        exit.SetBackgroundPiece(BackgroundPiece(Background(), place));
        exit.setObjectName("pickClrExit");
        exit.setAccessibleName(QString::fromStdString(Text("tc_cancel", "Cancel")));
    }
    const std::string ok = Text("tc_ok", "OK");
    if (MakeTextButton(m_ok, kOkRect.x(), kOkRect.y(), ok, "btn_nr.png", "btn_ov.png",
                       "btn_nr.png")) {
        m_ok.setObjectName("pickClrOk");
        m_ok.setAccessibleName(QString::fromStdString(ok));
        connect(&m_ok, &CPngBtn::clicked, this, &CPickClrDlg::OnOk);
    }
    const std::string cancel = Text("tc_cancel", "Cancel");
    if (MakeTextButton(m_cancel, width() - 154, height() - 42, cancel)) {
        m_cancel.setObjectName("pickClrCancel");
        m_cancel.setAccessibleName(QString::fromStdString(cancel));
        m_cancel.hide();
        connect(&m_cancel, &CPngBtn::clicked, this, [this] { done(kCancel); });
    }
    BuildSwatches();
    // Without a colour to offer, OK would return a swatch that does not exist: it is off, so
    // the dialog can only be cancelled.
    m_ok.setEnabled(!m_swatches.empty());
    Select(m_swatches.empty() ? -1 : 0);
}

void CPickClrDlg::BuildSwatches() {
    // Clamped before use because the count serves as the loop limit for indexing aPickColor.
    const int count = std::clamp(int(gVar.ms.nPickColorCount), 0, int(kPickColours));
    const int spacing = SwatchSpacing(count);
    // There is one gap fewer than swatches: 5 swatches take 5 * 28 + 4 * 20 = 220 pixels. The max
    // keeps an empty list at 0 instead of a negative width.
    const int total = count * kSwatchWidth + std::max(0, count - 1) * spacing;
    const int left = (width() - total) / 2;
    for (int i = 0; i < count; ++i) {
        auto* swatch = new CColorBtnDlg(this);
        swatch->setObjectName(QString("pickClrSwatch%1").arg(i));
        // Replaces the swatch's default double-click mode, which would open a second picker from
        // inside this one.
        swatch->SetClickMode(CColorBtnDlg::ClickMode::ReportOnly);
        swatch->SetColour(gVar.ms.aPickColor[size_t(i)].clr);
        swatch->SetIndex(i);
        swatch->setGeometry(left + i * (kSwatchWidth + spacing), kSwatchTop, kSwatchWidth,
                            kSwatchBottom - kSwatchTop);
        connect(swatch, &CColorBtnDlg::released, this, [this](bool, int index) { Select(index); });
        // Qt leaves a child hidden when it is added to an already visible parent, so it is shown
        // explicitly.
        swatch->show();
        m_swatches.push_back(swatch);
    }
}

void CPickClrDlg::Select(int index) {
    m_selected = index;
    // Goes through all swatches, so the previous choice loses its mark in the same pass; -1
    // matches none and clears the selection.
    for (size_t i = 0; i < m_swatches.size(); ++i) m_swatches[i]->SetSelected(int(i) == index);
}

void CPickClrDlg::OnOk() {
    // Guards the vector access below, as m_selected is -1 when there are no swatches.
    if (m_selected < 0 || m_selected >= SwatchCount()) return;
    m_colour = m_swatches[size_t(m_selected)]->GetColour();
    Confirm();
}

void CPickClrDlg::paintEvent(QPaintEvent*) {
    // Drawn off-screen first, then copied in one step.
    QImage canvas(size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it keeps them from showing where nothing is
    // painted over them.
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    PaintBackground(p);
    PaintTitle(p);
    if (!m_message.empty()) {
        p.setFont(gAppFont ? *gAppFont : m_dialogFont);
        p.setPen(ToQColor(gVar.clrTxt));
        // Measured with the painter's font, so setFont has to come first. Text wider than 400
        // pixels ends in an ellipsis.
        const QString text = p.fontMetrics().elidedText(QString::fromStdString(m_message),
                                                        Qt::ElideRight, kMessageRect.width());
        p.drawText(kMessageRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    p.end();
    QPainter(this).drawImage(0, 0, canvas);
}

std::optional<Colour> CPickClrDlg::Pick(QWidget* owner, const std::string& title,
                                        const std::string& message) {
    CPickClrDlg dialog(owner, title, message);
    if (dialog.exec() != kOk) return std::nullopt;
    // Read while the dialog still exists; it is a local object and its swatches end with it.
    return dialog.GetColour();
}
