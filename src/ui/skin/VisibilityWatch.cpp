/*
 * Follows a widget's show and hide events and its window's state changes through one event filter.
 * The callback carries no state, so the receiver asks CanBeSeen, and m_shown is updated before
 * each call for that reason.
 */
#include "ui/skin/VisibilityWatch.h"

#include <QEvent>

VisibilityWatch::VisibilityWatch(QWidget* widget, std::function<void()> changed)
    : m_widget(widget), m_changed(std::move(changed)) {
    widget->installEventFilter(this);
}

bool VisibilityWatch::CanBeSeen() const {
    return m_shown && !(m_widget->window()->windowState() & Qt::WindowMinimized);
}

bool VisibilityWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_widget && event->type() == QEvent::Show) {
        m_shown = true;
        // The widget may have moved to another window since the last show, so the filter moves
        // along.
        if (QWidget* top = m_widget->window(); top != m_window) {
            if (m_window) m_window->removeEventFilter(this);
            top->installEventFilter(this);
            m_window = top;
        }
        m_changed();
    } else if (watched == m_widget && event->type() == QEvent::Hide) {
        m_shown = false;
        m_changed();
    } else if (watched == m_window && event->type() == QEvent::WindowStateChange) {
        m_changed();
    }
    return QObject::eventFilter(watched, event);
}
