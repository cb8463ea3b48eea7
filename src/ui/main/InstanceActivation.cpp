/*
 * Listens on a copy of the single instance's socket and emits showRequested() when a client sends
 * the request word. Each client gets one request and a timer that is its child, so both go
 * together. If the socket cannot be used, the object stays silent.
 */
#include "ui/main/InstanceActivation.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include "core/Log.h"
#include "platform/SingleInstance.h"

namespace {

constexpr char kShowRequest[] = "show";
// Without the closing zero: 4 bytes are awaited.
constexpr qint64 kRequestSize = sizeof kShowRequest - 1;

}  // namespace

InstanceActivation::InstanceActivation(platform::SingleInstance& instance, QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
    if (instance.ListenFd() < 0) return;
    // The server closes the descriptor it listens on; the instance keeps its own.
    const int fd = dup(instance.ListenFd());
    if (fd < 0 || !m_server->listen(qintptr(fd))) {
        if (fd >= 0) close(fd);
        DebugLog("Instance socket: listen failed");
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstanceActivation::AcceptClients);
}

void InstanceActivation::AcceptClients() {
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        auto* silence = new QTimer(client);
        silence->setSingleShot(true);
        connect(silence, &QTimer::timeout, client, [client] {
            DebugLog("Instance socket: a client said nothing, dropped");
            client->abort();
            client->deleteLater();
        });
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            // The timer keeps running meanwhile, so a client that stops after "sh" is dropped as
            // well.
            if (client->bytesAvailable() < kRequestSize) return;  // the rest is on its way
            const QByteArray request = client->read(kRequestSize);
            client->abort();
            client->deleteLater();
            if (request == kShowRequest) emit showRequested();
        });
        // May ask for deletion a second time after abort(); Qt still deletes the object once.
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        silence->start(kSilentClientMs);
    }
}
