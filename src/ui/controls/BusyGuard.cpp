#include "ui/controls/BusyGuard.h"

#include <QCoreApplication>
#include <QVariant>
#include <algorithm>

QEvent::Type BusyEvent::EventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

namespace {
// Guards nest (a dialog opened from a dialog): the window hears "busy" when the first one starts
// and "not busy" when the last one ends.
constexpr const char* kDepth = "vorlynBusyDepth";
}  // namespace

BusyGuard::BusyGuard(QWidget* owner) : m_window(owner ? owner->window() : nullptr) {
    if (!m_window) return;
    const int depth = m_window->property(kDepth).toInt();
    m_window->setProperty(kDepth, depth + 1);
    if (depth > 0) return;
    BusyEvent event(true);
    QCoreApplication::sendEvent(m_window, &event);
}

BusyGuard::~BusyGuard() {
    if (!m_window) return;
    const int depth = m_window->property(kDepth).toInt() - 1;
    m_window->setProperty(kDepth, std::max(depth, 0));
    if (depth > 0) return;
    BusyEvent event(false);
    QCoreApplication::sendEvent(m_window, &event);
}
