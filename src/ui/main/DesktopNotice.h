#pragma once
// DesktopNotice: the on-screen notice as a desktop notification (org.freedesktop.Notifications
// on the session bus), for sessions where the program cannot place a window of its own on the
// screen (Wayland). Each notice replaces the previous one, is transient (kept out of the
// notification history) and expires quickly; the program's desktop entry names the sender.
#include <QDBusConnection>
#include <QObject>
#include <QString>

class DesktopNotice : public QObject {
    Q_OBJECT
public:
    static constexpr int kExpireMs = 2000;

    DesktopNotice(QString appName, QString appId, QDBusConnection bus, QObject* parent = nullptr);

    // Sends the notice without waiting for the answer (the window must not stall on a slow
    // notification service); the id the service answers is replaced by the next one.
    void Show(const QString& summary, const QString& body);
    // The id of the notice on screen (0 before the service has answered).
    uint CurrentId() const { return m_id; }

    // True for a session whose windows cannot be placed by the program (Qt's platform).
    static bool NeededForPlatform(const QString& platformName);

signals:
    // The service answered a notice (with its id) or did not (0, the error in the log).
    void answered(uint id);

private:
    QString m_appName;
    QString m_appId;
    QDBusConnection m_bus;
    uint m_id = 0;
};
