#include "CommandSignature.h"
#include "Protocol.h"
#include "RemoteCommands.h"
#include "TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A workstation of 198.18.0.0/25 whose actions are written into a log.
struct TCommandsFixture {
    QTemporaryDir Dir;
    QStringList Log;
    bool InTray = false;
    bool RunStarts = true; // whether a program asked for starts
    std::unique_ptr<TRemoteCommands> Commands;
    QList<std::pair<QString, bool>> Handled;
    QStringList Why;   // the verdicts, in order
    QStringList Trace; // the system log's lines, "! " before a warning

    TCommandsFixture()
    {
        TNetworkInterface lan;
        lan.AddrIP = QStringLiteral("198.18.0.11");
        lan.SubnetMask = QStringLiteral("255.255.255.128");
        lan.AddrNet = QStringLiteral("198.18.0.0");
        lan.IsInterfaceUp = true;
        TRemoteCommands::TActions actions;
        actions.Close = [this] {
            Log << QStringLiteral("close");
        };
        actions.SetAutostart = [this](bool AOn) {
            Log << QStringLiteral("autostart %1").arg(AOn ? 1 : 0);
        };
        actions.LoadUser = [this] {
            Log << QStringLiteral("loaduser");
        };
        actions.Run = [this](const QString& AFile, const QString& AParameters) {
            Log << QStringLiteral("run %1 %2").arg(QFileInfo(AFile).fileName(), AParameters);
            return RunStarts;
        };
        actions.InTray = [this] {
            return InTray;
        };
        actions.Trace = [this](bool AWarning, const QString& ALine) {
            Trace << (AWarning ? QStringLiteral("! ") : QString()) + ALine;
        };
        Commands = std::make_unique<TRemoteCommands>(
            Dir.path() + QLatin1Char('/'), QStringLiteral("/opt/quillon/Quillon"),
            [lan] { return TNetworkInterfaceList{lan}; }, actions);
        QObject::connect(Commands.get(), &TRemoteCommands::Handled,
                         [this](const TCommandItem& AItem, bool AAccepted, const QString& AWhy) {
                             Handled.append({AItem.Cmd, AAccepted});
                             Why << AWhy;
                         });
    }

    // The restart helper beside the program, a program or a file that cannot be run.
    void Helper(bool AExecutable = true) const
    {
        QFile helper(Dir.filePath(QStringLiteral("QuillonStarter")));
        QVERIFY(helper.open(QIODevice::WriteOnly));
        QVERIFY(helper.setPermissions(AExecutable
                                          ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          : QFile::ReadOwner | QFile::WriteOwner));
    }

    bool Send(const char* ACmd, const char* ASek = "", const char* APeer = "198.18.0.10")
    {
        TCommandItem item;
        item.PeerIP = QHostAddress(QString::fromLatin1(APeer));
        item.Cmd = QString::fromLatin1(ACmd);
        item.Sek = QString::fromLatin1(ASek);
        return Commands->Handle(item);
    }

    // A datagram as the network brings it, parsed as the listener does.
    bool SendText(const QString& AText, const char* APeer = "198.18.0.10")
    {
        const Protocol::TCommand command = Protocol::ParseCommand(AText);
        TCommandItem item;
        item.PeerIP = QHostAddress(QString::fromLatin1(APeer));
        item.Cmd = command.Cmd;
        item.Sek = command.Sek;
        item.Text = AText;
        return Commands->Handle(item);
    }
};
} // namespace

class TestRemoteCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void EachCommandItsAction_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("sek");
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("helper"); // 1 a program, 0 a file that cannot be run, 2 it fails
        const QString restart =
            QStringLiteral("run QuillonStarter 5 \"/opt/quillon/Quillon\" /qls");
        QTest::newRow("update") << "update"
                                << "5" << false << QStringList{restart, QStringLiteral("close")}
                                << 1;
        QTest::newRow("update from the tray")
            << "update"
            << "5" << true
            << QStringList{restart + QStringLiteral(" /systemstartup"), QStringLiteral("close")}
            << 1;
        // A delay the helper would refuse must not close the program for good.
        QTest::newRow("update without delay") << "update"
                                              << "" << false << QStringList{} << 1;
        QTest::newRow("update, delay 0") << "update"
                                         << "0" << false << QStringList{} << 1;
        QTest::newRow("update, delay not digits") << "update"
                                                  << "5s" << false << QStringList{} << 1;
        QTest::newRow("update, negative delay") << "update"
                                                << "-5" << false << QStringList{} << 1;
        // The program goes only when the helper that brings it back runs.
        QTest::newRow("update, helper cannot be run") << "update"
                                                      << "5" << false << QStringList{} << 0;
        QTest::newRow("update, helper does not start") << "update"
                                                       << "5" << false << QStringList{restart} << 2;
        QTest::newRow("kick") << "kick"
                              << "" << false << QStringList{QStringLiteral("close")} << 1;
        QTest::newRow("autostart on")
            << "autostartein"
            << "" << false << QStringList{QStringLiteral("autostart 1")} << 1;
        QTest::newRow("autostart off")
            << "autostartaus"
            << "" << false << QStringList{QStringLiteral("autostart 0")} << 1;
        QTest::newRow("directory") << "loaduser"
                                   << "" << false << QStringList{QStringLiteral("loaduser")} << 1;
        QTest::newRow("hibernate")
            << "ruhezustand"
            << "" << false << QStringList{QStringLiteral("run systemctl hibernate")} << 1;
        QTest::newRow("capitals") << "KICK"
                                  << "" << false << QStringList{} << 1;
        QTest::newRow("unknown") << "format"
                                 << "" << false << QStringList{} << 1;
    }

    void EachCommandItsAction()
    {
        QFETCH(QString, cmd);
        QFETCH(QString, sek);
        QFETCH(bool, inTray);
        QFETCH(QStringList, log);
        QFETCH(int, helper);
        TCommandsFixture f;
        f.Helper(helper != 0);
        f.RunStarts = helper != 2;
        f.InTray = inTray;
        QVERIFY(f.Send(cmd.toLatin1().constData(), sek.toLatin1().constData()));
        QCOMPARE(f.Log, log);
        QCOMPARE(f.Handled, (QList<std::pair<QString, bool>>{{cmd, true}}));
    }

    void OnlyTheOwnNetworkOrTheListedSenders()
    {
        TCommandsFixture f;
        // Another subnet on the same wire.
        QVERIFY(!f.Send("kick", "", "198.18.0.200"));
        QVERIFY(f.Log.isEmpty());
        QCOMPARE(f.Handled, (QList<std::pair<QString, bool>>{{QStringLiteral("kick"), false}}));
        // The administrator's list names exactly the senders, on the own network or elsewhere.
        f.Commands->SetSources({QHostAddress(QStringLiteral("198.18.0.12")),
                                QHostAddress(QStringLiteral("198.18.1.5"))});
        QVERIFY(!f.Send("kick", "", "198.18.0.10"));
        QVERIFY(f.Log.isEmpty());
        QVERIFY(f.Send("kick", "", "198.18.0.12"));
        QVERIFY(f.Send("loaduser", "", "198.18.1.5"));
        QCOMPARE(f.Log, (QStringList{QStringLiteral("close"), QStringLiteral("loaduser")}));
    }

    // With the administrator's key only a command signed with its private half for this
    // workstation (or for all) acts, from wherever it comes, once, made after the workstation
    // started and near its clock. A workstation that does not know signatures reads the signed
    // datagram's command and delay as before. Every verdict goes to the system log with the
    // sender's address.
    void SignedCommands_data()
    {
        QTest::addColumn<QString>("datagram");
        QTest::addColumn<QString>("why");
        const qint64 now = 1800000000000;
        const auto admin = *Crypto::Signing::FromSeed(QByteArray(32, 'a'));
        const auto other = *Crypto::Signing::FromSeed(QByteArray(32, 'o'));
        const auto sign = [](const char* ACmd, const char* ATarget, qint64 AAt,
                             const Crypto::Signing::TKeyPair& AKey) {
            return CommandSignature::Sign(QString::fromLatin1(ACmd), {},
                                          QString::fromLatin1(ATarget), AKey, AAt,
                                          CommandSignature::NewNonce());
        };
        QTest::newRow("unsigned") << QStringLiteral("QL1|kick") << "unsigned";
        QTest::newRow("another key") << sign("kick", "WS1", now, other) << "wrong signature";
        QString tampered = sign("kick", "WS2", now, admin);
        tampered.replace(QLatin1String("|WS2|"), QLatin1String("|WS1|"));
        QTest::newRow("target changed") << tampered << "wrong signature";
        QTest::newRow("for another workstation")
            << sign("kick", "WS2", now, admin) << "other workstation";
        QTest::newRow("before the start") << sign("kick", "WS1", now - 1, admin) << "before start";
        QTest::newRow("from the future")
            << sign("kick", "WS1", now + CommandSignature::WindowMs + 1, admin) << "stale";
        QTest::newRow("a field more")
            << sign("kick", "WS1", now, admin) + QStringLiteral("|x") << "unsigned";
        QTest::newRow("signature not Base64")
            << sign("kick", "WS1", now, admin).section(QLatin1Char('|'), 0, 6) +
                   QStringLiteral("|") + QString(88, QLatin1Char('!'))
            << "wrong signature";
        QTest::newRow("for this one") << sign("loaduser", "ws1", now, admin) << "signed";
        QTest::newRow("for all") << sign("loaduser", "all", now, admin) << "signed";
    }

    void SignedCommands()
    {
        QFETCH(QString, datagram);
        QFETCH(QString, why);
        TCommandsFixture f;
        qint64 now = 1800000000000;
        f.Commands->SetClock([&now] { return now; });
        f.Commands->SetOwnName(QStringLiteral("WS1"));
        const auto admin = *Crypto::Signing::FromSeed(QByteArray(32, 'a'));
        f.Commands->SetKey(ParseCommandKey(Crypto::ToBase64(admin.PublicKey), {}));
        QCOMPARE(f.SendText(datagram, "198.18.5.7"), why == QLatin1String("signed"));
        QCOMPARE(f.Why.value(0), why);
        QCOMPARE(f.Log, why == QLatin1String("signed") ? QStringList{QStringLiteral("loaduser")}
                                                       : QStringList{});
        // The system log names the command, the sender and the verdict.
        QCOMPARE(f.Trace.size(), 1);
        QVERIFY2(f.Trace.at(0).contains(QLatin1String("198.18.5.7")), qPrintable(f.Trace.at(0)));
        QCOMPARE(f.Trace.at(0).startsWith(QLatin1String("! ")), why != QLatin1String("signed"));
        // Played again, the same datagram does nothing.
        if (why == QLatin1String("signed")) {
            now += 30000;
            QVERIFY(!f.SendText(datagram));
            QCOMPARE(f.Why.value(1), QStringLiteral("replayed"));
        }
    }

    // "update" restarts the program; its datagram played to the new run does nothing, and the
    // signed datagram still reads as "update 30" for a workstation without signatures.
    void SignedUpdateOnlyOnce()
    {
        qint64 now = 1800000000000;
        const auto admin = *Crypto::Signing::FromSeed(QByteArray(32, 'a'));
        const QString update =
            CommandSignature::Sign(QStringLiteral("update"), QStringLiteral("30"),
                                   QStringLiteral("WS1"), admin, now, CommandSignature::NewNonce());
        QCOMPARE(Protocol::ParseCommand(update).Cmd, QStringLiteral("update"));
        QCOMPARE(Protocol::ParseCommand(update).Sek, QStringLiteral("30"));
        for (int run = 0; run < 2; ++run) {
            TCommandsFixture f;
            f.Helper();
            f.Commands->SetClock([&now] { return now; });
            f.Commands->SetOwnName(QStringLiteral("WS1"));
            f.Commands->SetKey(ParseCommandKey(Crypto::ToBase64(admin.PublicKey), {}));
            QCOMPARE(f.SendText(update), run == 0);
            QCOMPARE(f.Log.size(), run == 0 ? 2 : 0); // the helper started, the program closed
            now += 5000;                              // the restart
        }
    }

    // Where the administrator's clock runs ahead of the workstation's, a command captured
    // before a restart still carries a time after it: the signatures kept across the restart
    // refuse it.
    void ReplayAfterRestartWithClockAhead()
    {
        QTemporaryDir data;
        const QString memory = data.filePath(QStringLiteral("Befehle.ids"));
        qint64 now = 1800000000000;
        const auto admin = *Crypto::Signing::FromSeed(QByteArray(32, 'a'));
        const QString kick =
            CommandSignature::Sign(QStringLiteral("loaduser"), {}, QStringLiteral("WS1"), admin,
                                   now + 20000, CommandSignature::NewNonce());
        for (int run = 0; run < 2; ++run) {
            TCommandsFixture f;
            f.Commands->SetClock([&now] { return now; });
            f.Commands->SetMemoryFile(memory);
            f.Commands->SetOwnName(QStringLiteral("WS1"));
            f.Commands->SetKey(ParseCommandKey(Crypto::ToBase64(admin.PublicKey), {}));
            QCOMPARE(f.SendText(kick), run == 0);
            QCOMPARE(f.Why.value(0),
                     run == 0 ? QStringLiteral("signed") : QStringLiteral("replayed"));
            now += 3000;
        }
        // Two windows later the file forgets it; the window alone refuses it then.
        now += 2 * CommandSignature::WindowMs;
        TCommandVerifier later([&now] { return now; });
        later.SetMemoryFile(memory);
        later.SetKey(ParseCommandKey(Crypto::ToBase64(admin.PublicKey), {}));
        later.SetOwnName(QStringLiteral("WS1"));
        later.SetStartMs(0);
        QCOMPARE(later.Verify(kick), TCommandVerifier::TResult::Stale);
    }

    // A key that is meant but cannot be used stops every command, also unsigned ones from the
    // own network, and is said once; it never falls back to the sender's address.
    void UnusableKeyObeysNothing()
    {
        TCommandsFixture f;
        QStringList said;
        QObject::connect(f.Commands.get(), &TRemoteCommands::KeyUnusable,
                         [&said](const QString& AText) { said << AText; });
        const auto admin = *Crypto::Signing::FromSeed(QByteArray(32, 'a'));
        for (const QString& text : {QStringLiteral("zu kurz"), QStringLiteral("AAAA"),
                                    Crypto::ToBase64(admin.PublicKey).left(40)}) {
            const TCommandKey key =
                ParseCommandKey(text, QStringLiteral("/etc/xdg/Quillon/Quillon.conf"));
            QCOMPARE(key.State, TCommandKey::TState::Unusable);
            f.Commands->SetKey(key);
        }
        f.Commands->SetKey(UnusableCommandKey(QStringLiteral("Nicht lesbar.")));
        QVERIFY(!f.Send("kick"));
        QVERIFY(!f.SendText(CommandSignature::Sign(QStringLiteral("kick"), {},
                                                   QStringLiteral("all"), admin, 1800000000000,
                                                   CommandSignature::NewNonce())));
        QVERIFY(f.Log.isEmpty());
        QCOMPARE(f.Why,
                 (QStringList{QStringLiteral("unusable key"), QStringLiteral("unusable key")}));
        // Said once per problem, in the system log as well.
        QCOMPARE(said.size(), 2);
        QVERIFY(said.at(0).contains(QLatin1String("Befehlspruefschluessel")));
        QCOMPARE(f.Trace.count(QStringLiteral("! ") + said.at(0)), 1);
    }

    void NoHelperNoRestart()
    {
        TCommandsFixture f;
        QVERIFY(f.Send("update", "5"));
        QVERIFY(f.Log.isEmpty()); // the program stays open
    }
};

QUILLON_TEST(TestRemoteCommands)
#include "tst_RemoteCommands.moc"
