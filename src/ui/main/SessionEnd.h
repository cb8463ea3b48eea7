#pragma once
// Tells the main window that the user's session ends: Qt's session-management request and the
// platform's termination signal both become sessionEnding().
#include <QObject>
#include <QSocketNotifier>
#include <memory>

class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(QObject* parent = nullptr);

signals:
    void sessionEnding();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};
