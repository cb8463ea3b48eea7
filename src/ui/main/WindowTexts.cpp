/*
 * Hands each repaint to the callback given at construction, on a child widget that takes the
 * window's size once and doesn't follow later resizing.
 */
#include "ui/main/WindowTexts.h"

#include <QPaintEvent>
#include <QPainter>

WindowTexts::WindowTexts(QWidget* window, std::function<void(QPainter&, const QRect& area)> paint)
    : QWidget(window), m_paint(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
}

void WindowTexts::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    m_paint(painter, event->rect());
}
