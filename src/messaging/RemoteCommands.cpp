/*
 * Decides whether a received command may act on this workstation, reports the verdict and carries
 * the command out through callbacks the owner supplies. Handle asks the verifier when that checks
 * signatures, and otherwise compares the peer address with the own networks and the listed
 * sources. Trace and the Handled signal come before the action, and for refused commands too. An
 * accepted update goes on to RestartThroughStarter, which closes the program only after the helper
 * was started.
 */
#include "RemoteCommands.h"

#include "CommandSource.h"
#include "StarterArgs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

// AInterfaces and the actions are called without a test for emptiness, so they must be filled;
// Trace alone may stay empty.
TRemoteCommands::TRemoteCommands(const QString& AProgramDir, const QString& AProgramFile,
                                 std::function<TNetworkInterfaceList()> AInterfaces,
                                 TActions AActions, QObject* AParent)
    : QObject(AParent)
    , FProgramDir(AProgramDir)
    , FProgramFile(AProgramFile)
    , FInterfaces(std::move(AInterfaces))
    , FActions(std::move(AActions))
{
}

void TRemoteCommands::SetKey(const TCommandKey& AKey)
{
    FVerifier.SetKey(AKey);
    if (AKey.State != TCommandKey::TState::Unusable || AKey.Problem == FSaidProblem)
        return;
    // Remembered before Trace and the signal, so a receiver that sets the same key again from
    // there causes no second report.
    FSaidProblem = AKey.Problem;
    const QString text =
        QCoreApplication::translate("TRemoteCommands", "Fernbefehle werden nicht ausgeführt: ") +
        AKey.Problem;
    if (FActions.Trace)
        FActions.Trace(true, text);
    Q_EMIT KeyUnusable(text);
}

void TRemoteCommands::SetClock(std::function<qint64()> ANowMs)
{
    // The clock goes in through the constructor, so the verifier is replaced and only the key is
    // carried over; own name and memory file have to be set after this call.
    const TCommandKey key = FVerifier.Key();
    FVerifier = TCommandVerifier(std::move(ANowMs));
    FVerifier.SetKey(key);
}

namespace {

// The words of the system log for a verdict.
QString VerdictWords(const QString& AWhy)
{
    static const QHash<QString, QString> words{
        {QStringLiteral("signed"), QStringLiteral("signiert")},
        {QStringLiteral("unsigned"), QStringLiteral("ohne Signatur")},
        {QStringLiteral("wrong signature"), QStringLiteral("falsche Signatur")},
        {QStringLiteral("other workstation"),
         QStringLiteral("für eine andere Arbeitsstation signiert")},
        {QStringLiteral("before start"),
         QStringLiteral("vor dem Start dieser Arbeitsstation signiert")},
        {QStringLiteral("stale"), QStringLiteral("Zeit außerhalb von 60 Sekunden")},
        {QStringLiteral("replayed"), QStringLiteral("wiederholt")},
        {QStringLiteral("unusable key"), QStringLiteral("Schlüssel nicht verwendbar")},
        {QStringLiteral("source"),
         QStringLiteral("Absender im eigenen Netz oder in den Befehlsquellen")},
        {QStringLiteral("foreign source"),
         QStringLiteral("Absender weder im eigenen Netz noch in den Befehlsquellen")},
    };
    return words.value(AWhy, AWhy);
}

} // namespace

bool TRemoteCommands::Handle(const TCommandItem& AItem)
{
    bool allowed = false;
    QString why;
    if (FVerifier.Checks()) {
        // With a key, the signature decides, not the address.
        const TCommandVerifier::TResult result = FVerifier.Verify(AItem.Text);
        allowed = result == TCommandVerifier::TResult::Valid;
        why = TCommandVerifier::ResultText(result);
    } else {
        // Only the workstation's own network, or the administrator's listed senders.
        allowed = CommandSourceAllowed(AItem.PeerIP, FInterfaces(), FSources);
        why = allowed ? QStringLiteral("source") : QStringLiteral("foreign source");
    }
    if (FActions.Trace) {
        // What the datagram asked for, as far as it says, with where it came from.
        QString asked = AItem.Cmd.left(32);
        // Each other character becomes a question mark, so line breaks and quotes from the
        // datagram cannot break up the log line: a/b c is logged as a?b?c.
        asked.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("?"));
        FActions.Trace(
            !allowed, QStringLiteral("Fernbefehl \"%1\" von %2 %3: %4")
                          .arg(asked, AItem.PeerIP.toString(),
                               allowed ? QStringLiteral("ausgeführt") : QStringLiteral("abgelehnt"),
                               VerdictWords(why)));
    }
    Q_EMIT Handled(AItem, allowed, why);
    if (!allowed)
        return false;
    if (AItem.Cmd == QLatin1String("update")) {
        // Decimal digits only, and a delay the helper takes: otherwise the program would close
        // and never come back.
        const bool digits =
            !AItem.Sek.isEmpty() && std::all_of(AItem.Sek.cbegin(), AItem.Sek.cend(), [](QChar C) {
                return C >= QLatin1Char('0') && C <= QLatin1Char('9');
            });
        // An empty Sek has already failed, since all_of alone would be true for it; 10 has only
        // digits, -5 has not. The text goes unquoted into the helper's command line, where digits
        // cannot add a parameter.
        if (digits && StarterDelayAccepted(AItem.Sek))
            RestartThroughStarter(AItem.Sek);
    } else if (AItem.Cmd == QLatin1String("kick")) {
        FActions.Close();
    } else if (AItem.Cmd == QLatin1String("autostartein")) {
        FActions.SetAutostart(true);
    } else if (AItem.Cmd == QLatin1String("autostartaus")) {
        FActions.SetAutostart(false);
    } else if (AItem.Cmd == QLatin1String("loaduser")) {
        FActions.LoadUser();
    } else if (AItem.Cmd == QLatin1String("ruhezustand")) {
        FActions.Run(QStringLiteral("systemctl"), QStringLiteral("hibernate"));
    }
    // True also for an unknown command or an update with a refused delay: the result speaks of the
    // sender, not of the action.
    return true;
}

void TRemoteCommands::RestartThroughStarter(const QString& ASek)
{
    // The program closes only when the helper that brings it back is running: a helper that is
    // missing, cannot be run or does not start would leave the workstation without it for good.
    const QString starter = FProgramDir + QStringLiteral("QuillonStarter");
    const QFileInfo info(starter);
    if (!info.isFile() || !info.isExecutable())
        return;
    // With ASek 10 and the program file /opt/q the line reads 10 "/opt/q" /qls. ASek goes in
    // unchecked, so a caller other than Handle has to check it first.
    QString commandLine = ASek + QStringLiteral(" \"") + FProgramFile + QStringLiteral("\" /qls");
    if (FActions.InTray())
        commandLine += QStringLiteral(" /systemstartup");
    if (FActions.Run(starter, commandLine))
        FActions.Close();
}
