/*
 * Paints one level box and reports left presses on it. The setters store state and ask for a
 * repaint, and paintEvent derives the picture, the text colour and the rows from that state alone.
 * A press does not select the box: it only emits pressed, and the receiver decides which box gets
 * SetSelected.
 */
#include "ui/pages/DpiGridDlg.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/GlobalVar.h"
#include "ui/controls/TextFit.h"
#include "ui/pages/PageDlg.h"
#include "ui/skin/SkinImage.h"

CDpiGridDlg::CDpiGridDlg(QWidget* parent) : QWidget(parent) {}

void CDpiGridDlg::LoadImages() {
    m_nr = LoadSkinImage("dpigrid_nr.png");
    m_dn = LoadSkinImage("dpigrid_dn.png");
    m_xyNr = LoadSkinImage("DpiGridXY_nr.png");
    m_xyDn = LoadSkinImage("DpiGridXY_dn.png");
}

void CDpiGridDlg::SetBackgroundPiece(const QImage& piece) {
    m_background = piece;
    update();
}

// Call LoadImages first: the height comes from the unselected picture, and without that picture
// the box keeps its old height. The width is left to the owner.
void CDpiGridDlg::SetXYLayout(bool xy) {
    m_xyLayout = xy;
    const QImage& picture = xy ? m_xyNr : m_nr;
    if (!picture.isNull()) resize(width(), picture.height());
    update();
}

void CDpiGridDlg::SetSelected(bool on) {
    if (m_selected == on) return;
    m_selected = on;
    update();
}

void CDpiGridDlg::SetDeviceMark(bool on) {
    if (m_deviceMark == on) return;
    m_deviceMark = on;
    update();
}

void CDpiGridDlg::SetValues(int x, int y) {
    m_x = x;
    m_y = y;
    update();
}

void CDpiGridDlg::SetDecimalValue(int tenths) {
    m_decimalValue = tenths;
    update();
}

// Decimal mode wins over the two-row layout. Tenths of 15 give "1.5"; x 800 and y 1600 give
// "800/1600", or "800" in the one-row layout.
QString CDpiGridDlg::Text() const {
    if (m_decimal) return QString::asprintf("%0.1f", m_decimalValue / 10.0);
    if (m_xyLayout) return QString("%1/%2").arg(m_x).arg(m_y);
    return QString::number(m_x);
}

std::optional<QJsonValue> CDpiGridDlg::UiValue() const {
    return QJsonValue(Text());
}

void CDpiGridDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_background.isNull()) p.drawImage(0, 0, m_background);
    const QImage& picture =
        m_xyLayout ? (m_selected ? m_xyDn : m_xyNr) : (m_selected ? m_dn : m_nr);
    if (!picture.isNull()) p.drawImage(0, 0, picture);
    QFont font = CPageDlg::PageFont();
    font.setPixelSize(12);
    p.setFont(font);
    const Colour colour = m_deviceMark ? gVar.ms.clrDpiMark
                          : m_selected ? MakeColour(255, 255, 255)
                                       : gVar.clrTxt;
    // Rows centred across the whole box (the pictures are as wide as the box).
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    const int right = width() - 1;
    // Each row is fitted to the box width separately, so a long X does not affect how Y is drawn.
    auto draw = [&](const QRect& r, const QString& text) {
        const FittedText fitted = FitTextToWidth(font, text, r.width(), this);
        p.setFont(fitted.font);
        p.drawText(r, flags, fitted.text);
    };
    auto rows = [&](QPoint offset) {
        if (m_decimal) {
            draw(Rc(1, 4, right, 20).translated(offset), Text());
        } else if (m_xyLayout) {
            draw(Rc(1, 2, right, 17).translated(offset), QString::number(m_x));
            draw(Rc(1, 20, right, 34).translated(offset), QString::number(m_y));
        } else {
            draw(Rc(1, 4, right, 20).translated(offset), QString::number(m_x));
        }
    };
    // The mark colour on the selected picture reads poorly in some skins: a dark shadow keeps
    // it legible.
    if (m_deviceMark && m_selected) {
        // The shadow goes first, one pixel right and down, so that the coloured text lies on top
        // of it.
        p.setPen(Qt::black);
        rows(QPoint(1, 1));
    }
    p.setPen(ToQColor(colour));
    rows(QPoint(0, 0));
}

void CDpiGridDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // The flag describes the state before the press, as m_selected is not changed here.
    emit pressed(!m_selected, m_index);
}
