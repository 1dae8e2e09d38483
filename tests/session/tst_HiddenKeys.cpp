#include "HiddenKeys.h"
#include "PlatformFakes.h"
#include "SpeechFakes.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

class TestHiddenKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The global keys and the double Ctrl act only while the window is hidden; suspend gives
    // them up, resume and unlock take them again.
    void KeysFollowTheWindow()
    {
        auto keys = std::make_shared<TFakeKeyboardObserver::TShared>();
        auto hotKeys = std::make_shared<TFakeHotKeys::TShared>();
        THiddenKeys hidden(std::make_unique<TFakeKeyboardObserver>(keys),
                           [hotKeys] { return std::make_unique<TFakeHotKeys>(hotKeys); });
        QSignalSpy doubleCtrl(&hidden, &THiddenKeys::DoubleCtrl);
        QSignalSpy hot(&hidden, &THiddenKeys::HotKey);
        QVERIFY(!hidden.KeyHookActive());
        QVERIFY(!keys->Key && !hotKeys->Pressed);

        hidden.SetHidden(true);
        QVERIFY(hidden.KeyHookActive());
        QVERIFY(hotKeys->Pressed);
        hotKeys->Pressed(3);
        QCOMPARE(hot.count(), 1);
        QCOMPARE(hot[0][0].toInt(), 3);
        keys->Key(VirtualKey::LControl, 1000);
        keys->Key(VirtualKey::LControl, 1200);
        QCOMPARE(doubleCtrl.count(), 0); // after the key's call has returned
        QTRY_COMPARE(doubleCtrl.count(), 1);
        keys->Key(VirtualKey::LControl, 3000);
        keys->Key(VirtualKey::LControl, 3020); // a bounce
        QTest::qWait(20);
        QCOMPARE(doubleCtrl.count(), 1);

        hidden.Suspend();
        QVERIFY(!hidden.KeyHookActive());
        QVERIFY(!hotKeys->Pressed);
        const int registrations = hotKeys->Registrations;
        hidden.Rearm();
        QVERIFY(hidden.KeyHookActive());
        QCOMPARE(hotKeys->Registrations, registrations + 1);

        hidden.SetHidden(false);
        QVERIFY(!hidden.KeyHookActive());
        QVERIFY(!hotKeys->Pressed);
        hidden.Rearm(); // shown: nothing to take again
        QVERIFY(!hidden.KeyHookActive());
        QCOMPARE(hotKeys->Registrations, registrations + 1);
    }

    // Without a way to observe the keys the window still hides; the double Ctrl is missing.
    void NoObserver()
    {
        auto keys = std::make_shared<TFakeKeyboardObserver::TShared>();
        keys->Available = false;
        THiddenKeys hidden(std::make_unique<TFakeKeyboardObserver>(keys), {});
        hidden.SetHidden(true);
        QVERIFY(hidden.Hidden());
        QVERIFY(!hidden.KeyHookActive());
    }
};

QUILLON_TEST(TestHiddenKeys)
#include "tst_HiddenKeys.moc"
