#include "Presence.h"

#include "Announcer.h"
#include "Clock.h"
#include "Einstellungen.h"
#include "Fields.h"
#include "LogListe.h"
#include "NameResolver.h"
#include "OwnStatus.h"
#include "ProcessValues.h"
#include "Protocol.h"
#include "Sealing.h"
#include "Status.h"
#include "TextUtils.h"
#include "UdpEndpoints.h"
#include "UserListe.h"

#include <QSet>
#include <QTimer>

namespace {
QTimer* MakeTimer(QObject* AOwner, const char* AName, int AInterval)
{
    auto* timer = new QTimer(AOwner);
    timer->setObjectName(QString::fromLatin1(AName));
    timer->setSingleShot(true);
    timer->setInterval(AInterval);
    return timer;
}
} // namespace

TPresence::TPresence(const TSessionParts& AParts, std::function<TBroadcastList()> ATargets,
                     QObject* AParent)
    : QObject(AParent)
    , FParts(AParts)
    , FTargets(std::move(ATargets))
    , FTimer1Liste(MakeTimer(this, "Timer1Liste", 3000))
    , FTimer1Sounds(MakeTimer(this, "Timer1Sounds", 2900))
    , FTimer1UdpTimer(MakeTimer(this, "Timer1UdpTimer", 6000))
{
    connect(FTimer1Liste, &QTimer::timeout, this, &TPresence::Timer1ListeTimer);
    connect(FTimer1Sounds, &QTimer::timeout, this, &TPresence::Timer1SoundsTimer);
    connect(FTimer1UdpTimer, &QTimer::timeout, this, &TPresence::Timer1UdpTimerTimer);
    // Another computer's name must never lead to this one.
    FParts.Resolver.SetOwn(FParts.Values.PCName,
                           [this](const QHostAddress& A) { return FromThisWorkstation(A); });
}

void TPresence::Start(bool ASignInS)
{
    if (FStandByS)
        return;
    FTimer1Sounds->setInterval(2900);
    FTimer1Sounds->start();
    Timer1ListeTimer();
    // The others know of this workstation now: sound and speech come up, and whatever the
    // sound or speech server does, it cannot keep the workstation from being heard.
    FParts.Announcer.BringUp();
    if (ASignInS) {
        FParts.Announcer.Ton(TSound::sSignin);
        if (FParts.Settings.StatusLesenS && !FParts.Status.IsBusy())
            FParts.Announcer.SpeakText(
                FParts.Settings.Name + QLatin1Char(' ') + StatusText(TStatusMode::smOnline), true);
    }
}

void TPresence::Timer1ListeTimer()
{
    FTimer1Liste->stop();
    if (FStandByS)
        return;
    FTimer1Liste->setInterval(3000);
    // Users who fell silent leave also when nothing at all is heard, and before the own
    // announcement counts who is online.
    if (FParts.Users.Sweep())
        ListChanged();
    // Keys pinned since the last beacon are written once, not per announcement.
    FParts.Sealing.Keyring().SaveIfChanged();
    CheckReachable();
    SendBroadcastListe(true);
    if (!FStandByS)
        FTimer1Liste->start();
}

bool TPresence::ChooseStatus(TOwnStatus::TChoice AChoice)
{
    if (!FParts.Status.Choose(AChoice))
        return false;
    if (FSoundS)
        SendBroadcastListe(true);
    if (AChoice == TOwnStatus::TChoice::Busy) {
        FParts.Announcer.Ton(TSound::sBusy, true);
        if (FParts.Settings.StatusLesenS)
            FParts.Announcer.SpeakText(
                FParts.Settings.Name + QLatin1Char(' ') + StatusText(TStatusMode::smBusy), true);
    }
    return true;
}

void TPresence::CheckReachable()
{
    const bool reachable = FParts.Endpoints.OpenMessagePorts();
    if (reachable == FReachableS)
        return;
    FReachableS = reachable;
    const QString text =
        reachable
            ? tr("Die Ports für Nachrichten sind jetzt frei: Nachrichten erreichen diese "
                 "Sitzung, und Quillon meldet sich im Netzwerk an.")
            : tr("Nachrichten können diese Sitzung nicht erreichen: Die Ports für Nachrichten "
                 "und Empfangsbestätigungen (%1, %2) hält ein anderes Programm, etwa Quillon in "
                 "einer anderen Sitzung an diesem Rechner. Quillon meldet sich deshalb nicht im "
                 "Netzwerk an; \"quillonctl doctor\" nennt das Programm.")
                  .arg(FParts.Endpoints.Config().PortText)
                  .arg(FParts.Endpoints.Config().PortEmpfang);
    FParts.Announcer.SpeakText(text, true);
    Q_EMIT Notice(text);
}

void TPresence::SendBroadcastListe(bool AOnlineS)
{
    switch (FParts.Status.Evaluate(FParts.Settings.AutoAbwesendS, FParts.Settings.AbwesendMin)) {
    case TOwnStatus::TAway::Away:
        Q_EMIT AwayChanged(true);
        break;
    case TOwnStatus::TAway::Back:
        Q_EMIT AwayChanged(false);
        break;
    case TOwnStatus::TAway::NotAway:
        break;
    }
    Protocol::TPresence presence;
    presence.UserName = FParts.Values.LoginName;
    presence.Name = FParts.Settings.Name;
    presence.PC = FParts.Values.PCName;
    presence.StatusNr = FParts.Status.StatusNr();
    presence.OnlineS = AOnlineS;
    presence.Onlinezeit = FParts.Status.Onlinezeit;
    presence.UsersOnline = static_cast<int>(FParts.Users.GetListe().size());
    // A copy of a message is filed here once: senders may send copies while they wait. With a
    // key, messages to this user go sealed.
    presence.Abilities = QStringList{Protocol::AbilityDropsCopies};
    if (FParts.Sealing.HasKey()) {
        presence.Abilities << Protocol::AbilitySeals;
        presence.Key = FParts.Sealing.OwnKey();
    }
    const QString datagram = Protocol::BuildPresence(presence);
    // Announced only where messages can reach this program: otherwise they would go to the
    // program of another session, whose user (maybe the same login) the others must not hear
    // leave either.
    if (!FReachableS)
        return;

    // A test configuration without fixed ports sends to the own listener's port.
    TUdpEndpoints& endpoints = FParts.Endpoints;
    const quint16 port = endpoints.Config().PortListe != 0 ? endpoints.Config().PortListe
                                                           : endpoints.UdpS1Liste().LocalPort();
    bool failed = false;
    QStringList targets;
    FOwn = FTargets();
    for (const TBroadcastRec& target : FOwn) {
        if (!endpoints.UdpC1Liste().SendTo(QHostAddress(target.BroadcastIP), port, datagram))
            failed = true;
        targets << target.BroadcastIP;
    }
    // Beyond the own subnets: a target that cannot be reached now does not slow the beacon.
    for (const QHostAddress& target : FExtra.Targets(FOwn, FTime.Ms())) {
        endpoints.UdpC1Liste().SendTo(target, port, datagram);
        targets << target.toString();
    }
    if (failed)
        FTimer1Liste->setInterval(6000);
    Q_EMIT Broadcast(datagram, targets, failed);
}

void TPresence::Timer1SoundsTimer()
{
    FTimer1Sounds->stop();
    FTimer1Sounds->setInterval(2900);
    if (FStandByS)
        return;
    FSoundS = true;
    const int unread = FParts.Logs.Count(TLogListe::Eingang);
    if (!FParts.InTray() || unread == 0)
        return;
    const QString text =
        unread == 1
            ? tr("Es befindet sich %1 ungelesene Nachricht im Nachrichteneingang!").arg(unread)
            : tr("Es befinden sich %1 ungelesene Nachrichten im Nachrichteneingang!").arg(unread);
    if (FParts.Settings.StatusLesenS && !FParts.Status.IsBusy())
        FParts.Announcer.SpeakText(text, false);
    if (!FParts.Status.IsBusy())
        Q_EMIT Reminder(text);
}

void TPresence::Work(const TPresenceItem& AItem)
{
    Q_EMIT Heard(AItem.Data, AItem.PeerIP);
    bool online = false;
    const TUserListeRec user =
        TUserListe::ParsePresence(AItem.Data, TimeOfDay(FParts.Clock.Now()), online);
    // A workstation beyond the own subnets hears the own presence directly while it announces;
    // only a whole announcement sent to this workstation itself earns one, never one that came
    // to a broadcast address (a forged sender would make every workstation answer it).
    const bool whole = online && !user.PC.isEmpty() && !user.UserName.isEmpty() &&
                       FieldCount(AItem.Data, QLatin1Char('|')) >= 9;
    FExtra.Heard(AItem.PeerIP, FOwn, FTime.Ms(), whole && SentToThisWorkstation(AItem));
    FParts.Resolver.Remember(user.PC, user.UserName, AItem.PeerIP);
    FKnown.Heard(user.PC, user.UserName, AItem.PeerIP, whole);
    NoteAbilities(user, online, AItem.Data);
    if (online && !user.PC.isEmpty())
        NoteKey(user, AItem);
    if (user.PC.compare(FParts.Values.PCName, Qt::CaseInsensitive) == 0 &&
        !FromThisWorkstation(AItem.PeerIP) && !FNameClashS) {
        // Another computer carries this one's name: messages to the name may reach either.
        FNameClashS = true;
        const QString text =
            tr("Ein anderer Rechner (%1) meldet sich ebenfalls als %2. Nachrichten "
               "an diesen Namen können den falschen Rechner erreichen; bitte einem "
               "der beiden Rechner einen eigenen Namen geben.")
                .arg(AItem.PeerIP.toString(), FParts.Values.PCName);
        FParts.Announcer.SpeakText(text, true);
        Q_EMIT Notice(text);
    }
    TUserListe& users = FParts.Users;
    // Heard when it arrived, however long it waited to be read.
    users.Add(user, online, FParts.Clock.Tick() - AItem.AgeMs);
    if (!users.ChangeS)
        return;
    if (user.PC == FParts.Values.PCName &&
        (users.SoundFlag &
         (TUserListe::SoundOnline | TUserListe::SoundAway | TUserListe::SoundBusy)) != 0)
        FParts.Status.Onlinezeit = TimeOfDay(FParts.Clock.Now());
    ListChanged();
}

void TPresence::NoteAbilities(const TUserListeRec& AUser, bool AOnlineS, const QString& AData)
{
    const QString key = UserKey(AUser);
    if (AOnlineS && Protocol::PresenceAbilities(AData).contains(Protocol::AbilityDropsCopies))
        FDropsCopies.insert(key);
    else
        FDropsCopies.remove(key);
    // Those who left the list are forgotten now and then, so made-up names cannot pile up.
    if (FDropsCopies.size() > 2 * FParts.Users.Count() + 64) {
        QSet<QString> listed;
        for (const TUserListeRec& user : FParts.Users.Slots())
            if (!user.PC.isEmpty())
                listed.insert(UserKey(user));
        FDropsCopies.intersect(listed);
    }
}

void TPresence::NoteKey(const TUserListeRec& AUser, const TPresenceItem& AItem)
{
    bool pinnedNow = false;
    TKeyring& keys = FParts.Sealing.Keyring();
    const QString key = Protocol::PresenceKey(AItem.Data);
    const TKeyring::TVerdict verdict = keys.Heard(AUser.PC, AUser.UserName, key, pinnedNow);
    if (verdict != TKeyring::TVerdict::Changed && verdict != TKeyring::TVerdict::Withdrawn)
        return;
    // Said once for each key an identity announces in place of its pinned one.
    const QString said = UserKey(AUser) + QChar(u'\x1f') + key;
    if (FKeyWarnings.contains(said))
        return;
    if (FKeyWarnings.size() > 1024)
        FKeyWarnings.clear();
    FKeyWarnings.insert(said);
    const QString shown = AUser.Name.isEmpty() ? AUser.UserName : AUser.Name;
    const QString text =
        verdict == TKeyring::TVerdict::Changed
            ? tr("Achtung: %1 (%2) meldet sich mit einem anderen Schlüssel als "
                 "bisher. Nachrichten an %1 werden erst gesendet, wenn der neue "
                 "Schlüssel nach einem Vergleich der Fingerabdrücke angenommen ist.")
                  .arg(shown, AUser.PC)
            : tr("Achtung: %1 (%2) meldet sich ohne Schlüssel, obwohl bisher "
                 "verschlüsselt wurde. Nachrichten an %1 werden erst gesendet, wenn "
                 "das bewusst angenommen ist.")
                  .arg(shown, AUser.PC);
    FParts.Announcer.SpeakText(text, true);
    Q_EMIT Notice(text);
    const QString pinned = keys.Pinned(AUser.PC, AUser.UserName).value_or(QString());
    FParts.Sealing.Trace(
        true,
        QStringLiteral("Schlüssel von %1 auf %2 (Anwesenheit von %3) geändert: bisher %4, "
                       "jetzt %5")
            .arg(AUser.UserName, AUser.PC, AItem.PeerIP.toString(), TSealing::FingerprintOf(pinned),
                 key.isEmpty() ? QStringLiteral("keiner") : TSealing::FingerprintOf(key)));
}

bool TPresence::DropsCopies(const TUserListeRec& AUser) const
{
    return FDropsCopies.contains(UserKey(AUser));
}

bool TPresence::FromThisWorkstation(const QHostAddress& AAddress) const
{
    // Listening on every address, every loopback address leads here; bound to one address (as
    // the tests are), only that one.
    const QHostAddress bound = FParts.Endpoints.Config().BindAddress;
    if (bound == QHostAddress(QHostAddress::AnyIPv4) ? AAddress.isLoopback()
                                                     : AAddress.isEqual(bound))
        return true;
    const quint32 address = AAddress.toIPv4Address();
    for (const TBroadcastRec& own : FOwn)
        if (QHostAddress(own.IP).toIPv4Address() == address)
            return true;
    return false;
}

bool TPresence::SentToThisWorkstation(const TPresenceItem& AItem) const
{
    if (AItem.Destination.isNull())
        return true; // the system did not say
    bool ok = false;
    const quint32 destination = AItem.Destination.toIPv4Address(&ok);
    if (!ok)
        return false;
    for (const TBroadcastRec& own : FOwn)
        if (QHostAddress(own.IP).toIPv4Address() == destination)
            return true;
    return false;
}

void TPresence::ListChanged()
{
    TUserListe& users = FParts.Users;
    users.ChangeS = false;
    if (FTurnS)
        FPendingS = true;
    else
        Q_EMIT ListeChanged();
    if (FSoundS && users.Status().ChangeS() && FParts.Settings.StatusLesenS &&
        !FParts.Status.IsBusy())
        FParts.Announcer.SpeakText(users.Status().Text(), true);
    const qint32 flag = users.SoundFlag;
    if (flag != 0) {
        TSound sound = TSound::sBusy;
        if (flag & TUserListe::SoundOnline)
            sound = TSound::sOnline;
        else if (flag & TUserListe::SoundOffline)
            sound = TSound::sOffline;
        else if (flag & TUserListe::SoundAway)
            sound = TSound::sAway;
        if (FSoundS)
            FParts.Announcer.Ton(sound);
        users.SoundFlag = 0;
    }
    Q_EMIT OnlineChanged();
}

void TPresence::Turn(bool AStarted)
{
    FTurnS = AStarted;
    if (AStarted || !FPendingS)
        return;
    FPendingS = false;
    Q_EMIT ListeChanged();
}

void TPresence::Suspend()
{
    FStandByS = true;
    ++FGeneration;
    SendBroadcastListe(false);
    FTimer1Liste->stop();
}

bool TPresence::Resume()
{
    if (!FStandByS)
        return false;
    ++FGeneration;
    FStandByS = false;
    FSoundS = false;
    FParts.Users.ResetMillisek();
    FParts.Status.Onlinezeit = TimeOfDay(FParts.Clock.Now());
    FTimer1UdpTimer->setInterval(6000);
    FTimer1UdpTimer->start();
    return true;
}

bool TPresence::Leave()
{
    if (FStandByS)
        return false;
    FStandByS = true;
    SendBroadcastListe(false);
    return true;
}

void TPresence::Timer1UdpTimerTimer()
{
    FTimer1UdpTimer->stop();
    if (FStandByS)
        return;
    FParts.Endpoints.OpenAll();
    FTimer1Sounds->setInterval(2900);
    FTimer1Sounds->start();
    FTimer1Liste->setInterval(50);
    FTimer1Liste->start();
    Q_EMIT Reopened();
}
