/*
 * Shows four short texts in a small always-on-top window that fades away by itself. Create loads
 * the picture, sizes and places the window and leaves it hidden, so it belongs before the first
 * ShowNotice. ShowNotice keeps the texts and then either passes them to the forward target or
 * shows the window at its starting opacity. From there two timers take over: the display timer
 * runs out once and starts the fade timer, whose ticks lower the opacity until the window hides. A
 * left click ends either phase at once.
 */
#include "ui/main/NotifyDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include "ui/controls/DialogEdit.h"
#include "ui/main/DesktopNotice.h"
#include "ui/main/UiTrace.h"
#include "ui/skin/SkinImage.h"

namespace {
// Room kept free at the sides of a line (the rounded corners).
constexpr int kSideMargin = 12;
constexpr int kSmallestPixels = 10;
}  // namespace

CNotifyDlg::CNotifyDlg(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
}

void CNotifyDlg::Create() {
    m_image = LoadFixedSkinImage("notify.png");
    const QSize size = m_image.isNull() ? QSize(180, 180) : m_image.size();
    resize(size);
    // The stored position counts only when both coordinates are non-zero; otherwise the notice is
    // centred on its parent's frame.
    if (m_nLeft != 0 && m_nTop != 0) {
        move(m_nLeft, m_nTop);
    } else if (parentWidget()) {
        const QRect p = parentWidget()->frameGeometry();
        move(p.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    // The rounded shape is cut out of the window: without a compositor the transparent
    // corners would show as a dark square.
    if (const QRegion shape = RegionFromAlpha(m_image); !shape.isEmpty()) setMask(shape);
    hide();
}

namespace {

// "DPI-3 X 1600": the notice's first line; the rest goes to the body, one item per line.
QString Joined(const std::string& a, const std::string& b, const char* between) {
    // The separator appears only between two filled texts: "DPI-3" with an empty value stays
    // "DPI-3", without a trailing space.
    if (a.empty()) return QString::fromStdString(b);
    if (b.empty()) return QString::fromStdString(a);
    return QString::fromStdString(a + between + b);
}

}  // namespace

QString NoticeSummary(const std::string& title, const std::string& value) {
    return Joined(title, value, " ");
}

QString NoticeBody(const std::string& extra, const std::string& mode) {
    return Joined(extra, mode, "\n");
}

void CNotifyDlg::ShowNotice(const std::string& title, const std::string& extra,
                            const std::string& value, const std::string& mode) {
    m_szTitle = title;
    m_szExtra = extra;
    m_szValue = value;
    m_szMode = mode;
    UiTrace("notice %s|%s|%s|%s", title.c_str(), value.c_str(), extra.c_str(), mode.c_str());
    // The texts are stored before this point, so the accessors answer for forwarded notices too;
    // the window and its timers stay untouched.
    if (m_forward) {
        m_forward->Show(NoticeSummary(title, value), NoticeBody(extra, mode));
        return;
    }
    // A notice can arrive while the last one fades. Without this stop the next fade tick would go
    // on lowering the opacity that is reset here.
    m_fade.stop();
    m_nAlpha = m_nStartAlpha;
    show();
    repaint();
    ApplyAlpha();
    m_display.start(m_nDisplayTime, this);
}

void CNotifyDlg::ApplyAlpha() {
    setWindowOpacity(m_nAlpha / 255.0);
}

void CNotifyDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_display.timerId()) {
        m_display.stop();
        m_fade.start(kFadeStepMs, this);
    } else if (event->timerId() == m_fade.timerId()) {
        // The opacity is applied before it is lowered. From 200 the ticks show 200, 190 and so on
        // down to 20, then the window hides: 19 ticks, about 380 ms.
        ApplyAlpha();
        m_nAlpha -= 10;
        if (m_nAlpha <= 10) {
            hide();
            m_fade.stop();
        }
    } else {
        QWidget::timerEvent(event);
    }
}

void CNotifyDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_image.isNull())
        p.drawImage(rect(), m_image);
    else
        p.fillRect(rect(), ToQColor(m_clrFrame));
    p.setPen(ToQColor(m_clrText));
    // Three bands without the extra line, four with it: a height of 180 gives 60 or 45 pixels
    // each.
    const int h = height() / (m_szExtra.empty() ? 3 : 4);
    auto band = [&](int index, const std::string& text, int pixels) {
        // "MS Shell Dlg" is the system's dialog face: the application's default font here.
        QFont font = QApplication::font();
        font.setBold(true);
        // A line is set smaller until it fits its band: every value is shown whole.
        font.setPixelSize(std::min(pixels, h * 17 / 20));
        const QRect r(kSideMargin, index * h, width() - 2 * kSideMargin, h);
        const QString line = QString::fromStdString(text);
        p.setFont(FontFittingWidth(font, line, r.width(), kSmallestPixels));
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, line);
    };
    band(0, m_szTitle, 30);
    band(1, m_szValue, 48);
    // The mode line moves down one band when the extra line is there.
    int next = 2;
    if (!m_szExtra.empty()) band(next++, m_szExtra, 48);
    band(next, m_szMode, 30);
}

void CNotifyDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_display.stop();
        m_fade.stop();
        hide();
    }
}

void CNotifyDlg::keyPressEvent(QKeyEvent* event) {
    event->accept();
}
void CNotifyDlg::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}
