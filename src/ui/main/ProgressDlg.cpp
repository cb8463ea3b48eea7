#include "ui/main/ProgressDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include "core/Folders.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "text/Catalogue.h"
#include "ui/controls/SkinDialog.h"
#include "ui/controls/TextFit.h"
#include "ui/skin/SkinImage.h"

CProgressDlg::CProgressDlg(QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    NameWindow(*this, kWindowRole);
    setAttribute(Qt::WA_TranslucentBackground);
    // "MS Shell Dlg" is the system's dialog face: the application's default font here.
    m_font = QApplication::font();
    m_font.setPixelSize(14);
    m_font.setWeight(QFont::Light);
}

void CProgressDlg::SetImagePaths(const std::string& background, const std::string& bar) {
    m_bkgPath = background;
    m_barPath = bar;
}

void CProgressDlg::SetCaption(const std::string& text, const QRect& rect) {
    m_caption = text;
    m_rcCaption = rect;
}

// A position outside the new range is moved to its minimum, so m_iPos stays usable for BarRight().
void CProgressDlg::SetRange(int minimum, int maximum) {
    m_nMin = minimum;
    m_nMax = maximum;
    if (m_iPos < m_nMin || m_iPos > m_nMax) m_iPos = m_nMin;
}

bool CProgressDlg::Prepare() {
    m_imgBkg = LoadImageFile(m_bkgPath);
    m_imgBar = LoadImageFile(m_barPath);
    // Both pictures are required. After a failure m_loaded stays false, so the next exec() tries
    // to load them again.
    if (m_imgBkg.isNull() || m_imgBar.isNull()) {
        ReportError("ProgressDlg skin loss");
        return false;
    }
    m_exit.CreatePngBtn(this, "exit_nr.png", "exit_ov.png", "exit_ov.png", 489, 8, m_imgBkg,
                        CPngBtn::kPush, false, "");
    connect(&m_exit, &CPngBtn::clicked, this, &QDialog::reject);
    CenterOverParent(this, m_imgBkg.width(), m_imgBkg.height());
    setFixedSize(m_imgBkg.size());
    m_loaded = true;
    return true;
}

void CProgressDlg::SetUpForApply() {
    SetImagePaths(gExeDir + "skins/progress_nr.png", gExeDir + "skins/progress_ov.png");
    SetBarRect(QRect(45, 101, 486 - 45, 123 - 101));
    SetCaption(Tc("tc_msg12"), QRect(15, 12, 455 - 15, 32 - 12));
    SetRange(0, 100);
}

int CProgressDlg::exec() {
    // A window without its pictures closes itself at once; the Apply goes on without it.
    if (!m_loaded && !Prepare()) QTimer::singleShot(0, this, &QDialog::reject);
    return QDialog::exec();
}

void CProgressDlg::OnSetPos(int percent) {
    // With the range 0 to 10, 7 stays 7 and 11 becomes 0.
    m_iPos = (percent >= m_nMin && percent <= m_nMax) ? percent : m_nMin;
    if (m_debug) {
        DebugLog("CProgressDlg::OnSetPos = %d", percent);
        DebugLog("SetPos m_iPos=%d", m_iPos);
    }
    // repaint() draws before it returns, so the step shows without waiting for the event loop.
    repaint();
}

int CProgressDlg::BarRight() const {
    // An empty range would divide by zero below; the bar then counts as empty.
    if (m_nMax == m_nMin) return m_rcBar.left();
    // The result is an x coordinate in the window. For a bar from 20 up to but not including 220,
    // range 0 to 10 and position 5, it is 5 * 200 / 10 + 20 = 120. Multiplying first keeps the
    // integer division from losing the steps.
    return (m_iPos - m_nMin) * (m_rcBar.right() + 1 - m_rcBar.left()) / (m_nMax - m_nMin) +
           m_rcBar.left();
}

void CProgressDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_imgBkg.isNull()) p.drawImage(rect(), m_imgBkg);
    const int w = BarRight();
    if (!m_imgBar.isNull() && w > m_rcBar.left()) {
        // The part of the bar picture from x = 0 to w, at the same place.
        p.drawImage(QRect(0, 0, w, height()), m_imgBar, QRect(0, 0, w, m_imgBar.height()));
    }
    if (!m_caption.empty()) {
        p.setFont(m_font);
        p.setPen(Qt::white);
        const FittedText caption =
            FitTextToWidth(m_font, QString::fromStdString(m_caption), m_rcCaption.width(), this);
        p.setFont(caption.font);
        p.drawText(m_rcCaption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   caption.text);
    }
}

namespace {
// QDialog turns Escape into a rejection and Return into a press of the default button; neither may
// end the dialog here.
bool IsSwallowedKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
           key == Qt::Key_Space;
}
}  // namespace

void CProgressDlg::keyPressEvent(QKeyEvent* event) {
    if (IsSwallowedKey(event->key())) return event->accept();
    QDialog::keyPressEvent(event);
}

void CProgressDlg::keyReleaseEvent(QKeyEvent* event) {
    if (IsSwallowedKey(event->key())) return event->accept();
    QDialog::keyReleaseEvent(event);
}

void CProgressDlg::mousePressEvent(QMouseEvent* event) {
    // A frameless window has no title bar to drag, so the window manager is asked to move it. The
    // handle is null until a native window exists.
    if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
}
