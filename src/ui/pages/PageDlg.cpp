/*
 * Gives the pages a common base: a view into one shared background picture, dragging of the main
 * window, and guarded access to the main window's services. m_area places the page inside that
 * picture, and both painting and cutting pieces go through it. A left press starts a move that
 * either the window system takes over or the move and release handlers carry out through m_moving
 * and m_moveAnchor. The service helpers test m_services and the callback on every call, so a page
 * without them gets null, an empty lock or no request.
 */
#include "ui/pages/PageDlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "core/GlobalVar.h"
#include "text/Catalogue.h"
#include "ui/controls/PngBtn.h"
#include "ui/controls/SkinMenu.h"
#include "ui/controls/TextFit.h"
#include "ui/skin/SkinImage.h"

CPageDlg::CPageDlg(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CPageDlg::SetBackground(const QImage& background, const QRect& area) {
    m_background = background;
    m_area = area;
    update();
}

void CPageDlg::DescribeButton(CPngBtn& button, const char* textId) {
    // Only the two addresses are kept, so the button and the id text must both outlive the last
    // RedescribeButtons call.
    m_described.emplace_back(&button, textId);
    button.SetDescription(Tc(textId));
}

void CPageDlg::RedescribeButtons() {
    for (auto [button, textId] : m_described) button->SetDescription(Tc(textId));
}

QImage CPageDlg::BackgroundPieceAt(const QRect& rect) const {
    if (m_background.isNull()) return {};
    // Page coordinates become picture coordinates: with m_area starting at (200, 50), a rectangle
    // at (10, 20) is cut from (210, 70).
    const QRect source = rect.translated(m_area.topLeft());
    return CutImagePiece(m_background, source.x(), source.y(), source.width(), source.height());
}

void CPageDlg::paintEvent(QPaintEvent*) {
    if (m_background.isNull() || m_area.isEmpty()) return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_background, m_area);
}

void CPageDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    DestroyPoplix();
    QWindow* handle = window()->windowHandle();
    // Without a window manager the system move is refused: the window then follows the
    // pointer until the button is released.
    if (handle && handle->startSystemMove()) return;
    m_moving = true;
    // The anchor is the pointer's offset inside the window: pointer (500, 300) and window (420,
    // 260) give (80, 40), so a pointer at (510, 300) later puts the window at (430, 260).
    m_moveAnchor = event->globalPosition().toPoint() - window()->pos();
}

void CPageDlg::mouseMoveEvent(QMouseEvent* event) {
    if (!m_moving) return QWidget::mouseMoveEvent(event);
    window()->move(event->globalPosition().toPoint() - m_moveAnchor);
}

void CPageDlg::mouseReleaseEvent(QMouseEvent* event) {
    m_moving = false;
    QWidget::mouseReleaseEvent(event);
}

ProfileRecord* CPageDlg::CurrentProfile() const {
    return m_services && m_services->currentProfile ? m_services->currentProfile() : nullptr;
}

// The caller must keep the returned lock in a named variable, since a discarded one unlocks at
// once. The mutex is not recursive, so a thread that holds it must not call this again.
std::unique_lock<std::mutex> CPageDlg::LockProfile() const {
    if (!m_services || !m_services->profileLock) return {};
    return std::unique_lock<std::mutex>(*m_services->profileLock);
}

void CPageDlg::QuickApply(uint32_t flags) const {
    if (gVar.nApplyNow == 0 || !m_services || !m_services->quickApply) return;
    m_services->quickApply(flags);
}

void CPageDlg::QuickApplyPad(uint32_t flags) const {
    if (gVar.nApplyNow == 0 || !m_services || !m_services->quickApplyPad) return;
    m_services->quickApplyPad(flags);
}

CHidDev* CPageDlg::PadDevice() const {
    return m_services && m_services->pad ? m_services->pad() : nullptr;
}

CHidDev* CPageDlg::MouseDevice() const {
    return m_services && m_services->mouse ? m_services->mouse() : nullptr;
}

MainDialogs* CPageDlg::Dialogs() const {
    return m_services ? m_services->dialogs : nullptr;
}

QFont CPageDlg::PageFont() {
    // The application's face at the size the page layouts leave room for.
    QFont font = gAppFont ? *gAppFont : QFont();
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

void CPageDlg::DrawLabel(QPainter& p, const QRect& rect, const QString& text,
                         Qt::Alignment horizontal) {
    if (text.isEmpty() || rect.width() <= 0) return;
    p.setPen(ToQColor(gVar.clrTxt));
    const QFont font = p.font();
    const FittedText fitted =
        FitTextToWidth(font, text, rect.width(), dynamic_cast<const QWidget*>(p.device()));
    p.setFont(fitted.font);
    p.drawText(rect, int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine, fitted.text);
    // Puts the caller's font back, so that the next label is fitted from the full size and not
    // from this one's reduced font.
    p.setFont(font);
}

void CPageDlg::DrawLabel(QPainter& p, const QRect& rect, const std::string& text,
                         Qt::Alignment horizontal) {
    DrawLabel(p, rect, QString::fromStdString(text), horizontal);
}
