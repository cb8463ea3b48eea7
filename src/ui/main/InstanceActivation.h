#pragma once
#include <QObject>

class QLocalServer;

namespace platform {
class SingleInstance;
}

// Turns a second start's request into a signal: the main window shows and activates itself on
// showRequested(), as it does for a click on the tray icon. Requests are read as they arrive,
// without ever waiting on the interface thread; a client that says nothing is dropped after
// kSilentClientMs.
class InstanceActivation : public QObject {
    Q_OBJECT
public:
    static constexpr int kSilentClientMs = 2000;

    explicit InstanceActivation(platform::SingleInstance& instance, QObject* parent = nullptr);

signals:
    void showRequested();

private:
    void AcceptClients();

    QLocalServer* m_server = nullptr;
};
