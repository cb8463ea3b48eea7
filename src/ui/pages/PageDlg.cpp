#include "ui/pages/PageDlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "ui/controls/SkinMenu.h"

CPageDlg::CPageDlg(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CPageDlg::SetBackgroundPiece(const QImage& piece) {
    m_background = piece;
    update();
}

void CPageDlg::paintEvent(QPaintEvent*) {
    if (m_background.isNull()) return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_background);
}

void CPageDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    DestroyPoplix();
    if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
}
