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
        // Writes a line to the system log, where an administrator sees what was obeyed and
        // what was refused (AWarning: a refusal or a fault).
        std::function<void(bool AWarning, const QString& ALine)> Trace;
    };

    // AProgramDir ends with a separator; the restart helper lies there beside AProgramFile.
    TRemoteCommands(const QString& AProgramDir, const QString& AProgramFile,
                    std::function<TNetworkInterfaceList()> AInterfaces, TActions AActions,
                    QObject* AParent = nullptr);

    // The administrator's list of senders; empty: the workstation's own networks.
    void SetSources(const QList<QHostAddress>& ASources) { FSources = ASources; }
    const QList<QHostAddress>& Sources() const { return FSources; }
    // The administrator's key: with a usable one, only commands signed with it for this
    // workstation are obeyed, from wherever they come, each once and only while fresh; with one
    // that cannot be used, none at all (said once, through KeyUnusable and the system log).
    void SetKey(const TCommandKey& AKey);
    // This workstation's computer name, which a signed command must name.
    void SetOwnName(const QString& AName) { FVerifier.SetOwnName(AName); }
    // Sets the wall clock the signatures are checked against (milliseconds since 1970); the
    // workstation counts as started at its present time.
    void SetClock(std::function<qint64()> ANowMs);
    // Where the signatures of obeyed commands are kept across a restart.
    void SetMemoryFile(const QString& AFileName) { FVerifier.SetMemoryFile(AFileName); }

    // Carries out the command of AItem when its sender may command this workstation, after
    // Handled; returns whether the sender may.
    bool Handle(const TCommandItem& AItem);

    // Hands the program over to the restart helper, which starts it again after ASek seconds,
    // and closes it once the helper runs; does nothing when the helper is missing or cannot be
    // run.
    void RestartThroughStarter(const QString& ASek);

Q_SIGNALS:
    // AWhy: with a key what TCommandVerifier::ResultText says ("signed", "unsigned", "wrong
    // signature", "other workstation", "before start", "stale", "replayed", "unusable key"),
    // else "source" or "foreign source".
    void Handled(const TCommandItem& AItem, bool AAccepted, const QString& AWhy);
    // A key is set that cannot be used: no command is obeyed; AText says why (once per key).
    void KeyUnusable(const QString& AText);

private:
    QString FProgramDir;
    QString FProgramFile;
    std::function<TNetworkInterfaceList()> FInterfaces;
    TActions FActions;
    QList<QHostAddress> FSources;
    TCommandVerifier FVerifier;
    QString FSaidProblem; // the unusable key's problem, once said
};
