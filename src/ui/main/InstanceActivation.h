#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace platform {
class SingleInstance;
}

// Turns a second start's request into a signal: the main window shows and activates itself on
// showRequested(), as it does for a click on the tray icon.
class InstanceActivation : public QObject {
    Q_OBJECT
public:
    explicit InstanceActivation(platform::SingleInstance& instance, QObject* parent = nullptr);

signals:
    void showRequested();

private:
    platform::SingleInstance& m_instance;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
