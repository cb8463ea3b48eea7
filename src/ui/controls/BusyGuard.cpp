#include "ui/controls/BusyGuard.h"

#include <QCoreApplication>

QEvent::Type BusyEvent::EventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

BusyGuard::BusyGuard(QWidget* owner) : m_window(owner ? owner->window() : nullptr) {
    if (!m_window) return;
    BusyEvent event(true);
    QCoreApplication::sendEvent(m_window, &event);
}

BusyGuard::~BusyGuard() {
    if (!m_window) return;
    BusyEvent event(false);
    QCoreApplication::sendEvent(m_window, &event);
}
