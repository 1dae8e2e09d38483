/*
 * Checks the recognition of a double Ctrl and the life of the hook that receives the keys. The
 * first test feeds presses with their tick counts straight into a recognizer and compares its
 * answer after each one. The second puts a hook over a fake observer and presses keys through the
 * state they share, so no real keyboard is involved.
 */
#include "Hooks.h"
#include "PlatformFakes.h"
#include "TestRegistry.h"

#include <QTest>

// The double Ctrl and the hook over the session's key observer.
class TestKeyboardHook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The three lists of a row run in parallel and must be equally long: entry i is a key, its
    // tick and the answer expected for it.
    void DoubleCtrl_data()
    {
        QTest::addColumn<QList<quint32>>("keys");
        QTest::addColumn<QList<quint32>>("ticks");
        QTest::addColumn<QList<bool>>("stops");
        const quint32 L = VirtualKey::LControl, R = VirtualKey::RControl, X = VirtualKey::Other;
        QTest::newRow("100 ms") << QList<quint32>{L, L} << QList<quint32>{1000, 1100}
                                << QList<bool>{false, true};
        QTest::newRow("600 ms") << QList<quint32>{L, L} << QList<quint32>{1000, 1600}
                                << QList<bool>{false, false};
        // Both limits are exclusive: a gap of exactly 50 or 500 does not count.
        QTest::newRow("exactly 50")
            << QList<quint32>{L, L} << QList<quint32>{1000, 1050} << QList<bool>{false, false};
        QTest::newRow("exactly 500")
            << QList<quint32>{L, L} << QList<quint32>{1000, 1500} << QList<bool>{false, false};
        QTest::newRow("left then right")
            << QList<quint32>{L, R} << QList<quint32>{1000, 1200} << QList<bool>{false, true};
        // The two Ctrl presses are 100 ms apart, but the other key between them breaks the pair.
        QTest::newRow("other key between")
            << QList<quint32>{L, X, L} << QList<quint32>{1000, 1050, 1100}
            << QList<bool>{false, false, false};
        // A completed pair is used up: 1200 starts a new one, which 1300 completes.
        QTest::newRow("three presses")
            << QList<quint32>{L, L, L, L} << QList<quint32>{1000, 1100, 1200, 1300}
            << QList<bool>{false, true, false, true};
        // A press that comes too late counts as the first of a new pair.
        QTest::newRow("600 then 100") << QList<quint32>{L, L, L} << QList<quint32>{1000, 1600, 1700}
                                      << QList<bool>{false, false, true};
        // The tick count wraps at 32 bits: 100 - 0xFFFFFFF0 gives 116 in unsigned arithmetic,
        // within the limits.
        QTest::newRow("across the wrap")
            << QList<quint32>{L, L} << QList<quint32>{0xFFFFFFF0u, 100} << QList<bool>{false, true};
    }
    void DoubleCtrl()
    {
        QFETCH(QList<quint32>, keys);
        QFETCH(QList<quint32>, ticks);
        QFETCH(QList<bool>, stops);
        // One recognizer serves the whole row, since each answer depends on the presses before it.
        TDoubleCtrl ctrl;
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(ctrl.KeyDown(keys.at(i), ticks.at(i)), stops.at(i));
    }

    void HookActivation()
    {
        // The test keeps this state after the observer has moved into the hook.
        auto keys = std::make_shared<TFakeKeyboardObserver::TShared>();
        TLowLevelKeyboardHook hook(std::make_unique<TFakeKeyboardObserver>(keys));
        QList<quint32> seen;
        hook.OnPreExecute = [&seen](TCustomHook& AHook, THookMsg& AMsg) {
            QCOMPARE(AMsg.WParam, KeyDownMessage);
            seen << static_cast<TLowLevelKeyboardHook&>(AHook).HookStruct()->VirtualKey;
        };
        hook.SetActive(true);
        QVERIFY(hook.Active());
        keys->Key(VirtualKey::LControl, 7);
        QCOMPARE(seen, QList<quint32>{VirtualKey::LControl});
        QVERIFY(hook.HookStruct() == nullptr); // only during a call
        hook.SetActive(false);
        QVERIFY(!keys->Key);
        keys->Available = false;
        try {
            hook.SetActive(true);
            QFAIL("no error raised");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("TLowLevelKeyboardHook CREATION FAILED!"));
        }
        // A failed activation must not leave the hook marked as active.
        QVERIFY(!hook.Active());
        // A handler's result does not hold the key back: the observer cannot swallow it anyway,
        // and the procedure reports what the handler set.
        THookMsg msg;
        msg.Code = -1;
        QCOMPARE(hook.HookProc(msg), qintptr(0));
    }
};

QUILLON_TEST(TestKeyboardHook)
#include "tst_KeyboardHook.moc"
