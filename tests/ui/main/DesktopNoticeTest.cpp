// The notice as a desktop notification (Wayland sessions): the window's DPI notices reach a
// notification service on a private session bus, each one replacing the one before.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

#include "WindowFixture.h"
#include "support/DesktopServices.h"
#include "ui/main/DesktopNotice.h"
#include "ui/main/NotifyDlg.h"

namespace {

// The first argument lands in the lowest byte, so Pack(1, 0x02, 0, 0) gives 1 + (2 << 8) = 0x0201.
uint32_t Pack(int b0, int b1, int b2, int b3) {
    return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
}

// Qt keeps the connection under this name until disconnectFromBus is called with it, so each end
// of the conversation needs a name of its own.
QDBusConnection Connect(const test::PrivateBus& bus, const QString& name) {
    return QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), name);
}

// Notify fills this by position, so the order of the members matters; it differs from the order of
// the D-Bus arguments.
struct Received {
    QString app, icon, summary, body;
    uint replaces = 0;
    QVariantMap hints;
    int timeout = 0;
};

}  // namespace

// The service side of org.freedesktop.Notifications: remembers every notice, answers ids 41, 42...
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    std::vector<Received> received;

public slots:
    // Qt picks the slot by its argument types, so the unused list of actions has to stay in the
    // signature.
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hints, int timeout) {
        received.push_back({app, icon, summary, body, replaces, hints, timeout});
        // A replacing notice keeps its id: the first call returns 41, a second one with replaces
        // 41 returns 41 again and m_next stays at 42.
        return replaces != 0 ? replaces : m_next++;
    }
    QStringList GetCapabilities() { return {"body"}; }

private:
    uint m_next = 41;
};

namespace {

class DesktopNotices : public test::WindowTest {
protected:
    void SetUp() override {
        test::WindowTest::SetUp();
        ASSERT_TRUE(m_bus.Ready()) << m_bus.Error();
        m_service = Connect(m_bus, "notification-service");
        // The object is exported before the service name is taken, so a caller that finds the name
        // also finds the object.
        ASSERT_TRUE(m_service.registerObject("/org/freedesktop/Notifications", &m_fake,
                                             QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_service.registerService("org.freedesktop.Notifications"));
    }
    void TearDown() override {
        // Both connections are closed by name while m_bus, a member of the fixture, still exists;
        // "program" is the one the test body opens.
        QDBusConnection::disconnectFromBus("notification-service");
        QDBusConnection::disconnectFromBus("program");
        test::WindowTest::TearDown();
    }

    test::PrivateBus m_bus;
    // QDBusConnection has no default constructor; SetUp assigns the real connection.
    QDBusConnection m_service{QString()};
    FakeNotifications m_fake;
};

TEST_F(DesktopNotices, DpiPressesReachTheServiceAndTheSecondReplacesTheFirst) {
    DesktopNotice notice("Vorlyn", "org.vorlyn.Vorlyn", Connect(m_bus, "program"));
    m_desktopNotice = &notice;
    PlugMouse();
    ASSERT_TRUE(StartWindow());
    ASSERT_TRUE(Dlg().MouseOpen());
    gVar.ms.nPop = 1;
    gVar.nMsFw = 19;

    Dlg().OnDeviceBehavior(Pack(1, 0x02, 0, 0));
    QTRY_COMPARE(m_fake.received.size(), size_t(1));
    // The second press has to wait for the reply to the first: until id 41 is known here, the next
    // notice has nothing to name in replaces.
    QTRY_COMPARE(notice.CurrentId(), 41u);
    Dlg().OnDeviceBehavior(Pack(1, 0x01, 0, 0));
    QTRY_COMPARE(m_fake.received.size(), size_t(2));

    // The reference is taken only after both notices are in, since another push_back could move
    // the vector's elements.
    const Received& first = m_fake.received[0];
    EXPECT_EQ(first.replaces, 0u);
    EXPECT_TRUE(first.summary.startsWith("DPI-")) << first.summary.toStdString();
    EXPECT_EQ(first.app, "Vorlyn");
    EXPECT_EQ(first.icon, "org.vorlyn.Vorlyn");
    EXPECT_EQ(first.hints.value("transient").toBool(), true);
    EXPECT_EQ(first.hints.value("desktop-entry").toString(), "org.vorlyn.Vorlyn");
    EXPECT_EQ(first.timeout, DesktopNotice::kExpireMs);
    EXPECT_EQ(m_fake.received[1].replaces, 41u);
    // The program's own notice window stays hidden: it could not be placed.
    EXPECT_FALSE(Dlg().Notice()->isVisible());
}

TEST(DesktopNoticeText, TitleAndValueMakeTheSummaryTheRestTheBody) {
    EXPECT_EQ(NoticeSummary("DPI-3", "X 1600"), "DPI-3 X 1600");
    // An empty part leaves no stray separator behind, neither the space here nor the line break in
    // the body.
    EXPECT_EQ(NoticeSummary("", "1000 Hz"), "1000 Hz");
    EXPECT_EQ(NoticeBody("Y 800", "Mode 2"), "Y 800\nMode 2");
    EXPECT_EQ(NoticeBody("", "Mode 2"), "Mode 2");
    EXPECT_TRUE(DesktopNotice::NeededForPlatform("wayland"));
    EXPECT_TRUE(DesktopNotice::NeededForPlatform("wayland-egl"));
    EXPECT_FALSE(DesktopNotice::NeededForPlatform("xcb"));
    EXPECT_FALSE(DesktopNotice::NeededForPlatform("offscreen"));
}

TEST(DesktopNoticeService, WithoutAServiceTheNoticeIsLoggedAsFailed) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.Ready()) << bus.Error();
    DesktopNotice notice("Vorlyn", "org.vorlyn.Vorlyn", Connect(bus, "lonely"));
    // The spy is attached before Show so that the answer cannot be missed; with no service
    // registered on this bus, the answer carries id 0.
    QSignalSpy answered(&notice, &DesktopNotice::answered);
    notice.Show("DPI-1", "");
    ASSERT_TRUE(answered.wait(5000));
    EXPECT_EQ(answered.at(0).at(0).toUInt(), 0u);
    EXPECT_EQ(notice.CurrentId(), 0u);
    QDBusConnection::disconnectFromBus("lonely");
}

}  // namespace

#include "DesktopNoticeTest.moc"
