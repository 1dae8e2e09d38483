/*
 * Checks the ways the program can end or pause: quitting by the menu, by the tray, at the end of
 * the session, and the suspend and resume of the machine. Each test starts a form in a fixture,
 * waits for Started, triggers one way out and then reads what the fixture recorded: questions
 * asked, events sent and whether the form closed. OfflineAnnouncements does the counting that most
 * of these tests share.
 */
#include "FormFixture.h"
#include "TestRegistry.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {
int OfflineAnnouncements(const TFormFixture& f)
{
    // The sixth field of a broadcast, index 5, is the online flag. value(5) yields an empty string
    // for a shorter message, which therefore does not count, and each comparison adds 0 or 1.
    int count = 0;
    for (const QJsonObject& e : f.Of(QStringLiteral("broadcast")))
        count += e.value(QStringLiteral("data")).toString().split(QLatin1Char('|')).value(5) ==
                 QLatin1String("0");
    return count;
}
} // namespace

class TestClosing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void UsersQuitAsks()
    {
        TFormFixture f;
        QTRY_VERIFY(f.Started());
        f.Form->Einstellungen().BeendenSichernS = true;
        // The first quit is answered with no: nothing may be announced and the form stays open.
        // The second, answered with yes, goes through.
        f.Answer = false;
        QVERIFY(Trigger(*f.Form, "MenuDateiBeenden")); // Alt+F4, the button, the menu entry
        QCOMPARE(f.Questions, QStringList{QStringLiteral("Soll das Programm beendet werden?")});
        QVERIFY(!f.Closed());
        QCOMPARE(OfflineAnnouncements(f), 0);
        QVERIFY(!f.Form->StandByS());
        f.Answer = true;
        QVERIFY(Trigger(*f.Form, "MenuDateiBeenden"));
        QVERIFY(f.Closed());
        QCOMPARE(OfflineAnnouncements(f), 1);
        // The settings were saved on the way out.
        QVERIFY(QFile::exists(f.Form->Values().ConfigDir + QStringLiteral("Quillon.conf")));
    }

    void WithoutTheSettingNoQuestion()
    {
        TFormFixture f;
        QTRY_VERIFY(f.Started());
        f.Form->Einstellungen().BeendenSichernS = false;
        QVERIFY(Trigger(*f.Form, "MenuDateiBeenden"));
        QVERIFY(f.Questions.isEmpty());
        QVERIFY(f.Closed());
    }

    void TrayQuitAndEndOfSessionDoNotAsk()
    {
        TFormFixture f;
        QTRY_VERIFY(f.Started());
        f.Form->Einstellungen().BeendenSichernS = true;
        // The question is switched on, yet the tray's entry has to close without it.
        f.Form->findChild<QAction*>(QStringLiteral("PuCtiBeenden"))->trigger();
        QVERIFY(f.Questions.isEmpty());
        QVERIFY(f.Closed());
        QCOMPARE(OfflineAnnouncements(f), 1);
        f.Form->EndSession();
        QCOMPARE(OfflineAnnouncements(f), 1); // once per leaving

        // A second fixture, because the first form has already closed; here the end of the session
        // is itself what closes it.
        TFormFixture g;
        QTRY_VERIFY(g.Started());
        g.Form->Einstellungen().BeendenSichernS = true;
        g.Form->EndSession();
        QVERIFY(g.Questions.isEmpty());
        QVERIFY(g.Closed());
        QCOMPARE(OfflineAnnouncements(g), 1);
    }

    void PowerEvents()
    {
        TFormFixture f;
        QTRY_VERIFY(f.Started());
        f.Power->Resume(); // without a suspend: nothing
        QVERIFY(!Child<QTimer>(*f.Form, "Timer1UdpTimer")->isActive());
        f.Power->Suspend();
        QVERIFY(f.Form->StandByS());
        QCOMPARE(OfflineAnnouncements(f), 1);
        QCOMPARE(f.Power->Handled, 1); // the sleep may go on once the datagram is out
        QVERIFY(!f.Form->Endpoints().UdpS1Liste().Active());
        f.Power->Resume();
        QVERIFY(!f.Form->StandByS());
        auto* reopen = Child<QTimer>(*f.Form, "Timer1UdpTimer");
        QVERIFY(reopen->isActive());
        QCOMPARE(reopen->interval(), 6000);
        // The endpoints open again when it fires, and presence goes out at once.
        const int broadcasts = f.Of(QStringLiteral("broadcast")).size();
        // Shortens the six seconds just checked to one millisecond, so that the test need not wait
        // for them. The broadcasts were counted beforehand, so exactly one more is expected.
        reopen->start(1);
        QTRY_VERIFY(f.Form->Endpoints().UdpS1Liste().Active());
        QTRY_COMPARE(f.Of(QStringLiteral("broadcast")).size(), broadcasts + 1);
        // Unlocking with the window in the tray arms the speech keys again.
        QVERIFY(Trigger(*f.Form, "MenuDateiMinimieren"));
        // Counted after minimising, so that only a registration caused by the unlock makes the
        // difference of one.
        const int registrations = f.HotKeys->Registrations;
        f.Power->Unlock();
        QCOMPARE(f.HotKeys->Registrations, registrations + 1);
    }

    void EmptyLogFolderIsRemoved()
    {
        QString folder;
        {
            TFormFixture f;
            QTRY_VERIFY(f.Started());
            // Copied while the form lives, as its values are gone after the reset.
            folder = f.Form->Values().AppDataDir;
            QVERIFY(QDir(folder).exists());
            f.Form.reset();
            QVERIFY(!QDir(folder).exists());
        }
    }
};

QUILLON_TEST(TestClosing)
#include "tst_Closing.moc"
