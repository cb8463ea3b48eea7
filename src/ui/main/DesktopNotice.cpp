/*
 * Sends desktop notifications over D-Bus without waiting for the answer, and keeps the id the
 * server returns so that the next notice replaces the last.
 */
#include "ui/main/DesktopNotice.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "core/Log.h"

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

}  // namespace

DesktopNotice::DesktopNotice(QString appName, QString appId, QDBusConnection bus, QObject* parent)
    : QObject(parent),
      m_appName(std::move(appName)),
      m_appId(std::move(appId)),
      m_bus(std::move(bus)) {}

// The prefix test also accepts "wayland-egl".
bool DesktopNotice::NeededForPlatform(const QString& platformName) {
    return platformName.startsWith(QLatin1String("wayland"));
}

void DesktopNotice::Show(const QString& summary, const QString& body) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
    QVariantMap hints;
    hints.insert("transient", true);
    hints.insert("desktop-entry", m_appId);
    // The hint must travel as a D-Bus byte, hence uchar; a plain int would be sent as another
    // type.
    hints.insert("urgency", QVariant::fromValue<uchar>(1));
    hints.insert("category", QStringLiteral("device"));
    // After a reply of 7 the next call passes 7 as the id to replace; calls made before that reply
    // still pass the older id.
    call << m_appName << m_id << m_appId << summary << body << QStringList() << hints
         << int(kExpireMs);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        // An error leaves m_id unchanged and reports 0, never a valid notice id.
        if (reply.isError()) {
            DebugLog("Desktop notice failed: %s", qPrintable(reply.error().message()));
            emit answered(0);
            return;
        }
        m_id = reply.value();
        emit answered(m_id);
    });
}
