#pragma once

#include "CommandSignature.h"
#include "Network.h"
#include "UdpEndpoints.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// An administrator's remote commands: which one a datagram asks for, whether its sender may
// command this workstation, and what it does. The owner gives the actions.
class TRemoteCommands : public QObject {
    Q_OBJECT
public:
    struct TActions {
        std::function<void()> Close;            // end the program without asking anything
        std::function<void(bool)> SetAutostart; // start with the session, or not
        std::function<void()> LoadUser;         // read the directory of workstations again
        // Starts a program with its parameters; false when nothing could be started.
        std::function<bool(const QString&, const QString&)> Run;
        std::function<bool()> InTray; // whether the window is hidden in the tray
    };

    // AProgramDir ends with a separator; the restart helper lies there beside AProgramFile.
    TRemoteCommands(const QString& AProgramDir, const QString& AProgramFile,
                    std::function<TNetworkInterfaceList()> AInterfaces, TActions AActions,
                    QObject* AParent = nullptr);

    // The administrator's list of senders; empty: the workstation's own networks.
    void SetSources(const QList<QHostAddress>& ASources) { FSources = ASources; }
    // The administrator's shared key: with one, only commands signed with it are obeyed, from
    // wherever they come, each once and only while fresh.
    void SetKey(const QByteArray& AKey) { FVerifier.SetKey(AKey); }
    // Sets the wall clock the signatures are checked against (seconds since 1970).
    void SetClock(std::function<qint64()> ANowSecs)
    {
        FVerifier = TCommandVerifier(std::move(ANowSecs));
    }

    // Carries out the command of AItem when its sender may command this workstation, after
    // Handled; returns whether the sender may.
    bool Handle(const TCommandItem& AItem);

    // Hands the program over to the restart helper, which starts it again after ASek seconds,
    // and closes it once the helper runs; does nothing when the helper is missing or cannot be
    // run.
    void RestartThroughStarter(const QString& ASek);

Q_SIGNALS:
    // AWhy: "signed", "unsigned", "wrong signature", "stale", "replayed" with a key, else
    // "source" or "foreign source".
    void Handled(const TCommandItem& AItem, bool AAccepted, const QString& AWhy);

private:
    QString FProgramDir;
    QString FProgramFile;
    std::function<TNetworkInterfaceList()> FInterfaces;
    TActions FActions;
    QList<QHostAddress> FSources;
    TCommandVerifier FVerifier;
};
