/*
 * Shows one colour as a small swatch that opens a colour picker when clicked. The setters store
 * state and request a repaint, and Render draws the whole swatch from that state. A press or
 * double click, depending on the click mode, leads to OpenPicker, which stores the choice before
 * announcing it. Both released and colourPicked are queued, so their handlers run after the mouse
 * handler has returned to the event loop.
 */
#include "ui/colour/ColorBtnDlg.h"

#include <QMouseEvent>
#include <QPainter>

#include "text/Catalogue.h"
#include "ui/colour/ColorPanelDlg.h"
#include "ui/colour/ColourConv.h"
#include "ui/colour/PickClrDlg.h"
#include "ui/controls/BusyGuard.h"
#include "ui/skin/SkinImage.h"

CColorBtnDlg::CColorBtnDlg(QWidget* parent) : QWidget(parent) {
    setObjectName("colourSwatch");
    Changed();
}

void CColorBtnDlg::SetColour(Colour c) {
    m_colour = c & 0x00FFFFFF;
    Changed();
}

void CColorBtnDlg::SetBackgroundColour(Colour c) {
    m_background = c;
    update();
}

void CColorBtnDlg::SetFrameColour(Colour c) {
    m_frame = c;
    update();
}

void CColorBtnDlg::SetSelected(bool on) {
    // An unchanged state costs no repaint.
    if (m_selected == on) return;
    m_selected = on;
    update();
}

void CColorBtnDlg::SetInset(bool on) {
    m_inset = on;
    update();
}

void CColorBtnDlg::SetCrossed(bool on) {
    m_crossed = on;
    Changed();
}

// Screen readers hear the colour (or that there is none).
void CColorBtnDlg::Changed() {
    setAccessibleName(QString::fromStdString(Tc("tc_adv_str4")));
    // The dash needs both flags because Render draws the crossed state only on an inset swatch.
    setAccessibleDescription(
        m_crossed && m_inset
            ? QString("-")
            : QString("#%1").arg(colour::ToRgbHex(m_colour), 6, 16, QChar('0')).toUpper());
    update();
}

QImage CColorBtnDlg::Render() const {
    QImage image(size(), QImage::Format_RGB32);
    QPainter p(&image);
    // A swatch that is not inset is pure colour, with neither cross line nor selection frame.
    if (!m_inset) {
        p.fillRect(image.rect(), ToQColor(m_colour));
        return image;
    }
    p.fillRect(image.rect(), ToQColor(m_background));
    if (m_crossed) {
        p.setPen(ToQColor(kCrossColour));
        // Runs from the bottom left to the top right corner.
        p.drawLine(QPoint(0, height() - 1), QPoint(width() - 1, 0));
    } else {
        p.fillRect(image.rect().adjusted(kInset, kInset, -kInset, -kInset), ToQColor(m_colour));
    }
    if (m_selected) {
        p.setPen(ToQColor(m_frame));
        // One pixel less each way keeps the right and bottom lines inside the image.
        p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    }
    return image;
}

void CColorBtnDlg::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, Render());
}

// Presses stay with the swatch: passed on, they would start a move of the window on the page
// behind it, and the window manager would then take the second click of a double click.
void CColorBtnDlg::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && m_clickMode == ClickMode::SingleClick) OpenPicker();
}

void CColorBtnDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    // A double click starts with an ordinary press, so the mode check lets just one of the two
    // handlers open the picker.
    if (event->button() == Qt::LeftButton && m_clickMode == ClickMode::DoubleClick) OpenPicker();
}

void CColorBtnDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Selection and index are captured now, because either may have changed by the time the
        // queued signal runs. With this as context, the call is dropped if the swatch is destroyed
        // first.
        const bool wasNotSelected = !m_selected;
        const int index = m_index;
        QMetaObject::invokeMethod(
            this, [this, wasNotSelected, index] { emit released(wasNotSelected, index); },
            Qt::QueuedConnection);
    }
    QWidget::mouseReleaseEvent(event);
}

void CColorBtnDlg::OpenPicker() {
    const BusyGuard busy(this);
    const std::optional<Colour> picked = m_useColourDialog
                                             ? CColorPanelDlg::Pick(this, m_colour, m_dialogs)
                                             : CPickClrDlg::Pick(this, Tc("tc_adv_str4"));
    // No choice leaves the colour alone and sends no signal.
    if (!picked) return;
    SetColour(*picked);
    // Taken after SetColour, so the signal carries the stored value without its top byte.
    const Colour c = m_colour;
    const int index = m_index;
    QMetaObject::invokeMethod(
        this, [this, c, index] { emit colourPicked(c, index); }, Qt::QueuedConnection);
}

std::optional<QJsonValue> CColorBtnDlg::UiValue() const {
    // Six upper-case digits with leading zeros, the same form as the accessible description.
    return QJsonValue(QString::asprintf("#%06X", unsigned(::colour::ToRgbHex(GetColour()))));
}
