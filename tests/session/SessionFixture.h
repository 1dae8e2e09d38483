/*
 * Builds the working parts of a session as members of one object and joins them to real UDP
 * sockets on loopback addresses, so that a test can call a part directly or exchange datagrams as
 * the peer. The fixture is the work handler of its own Endpoints: incoming work reaches the
 * overrides, which pass it to Presence, Conversation, Later and Group. These four are built on the
 * same Parts. Members are constructed in the order they stand, so each has to come after those it
 * is built from.
 */
#pragma once

#include "Announcer.h"
#include "Conversation.h"
#include "Einstellungen.h"
#include "FakeClock.h"
#include "FreePorts.h"
#include "GroupSend.h"
#include "LaterDelivery.h"
#include "LogListe.h"
#include "NameResolver.h"
#include "OwnStatus.h"
#include "Presence.h"
#include "ProcessValues.h"
#include "Sealing.h"
#include "SoundTypes.h"
#include "SpeechFakes.h"
#include "UdpEndpoints.h"
#include "UserListe.h"

#include <QDir>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

// The duties of one running program without a window: workstation "PCT" (user tester) on
// 127.0.0.1 with free ports, a fake clock and fake voices, and a peer "PCB" (user bert) on
// 127.0.0.2 that speaks the datagrams by hand.
class TSessionFixture : public TUdpWorkHandler {
public:
    // Runs when all members exist already; it fills in the values, then opens the network, so no
    // work can arrive at a half-built session.
    TSessionFixture()
    {
        // Qt needs these registrations to carry the items through queued signals.
        qRegisterMetaType<TMessageItem>();
        qRegisterMetaType<TReceiptItem>();
        Values.LoginName = QStringLiteral("tester");
        Values.PCName = QStringLiteral("PCT");
        Values.AppDataDir = Home.filePath(QStringLiteral("data/"));
        // The reset comes before the name and the voice, which it would otherwise overwrite.
        ResetEinstellungen(Settings, false, Values.LoginName);
        Settings.Name = QStringLiteral("Tessa");
        Settings.Stimme = QStringLiteral("Eins Deutsch");
        Status.Choose(TOwnStatus::TChoice::Online);
        const QHostAddress peer(QStringLiteral("127.0.0.2"));
        // The peer uses the same four port numbers as the station. That works because each side
        // binds to its own loopback address, and it lets one port number serve for sending in both
        // directions.
        PeerBefehl.bind(peer, BasePort);
        PeerListe.bind(peer, BasePort + 1);
        PeerText.bind(peer, BasePort + 2);
        PeerEmpfang.bind(peer, BasePort + 3);
        // The folder has to exist before the logs are loaded from it.
        QDir().mkpath(Values.AppDataDir);
        Logs.LoadLogs();
        Endpoints.OpenAll();
        Announcer.BringUp();
        // Connected after BringUp, so the lists hold what a test causes and nothing from the start
        // itself.
        QObject::connect(&Announcer, &TAnnouncer::Sounded,
                         [this](TSound ASound) { Sounds << SoundIdentifier(ASound); });
        QObject::connect(&Announcer, &TAnnouncer::Spoken,
                         [this](const QString& AText) { Spoken << AText; });
    }
    // Closes the sockets while the parts still live. Left to the members' destruction, Group,
    // Later, Conversation and Presence would go before Endpoints, and late work would reach
    // destroyed objects.
    ~TSessionFixture() override { Endpoints.CloseAll(); }

    qint32 UdpQueueGeneration() const override { return Presence.Generation(); }
    bool StandByS() const override { return Presence.StandByS(); }
    void PresenceWork(const TPresenceItem& AItem) override { Presence.Work(AItem); }
    void PresenceTurn(bool AStarted) override { Presence.Turn(AStarted); }
    void MessageWork(const TMessageItem& AItem) override { Conversation.MessageWork(AItem); }
    // A receipt does not say here which part sent the message, so all three see each one.
    void ReceiptWork(const TReceiptItem& AItem) override
    {
        Conversation.ReceiptWork(AItem);
        Later.ReceiptWork(AItem);
        Group.ReceiptWork(AItem);
    }
    // Commands are dropped; a test that needs them has to override this.
    void CommandWork(const TCommandItem&) override {}

    // A presence item of bert on PCB with status AStatusNr (0 online, 1 away, 2 busy).
    static TPresenceItem Bert(int AStatusNr, bool AOnlineS = true, const QString& APC = {})
    {
        // Bert(2) gives "QL1|bert|Bert|PCB|2|1|09:00:00|1|2". With AOnlineS false the 1 after the
        // status becomes 0.
        TPresenceItem item;
        item.Data = QStringLiteral("QL1|bert|Bert|%1|%2|%3|09:00:00|1|2")
                        .arg(APC.isEmpty() ? QStringLiteral("PCB") : APC)
                        .arg(AStatusNr)
                        .arg(AOnlineS ? 1 : 0);
        item.PeerIP = QHostAddress(QStringLiteral("127.0.0.2"));
        return item;
    }
    // A message item as the network brings it, from AAddress.
    static TMessageItem Message(const QString& AUser, const QString& APC, const QString& AText,
                                const QString& AMsgID,
                                const QString& AAddress = QStringLiteral("127.0.0.2"))
    {
        // AUser serves as login name and display name alike. Fields not set here keep their
        // defaults.
        TMessageItem item;
        item.PeerIP = QHostAddress(AAddress);
        item.UserNameR = AUser;
        item.NameR = AUser;
        item.PCR = APC;
        item.MsgText = AText;
        item.MsgIDR = AMsgID;
        return item;
    }
    static TUserListeRec BertRecord()
    {
        // The same PC, user and name that Bert() sends by default, so both stand for one peer.
        TUserListeRec rec;
        rec.PC = QStringLiteral("PCB");
        rec.UserName = QStringLiteral("bert");
        rec.Name = QStringLiteral("Bert");
        return rec;
    }
    // The next datagram on a socket, within AMs.
    static QByteArray Next(QUdpSocket& ASocket, int AMs = 5000)
    {
        // Waiting runs the event loop, so the station's own sockets go on working meanwhile. On
        // timeout the result is empty, which a test can use with a short AMs to show that nothing
        // was sent.
        if (!QTest::qWaitFor([&] { return ASocket.hasPendingDatagrams(); }, AMs))
            return {};
        return ASocket.receiveDatagram().data();
    }

    // First member, hence destroyed last: the folder outlives everything that may still write to
    // it.
    QTemporaryDir Home;
    // The first of four ports in a row; BasePort to BasePort + 3 are used.
    quint16 BasePort = FreePorts();
    TFakeClock Clock;
    TProcessValues Values;
    TEinstellungen Settings;
    TUdpConfig Config = [this] {
        TUdpConfig config;
        config.BindAddress = QHostAddress(QHostAddress::LocalHost);
        config.PortBefehl = BasePort;
        config.PortListe = BasePort + 1;
        config.PortText = BasePort + 2;
        config.PortEmpfang = BasePort + 3;
        return config;
    }();
    TOwnStatus Status{Clock, nullptr};
    TUserListe Users{Clock};
    // The path is spelled out again because Values.AppDataDir is filled in the constructor's body,
    // after this member is built. The two have to match.
    TLogListe Logs{Home.filePath(QStringLiteral("data/")), Clock};
    // Gets the fixture before it is complete, which holds as long as nothing is opened before the
    // constructor's body.
    TUdpEndpoints Endpoints{*this, Config};
    TNameResolver Resolver;
    // Shared with the fake speech so that a test can read it. The second log, made inside the
    // announcer's function, is not kept.
    std::shared_ptr<TFakeVoiceBackend::TLog> Voice = std::make_shared<TFakeVoiceBackend::TLog>();
    TAnnouncer Announcer{[this] {
                             return MakeFakeSpeech(Voice,
                                                   std::make_shared<TFakeVoiceBackend::TLog>(),
                                                   std::make_shared<TFakeScreenReaders>());
                         },
                         Home.filePath(QStringLiteral("sounds/")), Settings, Status};
    // Read through a function whenever it is asked for, so a test may change it at any time.
    bool InTray = false;
    // A plain peer unless a test gives it a key.
    TKeyring Keyring;
    TSealing Sealing{QStringLiteral("tester"), QStringLiteral("PCT"), std::nullopt, Keyring};
    TSessionParts Parts{Values,
                        Clock,
                        Settings,
                        Status,
                        Users,
                        Logs,
                        Endpoints,
                        Resolver,
                        Announcer,
                        Sealing,
                        [this] {
                            return InTray;
                        }};
    // Presence fetches a copy through its function, so a test can replace the list after
    // construction.
    TBroadcastList Targets{{QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0"),
                            QStringLiteral("127.0.0.2"), QStringLiteral("00-00-00-00-00-00")}};
    TPresence Presence{Parts, [this] {
                           return Targets;
                       }};
    // This port number is also the one PeerText is bound to, so that socket can receive what is
    // sent to the peer's text port.
    TConversation Conversation{Parts, Presence, Config.PortText};
    TLaterDelivery Later{Parts, Presence, Config.PortText};
    TGroupSend Group{Parts, Presence, Config.PortText};
    QUdpSocket PeerBefehl, PeerListe, PeerText, PeerEmpfang;
    QStringList Sounds;
    QStringList Spoken;
};
