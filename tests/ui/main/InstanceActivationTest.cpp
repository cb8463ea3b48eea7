/*
 * Checks that a start refused because another instance holds the lock can still reach that
 * instance, whose activation object turns the notification into one showRequested signal.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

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

    EXPECT_FALSE(platform::SingleInstance::Acquire("MUTEX_QX_MS_0042", lockDir.path()));
    EXPECT_GT(platform::SingleInstance::NotifyRunning("MUTEX_QX_MS_0042", lockDir.path()), 0);
    // wait runs an event loop for up to two seconds, giving the notification time to arrive.
    EXPECT_TRUE(shown.wait(2000));
    EXPECT_EQ(shown.count(), 1);
}
