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
        Commands = std::make_unique<TRemoteCommands>(
            Dir.path() + QLatin1Char('/'), QStringLiteral("/opt/quillon/Quillon"),
            [lan] { return TNetworkInterfaceList{lan}; }, actions);
        QObject::connect(Commands.get(), &TRemoteCommands::Handled,
                         [this](const TCommandItem& AItem, bool AAccepted, const QString&) {
                             Handled.append({AItem.Cmd, AAccepted});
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

    // With the administrator's key only a command signed with it acts, from wherever it comes,
    // once, and while its time is near the workstation's clock. A workstation that does not
    // know signatures reads the signed datagram's command and delay as before.
    void SignedCommands()
    {
        TCommandsFixture f;
        f.Helper();
        qint64 now = 1800000000;
        f.Commands->SetClock([&now] { return now; });
        f.Commands->SetKey("geheim");
        const QString nonce = QStringLiteral("0123456789abcdef");
        const QString update = CommandSignature::Sign(QStringLiteral("update"),
                                                      QStringLiteral("30"), "geheim", now, nonce);
        QCOMPARE(Protocol::ParseCommand(update).Cmd, QStringLiteral("update"));
        QCOMPARE(Protocol::ParseCommand(update).Sek, QStringLiteral("30"));

        QVERIFY(!f.SendText(QStringLiteral("QL1|kick"))); // unsigned
        QVERIFY(
            !f.SendText(CommandSignature::Sign(QStringLiteral("kick"), {}, "falsch", now, nonce)));
        QString tampered = update;
        tampered.replace(QLatin1String("|30|"), QLatin1String("|3|"));
        QVERIFY(!f.SendText(tampered));
        QVERIFY(!f.SendText(CommandSignature::Sign(QStringLiteral("kick"), {}, "geheim",
                                                   now - CommandSignature::WindowSecs - 1, nonce)));
        QVERIFY(!f.SendText(CommandSignature::Sign(QStringLiteral("kick"), {}, "geheim",
                                                   now + CommandSignature::WindowSecs + 1, nonce)));
        QVERIFY(!f.SendText(update + QStringLiteral("|mehr")));
        QVERIFY(f.Log.isEmpty());

        QVERIFY(f.SendText(update, "198.18.5.7")); // another network: the signature decides
        QCOMPARE(f.Log.size(), 2);                 // the helper started, the program closed
        QVERIFY(!f.SendText(update));              // the same datagram again
        now += 30;
        QVERIFY(!f.SendText(update));
        QCOMPARE(f.Log.size(), 2);
        QVERIFY(f.SendText(CommandSignature::Sign(QStringLiteral("loaduser"), {}, "geheim", now,
                                                  CommandSignature::NewNonce())));
        QCOMPARE(f.Log.last(), QStringLiteral("loaduser"));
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
