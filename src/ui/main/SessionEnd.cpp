/*
 * Merges two sources into the one signal sessionEnding(): a descriptor watched by the event loop
 * and the application's own commit request.
 */
#include "ui/main/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>

#include "platform/SessionEnd.h"

SessionEnd::SessionEnd(QObject* parent) : QObject(parent) {
    platform::SessionEndSignal& signal = platform::SessionEndSignal::Install();
    // A negative descriptor cannot be watched; the connection below is then the remaining source.
    if (signal.Descriptor() >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(signal.Descriptor(), QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this, &signal] {
            if (signal.Take()) emit sessionEnding();
        });
    }
    // The cast gives null for an application without a GUI, and the connection is skipped.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Leaving now is the answer: the end is not vetoed.
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { emit sessionEnding(); });
    }
}
