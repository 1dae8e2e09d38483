#pragma once

#include "FakeClock.h"
#include "Haupt.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <memory>

// Idle source the test sets by hand.
class TFakeIdle final : public TIdleSource {
public:
    std::optional<quint32> Last;
    std::optional<quint32> LastInputTick() override { return Last; }
};

// One main window on loopback with free ports, a fake clock, a temporary home and a record of
// everything it reports. Its presence broadcasts go to its own presence listener.
class TFormFixture {
public:
    // APrepare runs before the window is created, e.g. to put logs into its folders.
    explicit TFormFixture(QStringList AArguments = {},
                          std::function<TBroadcastList()> ATargets = {},
                          std::function<void(const TProcessValues&)> APrepare = {})
        : Clock(std::make_shared<TFakeClock>())
    {
        TFormEnvironment env;
        env.Values.LoginName = QStringLiteral("tester");
        env.Values.PCName = QStringLiteral("PCT");
        env.Values.AppDataDir = Home.filePath(QStringLiteral("data/Quillon/"));
        env.Values.ConfigDir = Home.filePath(QStringLiteral("config/Quillon/"));
        env.Values.StartupLnk = Home.filePath(QStringLiteral("config/autostart/Quillon.desktop"));
        env.Values.ProgramDir = Home.filePath(QStringLiteral("bin/"));
        env.Values.UserFileName = env.Values.ProgramDir + QStringLiteral("User.txt");
        env.Udp.BindAddress = QHostAddress(QHostAddress::LocalHost);
        env.Udp.PortBefehl = env.Udp.PortListe = env.Udp.PortText = env.Udp.PortEmpfang = 0;
        env.Arguments = AArguments;
        env.Clock = Clock;
        env.BroadcastList = ATargets ? ATargets : [] {
            return TBroadcastList{{QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0"),
                                   QStringLiteral("127.0.0.1"),
                                   QStringLiteral("00-00-00-00-00-00")}};
        };
        QDir().mkpath(env.Values.AppDataDir);
        QDir().mkpath(env.Values.ProgramDir);
        if (APrepare)
            APrepare(env.Values);
        auto* idle = new TFakeIdle;
        Idle = idle;
        env.IdleSource = [idle](const TClock&) {
            return std::unique_ptr<TIdleSource>(idle);
        };
        Form = std::make_unique<TQL_Form1>(env);
        QObject::connect(Form.get(), &TQL_Form1::Reported,
                         [this](const QJsonObject& AEvent) { Events << AEvent; });
    }

    // Events of one kind reported so far.
    QList<QJsonObject> Of(const QString& AName) const
    {
        QList<QJsonObject> result;
        for (const QJsonObject& e : Events)
            if (e.value(QStringLiteral("event")).toString() == AName)
                result << e;
        return result;
    }
    QStringList Sounds() const
    {
        QStringList result;
        for (const QJsonObject& e : Of(QStringLiteral("ton")))
            result << e.value(QStringLiteral("sound")).toString();
        return result;
    }
    // Sends a datagram to the window's presence listener.
    void SendPresence(const QByteArray& AData)
    {
        Sender.writeDatagram(AData, QHostAddress::LocalHost,
                             Form->Endpoints().UdpS1Liste().LocalPort());
    }

    QTemporaryDir Home;
    std::shared_ptr<TFakeClock> Clock;
    TFakeIdle* Idle = nullptr;
    std::unique_ptr<TQL_Form1> Form;
    QList<QJsonObject> Events;
    QUdpSocket Sender;
};
