/*
 * Watches the instance's listening socket from the Qt event loop and signals when a show request
 * was taken.
 */
#include "ui/main/InstanceActivation.h"

#include "platform/SingleInstance.h"

InstanceActivation::InstanceActivation(platform::SingleInstance& instance, QObject* parent)
    : QObject(parent), m_instance(instance) {
    // Without a descriptor nothing is watched.
    if (instance.ListenFd() < 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(instance.ListenFd(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        if (m_instance.TakeShowRequest()) emit showRequested();
    });
}
