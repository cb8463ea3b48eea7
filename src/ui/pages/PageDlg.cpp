#include "ui/pages/PageDlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "ui/controls/SkinMenu.h"

CPageDlg::CPageDlg(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CPageDlg::SetBackground(const QImage& background, const QRect& area) {
    m_background = background;
    m_area = area;
    update();
}

void CPageDlg::paintEvent(QPaintEvent*) {
    if (m_background.isNull() || m_area.isEmpty()) return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_background, m_area);
}

void CPageDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    DestroyPoplix();
    if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
}
