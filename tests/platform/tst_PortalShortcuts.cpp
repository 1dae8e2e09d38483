/*
 * Plays the desktop's shortcuts portal on a private D-Bus daemon and checks TPortalShortcuts and
 * TPortalHotKeys against it. The client connection belongs to the code under test, the service
 * connection owns the portal's name and carries TFakePortal. Calls arrive in Handle, which answers
 * with a request path and then a Response signal; Press sends key presses as Activated signals.
 * Replies and signals come in through the event loop, so the tests wait for Settled before they
 * look at the state.
 */
#include "PortalShortcuts.h"
#include "PrivateBus.h"
#include "TestRegistry.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Interface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// The desktop portal as far as the global shortcuts go, answering as xdg-desktop-portal does:
// each call returns its request object, whose Response signal carries the result.
struct TFakePortal {
    // WithoutShortcuts turns every call away. Declining still creates the session and refuses at
    // BindShortcuts, so the client gets one step further before it fails.
    enum class TKind { Working, WithoutShortcuts, Declining } Kind = TKind::Working;
    QString Session = PortalPath + QStringLiteral("/session/1_1/quillon1");
    // What the last accepted BindShortcuts call carried, kept before the answer is chosen, so it
    // is filled for a declining portal too.
    QList<TPortalShortcut> Bound;
    QDBusConnection Bus;
    // Its callback holds this, so the portal must not be copied or moved while the object is
    // registered, and has to be unregistered before the portal goes.
    TFakeDBusObject Object;

    explicit TFakePortal(const QDBusConnection& ABus)
        : Bus(ABus)
        , Object([this](const QDBusMessage& AMessage, const QDBusConnection&) {
            return Handle(AMessage);
        })
    {
    }

    // Returns true when the call was answered here and false when it is not one this portal knows:
    // another interface, another method or a foreign session. Reply and Response are both sent
    // before it returns.
    bool Handle(const QDBusMessage& AMessage)
    {
        if (AMessage.interface() != Interface || Kind == TKind::WithoutShortcuts)
            return false;
        QVariantMap options;
        if (AMessage.member() == QLatin1String("CreateSession")) {
            // The options carry the handle_token that names the request. They are the first
            // argument of CreateSession but the fourth of BindShortcuts, after session, shortcuts
            // and parent window.
            options = qdbus_cast<QVariantMap>(AMessage.arguments().value(0));
        } else if (AMessage.member() == QLatin1String("BindShortcuts")) {
            // The client has to bind on the session it was given by CreateSession; any other path
            // is refused.
            if (AMessage.arguments().value(0).value<QDBusObjectPath>().path() != Session)
                return false;
            Bound = qdbus_cast<QList<TPortalShortcut>>(AMessage.arguments().value(1));
            options = qdbus_cast<QVariantMap>(AMessage.arguments().value(3));
        } else {
            return false;
        }
        // The request path follows the portal's rule, so a client can work it out before it calls
        // and listen in time for the Response. A caller ":1.42" with token "t" gets the path
        // ending in "/request/1_42/t": the colon goes and dots become underscores, as a D-Bus path
        // allows neither.
        QString sender = AMessage.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request = PortalPath + QStringLiteral("/request/") + sender +
                                QLatin1Char('/') +
                                options.value(QStringLiteral("handle_token")).toString();
        // The reply leaves before the signal on the same connection, so the client receives them
        // in that order.
        Bus.send(AMessage.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        QVariantMap results;
        // In a portal's Response 0 means success and 1 that the user cancelled.
        uint code = 0;
        if (AMessage.member() == QLatin1String("CreateSession")) {
            // The handle travels as a plain string here, though BindShortcuts takes it back as an
            // object path.
            results.insert(QStringLiteral("session_handle"), Session);
        } else if (Kind == TKind::Declining) {
            code = 1;
        } else {
            // The answer drops the preferred trigger and names an assigned one instead, made from
            // the id: "stop-speech" gets "Keys of stop-speech". A client that merely echoed its
            // own wish would therefore fail the test.
            QList<TPortalShortcut> assigned = Bound;
            for (TPortalShortcut& shortcut : assigned)
                shortcut.Properties = {{QStringLiteral("description"),
                                        shortcut.Properties.value(QStringLiteral("description"))},
                                       {QStringLiteral("trigger_description"),
                                        QStringLiteral("Keys of ") + shortcut.Id}};
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(assigned));
        }
        response << code << results;
        Bus.send(response);
        return true;
    }

    // Sends a key press without checking that the session or the id exists, so a test can also
    // play another program's session. The activation token is sent even when it is empty.
    void Press(const QString& AId, const QString& ASession, const QString& AToken = {})
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(PortalPath, Interface, QStringLiteral("Activated"));
        // The order and types are those of the Activated signal: session, shortcut id, a 64-bit
        // timestamp and the options.
        signal << QVariant::fromValue(QDBusObjectPath(ASession)) << AId << quint64(1234)
               << QVariantMap{{QStringLiteral("activation_token"), AToken}};
        Bus.send(signal);
    }
};

} // namespace

class TestPortalShortcuts : public QObject {
    Q_OBJECT

    static QList<TPortalShortcuts::TShortcut> Keys()
    {
        // The tests count on this order: position 0 is "show" and position 2 "stop-speech" in what
        // the portal receives.
        return {{QStringLiteral("show"), QStringLiteral("Fenster zurückholen"),
                 QStringLiteral("CTRL+ALT+Page_Down")},
                {QStringLiteral("unread"), QStringLiteral("Ungelesene ansagen"),
                 QStringLiteral("CTRL+ALT+Page_Up")},
                {QStringLiteral("stop-speech"), QStringLiteral("Sprachausgabe stoppen"),
                 QStringLiteral("CTRL+ALT+Insert")}};
    }

private Q_SLOTS:
    // Without these registrations neither qdbus_cast nor the marshalling of the answer could
    // handle the shortcut list, in Handle as little as in the client.
    void initTestCase()
    {
        qDBusRegisterMetaType<TPortalShortcut>();
        qDBusRegisterMetaType<TPortalShortcutList>();
    }

    void BoundKeysReachTheProgramWhileArmed()
    {
        TPrivateBus bus;
        if (!bus.Running())
            QSKIP("dbus-daemon is not installed");
        QDBusConnection client = bus.Connect();
        // A second connection to the same bus, so that the calls really travel through the daemon
        // and have a sender name of the client's own.
        QDBusConnection service = bus.Connect();
        TFakePortal portal(service);
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        QVERIFY(service.registerVirtualObject(PortalPath, &portal.Object));
        {
            // The inner block ends the shortcuts, the hot keys and the spies while the portal is
            // still registered.
            auto shortcuts = std::make_shared<TPortalShortcuts>(
                client, QStringLiteral("de.quillon.Quillon"), Keys());
            // The spy stands before Start so that it is connected in time. wait counts a signal
            // that arrives while it runs, so Settled has to come after Start has returned.
            QSignalSpy settled(shortcuts.get(), &TPortalShortcuts::Settled);
            shortcuts->Start();
            QVERIFY(settled.wait(5000));
            QCOMPARE(shortcuts->State(), TPortalShortcuts::TState::Bound);
            // The portal got the three keys with their descriptions and preferred keys, and
            // the keys the desktop assigned are known.
            QCOMPARE(portal.Bound.size(), 3);
            QCOMPARE(portal.Bound.at(0).Properties.value(QStringLiteral("preferred_trigger")),
                     QVariant(QStringLiteral("CTRL+ALT+Page_Down")));
            QCOMPARE(portal.Bound.at(2).Properties.value(QStringLiteral("description")),
                     QVariant(QStringLiteral("Sprachausgabe stoppen")));
            QCOMPARE(shortcuts->Trigger(QStringLiteral("stop-speech")),
                     QStringLiteral("Keys of stop-speech"));

            TPortalHotKeys keys(shortcuts);
            QList<int> pressed;
            // The callback gets a number, not the portal's id: "show" arrives as 1, "unread" as 3
            // and "stop-speech" as 5.
            QVERIFY(keys.Register(TSecondKeys::HomeEnd, [&pressed](int AId) { pressed << AId; }));
            // Cleared first, so that the value found below can come from nothing but the presses.
            qunsetenv("XDG_ACTIVATION_TOKEN");
            portal.Press(QStringLiteral("show"), portal.Session, QStringLiteral("token-1"));
            portal.Press(QStringLiteral("unread"), portal.Session);
            // Another program's session is not ours.
            portal.Press(QStringLiteral("show"), PortalPath + QStringLiteral("/session/9/x"));
            portal.Press(QStringLiteral("stop-speech"), portal.Session);
            // Four presses, three numbers: had the foreign session counted, the list would read 1,
            // 3, 1, 5. The last press comes after the foreign one on the same connection, so once
            // 5 is there the foreign one has been dealt with.
            QTRY_COMPARE_WITH_TIMEOUT(pressed, (QList<int>{1, 3, 5}), 5000);
            // The later presses carried an empty token, which must not wipe out the one that came
            // with "show".
            QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("token-1"));
            qunsetenv("XDG_ACTIVATION_TOKEN");
            // Disarmed: the keys do nothing.
            keys.Unregister();
            portal.Press(QStringLiteral("show"), portal.Session);
            // Activated still comes from the shortcuts object when the hot keys are disarmed.
            // Waiting for it shows that the press has arrived; checking the size at once would
            // pass before anything could happen. The spy may follow the press, as delivery needs
            // the event loop that wait runs.
            QSignalSpy activated(shortcuts.get(), &TPortalShortcuts::Activated);
            QVERIFY(activated.wait(5000));
            QCOMPARE(pressed.size(), 3);
        }
        // Has to happen before the portal leaves scope, because the registered object's callback
        // points to it.
        service.unregisterObject(PortalPath);
    }

    void WithoutPortalTheKeysAreUnavailable_data()
    {
        // An int and not the enum, because the row without a portal needs a value that TKind does
        // not have.
        QTest::addColumn<int>("kind"); // -1: no portal at all
        QTest::newRow("no portal") << -1;
        QTest::newRow("portal without shortcuts")
            << static_cast<int>(TFakePortal::TKind::WithoutShortcuts);
        QTest::newRow("user declines") << static_cast<int>(TFakePortal::TKind::Declining);
    }
    // Three different failures must look alike to the program: Settled still comes, so nobody
    // waits forever, the state is Unavailable, and Register returns false.
    void WithoutPortalTheKeysAreUnavailable()
    {
        QFETCH(int, kind);
        TPrivateBus bus;
        if (!bus.Running())
            QSKIP("dbus-daemon is not installed");
        QDBusConnection client = bus.Connect();
        QDBusConnection service = bus.Connect();
        TFakePortal portal(service);
        // With -1 the bus name has no owner at all, so the client's call finds nobody to answer.
        if (kind >= 0) {
            portal.Kind = static_cast<TFakePortal::TKind>(kind);
            QVERIFY(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
            QVERIFY(service.registerVirtualObject(PortalPath, &portal.Object));
        }
        auto shortcuts = std::make_shared<TPortalShortcuts>(
            client, QStringLiteral("de.quillon.Quillon"), Keys());
        QSignalSpy settled(shortcuts.get(), &TPortalShortcuts::Settled);
        shortcuts->Start();
        QVERIFY(settled.wait(5000));
        QCOMPARE(shortcuts->State(), TPortalShortcuts::TState::Unavailable);
        TPortalHotKeys keys(shortcuts);
        QVERIFY(!keys.Register(TSecondKeys::HomeEnd, [](int) {}));
        shortcuts.reset();
        service.unregisterObject(PortalPath);
    }
};

QUILLON_TEST(TestPortalShortcuts)
#include "tst_PortalShortcuts.moc"
