/*
 * Plays both the running program and its later starts inside one process. The first Acquire holds
 * the name, InstanceActivation listens for it, and NotifyRunning acts as the second start. The
 * tests wait on a QSignalSpy, which turns the event loop the signal needs, so a QCoreApplication
 * is created first. Each test has its own name and temporary folder and so shares no lock or
 * socket with the other.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/SingleInstance.h"
#include "support/TestSupport.h"
#include "ui/main/InstanceActivation.h"

TEST(InstanceActivation, SecondStartMakesTheFirstShowItself) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    test::TempDir lockDir;
    auto first = platform::SingleInstance::Acquire("MUTEX_QX_MS_0042", lockDir.path());
    ASSERT_TRUE(first);
    InstanceActivation activation(*first);
    QSignalSpy shown(&activation, &InstanceActivation::showRequested);

    // A second Acquire is refused while `first` is in scope, even from the same process.
    EXPECT_FALSE(platform::SingleInstance::Acquire("MUTEX_QX_MS_0042", lockDir.path()));
    EXPECT_GT(platform::SingleInstance::NotifyRunning("MUTEX_QX_MS_0042", lockDir.path()), 0);
    EXPECT_TRUE(shown.wait(2000));
    EXPECT_EQ(shown.count(), 1);
}

// Clients that connect and say nothing neither hold up a request nor stay connected.
TEST(InstanceActivation, SilentClientsDelayNothingAndAreDropped) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    test::TempDir lockDir;
    auto first = platform::SingleInstance::Acquire("MUTEX_QX_MS_0043", lockDir.path());
    ASSERT_TRUE(first);
    InstanceActivation activation(*first);
    QSignalSpy shown(&activation, &InstanceActivation::showRequested);

    const std::string socketPath = lockDir.path() + "vorlyn-MUTEX_QX_MS_0043.sock";
    std::vector<int> silent;
    // Fewer than the listening socket's backlog: a connect beyond it would wait for an accept.
    for (int i = 0; i < 3; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        silent.push_back(fd);
    }
    // Reads without waiting to tell two states apart: a silent but open peer gives -1 with EAGAIN,
    // a closed one gives 0 (end of stream). False therefore means the client was dropped.
    auto stillOpen = [](int fd) {
        char byte = 0;
        return recv(fd, &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN;
    };
    EXPECT_GT(platform::SingleInstance::NotifyRunning("MUTEX_QX_MS_0043", lockDir.path()), 0);
    ASSERT_TRUE(shown.wait(5000));
    // The request was served while the silent clients were still waiting, not after them.
    for (int fd : silent) EXPECT_TRUE(stillOpen(fd));

    QElapsedTimer waited;
    waited.start();
    // Leaves early once no client is open; four times the limit is just the ceiling.
    while (waited.elapsed() < 4 * InstanceActivation::kSilentClientMs &&
           std::any_of(silent.begin(), silent.end(), stillOpen))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int fd : silent) {
        EXPECT_FALSE(stillOpen(fd));
        close(fd);
    }
    // Dropping the silent clients must not count as show requests.
    EXPECT_EQ(shown.count(), 1);
}
