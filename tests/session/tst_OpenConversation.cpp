#include "Administration.h"
#include "OpenConversation.h"
#include "RemoteCommands.h"
#include "SessionFixture.h"
#include "Settings.h"
#include "TestRegistry.h"

#include <QFile>

namespace {

TUserListeRec Peer(const QString& APC, const QString& AName)
{
    TUserListeRec rec;
    rec.PC = APC;
    rec.UserName = APC.toLower();
    rec.Name = AName;
    return rec;
}

} // namespace

class TestOpenConversation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The next and previous unread conversation from wherever the user stands, and which
    // commands the window offers there.
    void StepsThroughTheInbox()
    {
        TSessionFixture f;
        TOpenConversation open(f.Parts);
        for (const QString& pc :
             {QStringLiteral("PC1"), QStringLiteral("PC2"), QStringLiteral("PC3")})
            f.Logs.AddMessage(Peer(pc, pc), true, QStringLiteral("Hallo"), 46000.5);
        f.Logs.AddMessage(Peer(QStringLiteral("PC4"), QStringLiteral("Vier")), false,
                          QStringLiteral("Gesendet"), 46000.5);
        QCOMPARE(f.Logs.Count(TLogListe::Eingang), 3);
        const auto unread = [&f](int AIndex) {
            return f.Logs.Get(TLogListe::Eingang, AIndex).PC;
        };
        const TUserListeRec read = f.Logs.Get(TLogListe::Verlauf, 0);

        struct TCase {
            const char* Name;
            TUserListeRec Opened;
            QString Next, Previous; // empty: nothing to step to
            bool Read;
        };
        const TCase cases[] = {
            {"none open", {}, unread(0), unread(0), false},
            {"a read one open", read, unread(0), unread(0), false},
            {"the first unread", f.Logs.Get(TLogListe::Eingang, 0), unread(1), {}, true},
            {"the middle one", f.Logs.Get(TLogListe::Eingang, 1), unread(2), unread(0), true},
            {"the last one", f.Logs.Get(TLogListe::Eingang, 2), {}, unread(1), true},
        };
        for (const TCase& c : cases) {
            open.Open(c.Opened);
            f.Sounds.clear();
            const auto next = open.Step(true);
            const auto previous = open.Step(false);
            QVERIFY2((next ? next->PC : QString()) == c.Next, c.Name);
            QVERIFY2((previous ? previous->PC : QString()) == c.Previous, c.Name);
            // Stepping only asks where to go: the open conversation stays until the window opens
            // the one found; each step clicks, also at an end.
            QVERIFY2(open.Current().PC == c.Opened.PC, c.Name);
            QCOMPARE(f.Sounds, QStringList(2, QStringLiteral("sClick")));
            const TOpenConversation::TCommands commands = open.Commands(true, false);
            QVERIFY2(commands.Next == !c.Next.isEmpty(), c.Name);
            QVERIFY2(commands.Previous == !c.Previous.isEmpty(), c.Name);
            QVERIFY2(commands.Read == c.Read, c.Name);
            QVERIFY2(commands.Close == !c.Opened.PC.isEmpty(), c.Name);
            QVERIFY2(commands.Send == !c.Opened.PC.isEmpty(), c.Name);
        }
        // Sending needs text and no message in flight.
        QVERIFY(!open.Commands(false, false).Send);
        QVERIFY(!open.Commands(true, true).Send);
    }

    // Read: the conversation moves to the history and the first unread one is next; with the
    // inbox empty nothing is; on a conversation that is not unread the command does nothing.
    void MarkReadOpensTheFirstUnreadOrNone()
    {
        TSessionFixture f;
        TOpenConversation open(f.Parts);
        QSignalSpy changed(&open, &TOpenConversation::LogsChanged);
        f.Logs.AddMessage(Peer(QStringLiteral("PC1"), QStringLiteral("Eins")), true,
                          QStringLiteral("a"), 46000.5);
        f.Logs.AddMessage(Peer(QStringLiteral("PC2"), QStringLiteral("Zwei")), true,
                          QStringLiteral("b"), 46000.6);
        const TUserListeRec second = f.Logs.Get(TLogListe::Eingang, 1);
        const TUserListeRec first = f.Logs.Get(TLogListe::Eingang, 0);
        open.Open(second);
        const auto next = open.MarkRead();
        QVERIFY(next.has_value());
        QCOMPARE(next->PC, first.PC);
        QCOMPARE(f.Logs.FindIndex(TLogListe::Verlauf, second), 0);
        QCOMPARE(f.Logs.Count(TLogListe::Eingang), 1);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(f.Sounds, QStringList{QStringLiteral("sRead")});

        open.Open(*next);
        const auto none = open.MarkRead();
        QVERIFY(none.has_value());
        QVERIFY(none->PC.isEmpty());
        QCOMPARE(f.Logs.Count(TLogListe::Eingang), 0);

        f.Sounds.clear();
        QVERIFY(!open.MarkRead().has_value()); // it is read already
        QVERIFY(!open.MarkRead(0));            // and the inbox is empty
        QVERIFY(f.Sounds.isEmpty());
        QCOMPARE(f.Logs.Count(TLogListe::Verlauf), 2);
    }

    // Delete and clear act on what the user saw when asked: a message that arrived while the
    // question waited is never lost.
    void DeleteAndClearKeepWhatArrivedMeanwhile()
    {
        TSessionFixture f;
        TOpenConversation open(f.Parts);
        QSignalSpy opened(&open, &TOpenConversation::Opened);
        const TUserListeRec bert = TSessionFixture::BertRecord();
        f.Logs.AddMessage(bert, false, QStringLiteral("Erste"), 46000.5);
        open.Open(f.Logs.Get(TLogListe::Verlauf, 0));

        // Clear: the shown text goes, the message that came meanwhile stays and shows.
        const TUserListeRec shown = open.Log();
        f.Logs.AddMessage(bert, true, QStringLiteral("Inzwischen"), 46000.6);
        opened.clear();
        QVERIFY(open.ClearLog(shown));
        QVERIFY(open.Current().Text.contains(QStringLiteral("Inzwischen")));
        QVERIFY(!open.Current().Text.contains(QStringLiteral("Erste")));
        QCOMPARE(opened.count(), 1);
        QVERIFY(!open.ClearLog(shown)); // that text is gone already
        QVERIFY(!open.ClearLog(TUserListeRec{}));

        // Delete: the entry as asked about is gone only while nothing has arrived since.
        QVERIFY(open.MarkRead().has_value());
        const TUserListeRec entry = f.Logs.Get(TLogListe::Verlauf, 0);
        f.Logs.AddMessage(bert, true, QStringLiteral("Noch eine"), 46000.7);
        f.Sounds.clear();
        QVERIFY(!open.DeleteHistory(entry));
        QCOMPARE(f.Logs.FindIndex(TLogListe::Eingang, bert), 0);
        QVERIFY(f.Sounds.isEmpty());

        open.Open(f.Logs.Get(TLogListe::Eingang, 0));
        QVERIFY(open.MarkRead().has_value());
        open.Open(f.Logs.Get(TLogListe::Verlauf, 0));
        f.Sounds.clear();
        QVERIFY(open.DeleteHistory(f.Logs.Get(TLogListe::Verlauf, 0)));
        QCOMPARE(f.Logs.Count(TLogListe::Verlauf), 0);
        QVERIFY(!open.IsOpen()); // the open conversation was the one deleted
        QCOMPARE(f.Sounds, QStringList{QStringLiteral("sDelete")});
    }

    // A message opens its conversation when it is the open one, none is open, or the window
    // was hidden; otherwise the user stays where he is.
    void WhatAnArrivalOpens()
    {
        TSessionFixture f;
        TOpenConversation open(f.Parts);
        const TUserListeRec bert = TSessionFixture::BertRecord();
        const TUserListeRec anna = Peer(QStringLiteral("PCA"), QStringLiteral("Anna"));
        QVERIFY(open.OpensOnArrival(bert, false));
        open.Open(anna);
        QVERIFY(!open.OpensOnArrival(bert, false));
        QVERIFY(open.OpensOnArrival(bert, true));
        TUserListeRec annaElsewhere = anna;
        annaElsewhere.UserName = QStringLiteral("other");
        QVERIFY(!open.OpensOnArrival(annaElsewhere, false)); // same computer, another login
        QVERIFY(open.OpensOnArrival(anna, false));
    }

    // The administrator's values reach every duty they govern, from the system's file.
    void AdministratorsValuesReachTheDuties()
    {
        TSessionFixture f;
        TRemoteCommands commands(f.Home.path() + QLatin1Char('/'), QStringLiteral("Quillon"),
                                 [] { return TNetworkInterfaceList{}; }, {});
        QSignalSpy refused(&f.Conversation, &TConversation::RuhezustandRefused);
        const QString system = f.Home.filePath(QStringLiteral("system.conf"));
        const auto apply = [&](const QByteArray& AText) {
            QFile file(system);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("[General]\n" + AText);
            file.close();
            ApplyAdminSettings(TSettingsFile(f.Home.filePath(QStringLiteral("user/")), system),
                               QStringLiteral("PCT"), commands, f.Conversation, f.Presence,
                               f.Sealing);
        };

        apply("Befehlsquellen=198.18.0.9\nPraesenzziele=198.18.1.255\nNurVerschluesselt= 1 \n");
        QCOMPARE(commands.Sources(),
                 QList<QHostAddress>{QHostAddress(QStringLiteral("198.18.0.9"))});
        QCOMPARE(f.Presence.ExtraTargets().Extra(),
                 QList<QHostAddress>{QHostAddress(QStringLiteral("198.18.1.255"))});
        QVERIFY(f.Sealing.Required());
        // This workstation is no command source: it does not send the hibernation command.
        f.Conversation.SendRuhezustand(TSessionFixture::BertRecord());
        QCOMPARE(refused.count(), 1);
        QVERIFY(refused[0][1].toString().contains(QStringLiteral("Befehlsquellen")));

        // With the administrator's key only signed commands count.
        apply("Befehlspruefschluessel=" + QByteArray(32, 'k').toBase64() + "\n");
        f.Conversation.SendRuhezustand(TSessionFixture::BertRecord());
        QCOMPARE(refused.count(), 2);
        QVERIFY(refused[1][1].toString().contains(QStringLiteral("signiert")));
        // And what the file no longer says no longer holds.
        QVERIFY(commands.Sources().isEmpty());
        QVERIFY(f.Presence.ExtraTargets().Extra().isEmpty());
        QVERIFY(!f.Sealing.Required());
    }
};

QUILLON_TEST(TestOpenConversation)
#include "tst_OpenConversation.moc"
