#include "ui/controls/SkinDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "core/GlobalVar.h"
#include "text/Catalogue.h"
#include "ui/controls/SkinMenu.h"
#include "ui/controls/TextFit.h"

QImage StretchedTaller(const QImage& picture, int extra) {
    const int h = picture.height(), at = h / 2;
    QImage taller(picture.width(), h + extra, picture.format());
    QPainter p(&taller);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), picture, QRect(0, 0, picture.width(), at));
    p.drawImage(QRect(0, at, picture.width(), extra), picture, QRect(0, at, picture.width(), 1));
    p.drawImage(QPoint(0, at + extra), picture, QRect(0, at, picture.width(), h - at));
    return taller;
}

void NameWindow(QWidget& window, const char* role, const std::string& caption) {
    window.setProperty(kWindowRoleProperty, QString::fromLatin1(role));
    window.setWindowTitle(QString::fromStdString(caption.empty() ? gVar.pszTitle : caption));
}

CSkinDialog::CSkinDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_close(this) {
    NameWindow(*this, kWindowRole);
    // The background picture has cut corners: what it leaves transparent stays see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    m_dialogFont.setPixelSize(16);
    m_dialogFont.setWeight(QFont::DemiBold);
}

void CSkinDialog::SetTitle(const std::string& title) {
    m_title = title;
    NameWindow(*this, kWindowRole, title);
}

std::string CSkinDialog::Text(const char* id, const char* fallback) {
    const std::string& text = Tc(id);
    return text.empty() ? std::string(fallback) : text;
}

bool CSkinDialog::Prepare() {
    if (m_prepared) return true;
    m_background = LoadFixedSkinImage(BackgroundName());
    if (m_background.isNull()) return false;
    if (const int extra = ExtraHeight(m_background.size()); extra > 0)
        m_background = StretchedTaller(m_background, extra);
    setFixedSize(m_background.size());
    // The picture's transparent corners are cut out of the window's shape.
    if (const QRegion shape = RegionFromAlpha(m_background); !shape.isEmpty()) setMask(shape);
    Place();
    m_close.CreatePngBtn(this, "exit_nr.png", "exit_ov.png", "exit_ov.png",
                         m_background.width() - 36, 10, m_background, CPngBtn::kPush,
                         gVar.nBtnTips != 0, "");
    m_close.SetDescription(Text("tc_tip_close", "Close"));
    m_close.setObjectName("dlgClose");
    connect(&m_close, &CPngBtn::clicked, this, [this] { done(kCancel); });
    Build();
    m_prepared = true;
    return true;
}

int CSkinDialog::exec() {
    m_confirmed = false;
    setResult(kCancel);
    if (!Prepare()) return kCancel;
    const int result = QDialog::exec();
    return result == kOk && m_confirmed ? kOk : kCancel;
}

void CSkinDialog::Confirm() {
    m_confirming = true;
    done(kOk);
    m_confirming = false;
}

void CSkinDialog::done(int result) {
    // A dialog that ends without the user's OK answers no: a question must never count as
    // confirmed because something else closed it.
    const bool confirmed = result == kOk && m_confirming;
    m_confirmed = confirmed;
    QDialog::done(confirmed ? kOk : kCancel);
}

// Centres the dialog on the owner's window. Without an owner, or when the result would not fit
// wholly on the primary screen, it is centred on that screen instead.
void CSkinDialog::Place() {
    const QSize size = m_background.size();
    QRect target(QPoint(0, 0), size);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    if (parentWidget()) target.moveCenter(parentWidget()->window()->frameGeometry().center());
    if (!parentWidget() || !area.contains(target)) {
        target.moveCenter(area.center());
        // Too small a screen: keep the corner visible.
        if (area.width() - size.width() < 2) target.moveLeft(area.left() + 10);
        // On a 1080 pixel high screen a picture of 1079 pixels or more starts 10 pixels below the
        // top edge.
        if (area.height() - size.height() < 2) target.moveTop(area.top() + 10);
    }
    move(target.topLeft());
}

bool CSkinDialog::MakeTextButton(CPngBtn& button, int x, int y, const std::string& caption,
                                 const std::string& normal, const std::string& hover,
                                 const std::string& pressed) {
    const bool made = button.CreatePngBtn(this, normal, hover, pressed, x, y, m_background,
                                          CPngBtn::kPush, gVar.nBtnTips != 0, caption);
    // The caption is set just on a button that was really created; the caller gets the failure as
    // false.
    if (made) button.SetCaption(caption);
    return made;
}

void CSkinDialog::PaintBackground(QPainter& p) {
    p.drawImage(rect(), m_background);
}

void CSkinDialog::PaintTitle(QPainter& p) {
    if (m_title.empty()) return;
    p.setFont(gAppFont ? *gAppFont : m_dialogFont);
    p.setPen(ToQColor(gVar.clrTxt));
    // From the left edge to the close button (or the right edge).
    const int right =
        m_close.IsCreated() && !m_close.isHidden() ? m_close.geometry().left() - 8 : width() - 12;
    const QRect r(12, 9, std::max(right - 12, 100), 20);
    const FittedText title =
        FitTextToWidth(p.font(), QString::fromStdString(m_title), r.width(), this);
    p.setFont(title.font);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title.text);
}

void CSkinDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    PaintTitle(p);
}

void CSkinDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (ClosesMenusOnDrag()) DestroyPoplix();
        m_drag.Press(*this, event->globalPosition().toPoint());
    }
    QDialog::mousePressEvent(event);
}

void CSkinDialog::mouseMoveEvent(QMouseEvent* event) {
    if (!m_drag.Move(*this, event->globalPosition().toPoint(), event->buttons()))
        QDialog::mouseMoveEvent(event);
}

void CSkinDialog::mouseReleaseEvent(QMouseEvent* event) {
    m_drag.Release();
    QDialog::mouseReleaseEvent(event);
}

void CSkinDialog::keyPressEvent(QKeyEvent* event) {
    // Escape, Space and F1 never close or act on the dialog; Enter is handled by the dialogs.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Space:
        case Qt::Key_F1:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Accepting without calling the base keeps QDialog from rejecting on Escape or
            // clicking a default button on Enter.
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}
