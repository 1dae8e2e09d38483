#include "LaterDelivery.h"

#include "Announcer.h"
#include "Einstellungen.h"
#include "LogListe.h"
#include "MessageSender.h"
#include "OwnStatus.h"
#include "Presence.h"
#include "ProcessValues.h"
#include "Protocol.h"
#include "Sealing.h"
#include "UdpEndpoints.h"
#include "UserListe.h"

#include "Clock.h"
#include "StoredWords.h"

namespace {
// Added to a message delivered later, in the log: when it was written.
const char* const DeliveredNote =
    QT_TRANSLATE_NOOP("TLaterDelivery", "\r\n(geschrieben am %1, später zugestellt)");
} // namespace

TLaterDelivery::TLaterDelivery(const TSessionParts& AParts, const TPresence& APresence,
                               quint16 APortText, QObject* AParent)
    : QObject(AParent)
    , FParts(AParts)
    , FPresence(APresence)
    , FOutbox(AParts.Values.AppDataDir)
    , FSender(new TMessageSender(AParts.Endpoints.UdpS1Text(), AParts.Resolver, AParts.Clock,
                                 APortText, this))
{
    connect(FSender, &TMessageSender::Finished, this, &TLaterDelivery::Finished);
    connect(&APresence, &TPresence::OnlineChanged, this, &TLaterDelivery::Check);
    FTimer.setInterval(CheckMs);
    connect(&FTimer, &QTimer::timeout, this, &TLaterDelivery::Check);
}

bool TLaterDelivery::Load()
{
    // The data folder is known by now, and the logs are loaded.
    FOutbox = TOutbox(FParts.Values.AppDataDir);
    const bool read = FOutbox.Load();
    int unusable = FOutbox.Skipped();
    const QList<TOutboxEntry> entries = FOutbox.Entries();
    for (const TOutboxEntry& entry : entries) {
        if (Protocol::TextCharacters(entry.Text) > Protocol::MaxMessageLength) {
            // Longer than any message may be: it could never be sent.
            FOutbox.Refuse(entry);
            ++unusable;
        } else if (AlreadyDelivered(entry)) {
            // Delivered and filed before the outbox could be written: not sent twice.
            FOutbox.Remove(entry.MsgID, entry.PC);
        }
    }
    QString text;
    if (!read)
        text = tr("Die wartenden Nachrichten lassen sich nicht lesen (%1). Die Datei "
                  "bleibt unverändert; bis sie lesbar ist, kann keine Nachricht "
                  "warten.")
                   .arg(FOutbox.Filename());
    else if (unusable > 0)
        text = tr("In %1 ließen sich %2 wartende Nachrichten nicht verwenden. Die "
                  "Datei liegt unverändert als %1.defekt daneben.")
                   .arg(FOutbox.Filename())
                   .arg(unusable);
    if (!text.isEmpty()) {
        FParts.Announcer.SpeakText(text, true);
        Q_EMIT Notice(text);
    }
    FLoadedS = true;
    FTimer.start();
    ExpireOld();
    if (FOutbox.Count() > 0)
        Q_EMIT Changed();
    return read;
}

TUserListeRec TLaterDelivery::Recipient(const TOutboxEntry& AEntry) const
{
    // The one it is delivered to, as the online list knows him; else a conversation with that
    // workstation; else the entry as it stands, a login made of the computer's name where it
    // has none (an entry written by hand).
    TUserListeRec user = AEntry.User();
    for (const TUserListeRec& online : FParts.Users.Slots())
        if (!online.PC.isEmpty() && AEntry.IsFor(online)) {
            user.UserName = online.UserName;
            if (!online.Name.isEmpty())
                user.Name = online.Name;
            user.PC = online.PC;
            return user;
        }
    if (user.UserName.isEmpty()) {
        for (const TLogListe::TListNr list : {TLogListe::Eingang, TLogListe::Verlauf})
            for (const TUserListeRec& log : FParts.Logs.Liste(list))
                if (AEntry.IsFor(log)) {
                    user = log;
                    user.Text.clear();
                    return user;
                }
        user.UserName = user.PC.toLower();
    }
    if (user.Name.isEmpty())
        user.Name = user.UserName;
    return user;
}

bool TLaterDelivery::AlreadyDelivered(const TOutboxEntry& AEntry) const
{
    auto normal = [](QString AText) {
        AText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        AText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return AText;
    };
    // The note may stand in any language the program speaks: the one of the moment when the
    // message was delivered.
    QStringList delivered;
    for (const QString& note : StoredWords::Forms("TLaterDelivery", DeliveredNote))
        delivered << normal(AEntry.Text + note.arg(FormatDateTimeText(AEntry.Geschrieben)));
    for (const TLogListe::TListNr list : {TLogListe::Eingang, TLogListe::Verlauf})
        for (const TUserListeRec& log : FParts.Logs.Liste(list)) {
            if (!AEntry.IsFor(log))
                continue;
            const QString text = normal(log.Text);
            for (const QString& form : std::as_const(delivered))
                if (text.contains(form))
                    return true;
        }
    return false;
}

bool TLaterDelivery::Add(const TUserListeRec& AUser, const QString& AText, const QString& AMsgID)
{
    if (AUser.PC.isEmpty() || AText.isEmpty())
        return false;
    TOutboxEntry entry;
    entry.MsgID = AMsgID;
    if (entry.MsgID.isEmpty()) {
        // A fresh identifier, unlike any that waits for the same workstation.
        quint32 tick = FParts.Clock.Tick();
        auto taken = [&](const QString& AId) {
            for (const TOutboxEntry& e : FOutbox.Entries())
                if (e.MsgID == AId && e.PC.compare(AUser.PC, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        while (taken(Protocol::MsgIdFromTick(tick)))
            ++tick;
        entry.MsgID = Protocol::MsgIdFromTick(tick);
    }
    entry.UserName = AUser.UserName;
    entry.Name = AUser.Name;
    entry.PC = AUser.PC;
    entry.Text = Protocol::CleanMessageText(AText);
    entry.Geschrieben = FParts.Clock.Now();
    if (!FOutbox.Add(entry))
        return false;
    // A message whose send has just failed waits before its next attempt, as after any other.
    if (!AMsgID.isEmpty() && IsOnline(entry.User()))
        Failed(entry);
    Q_EMIT Queued(entry);
    Q_EMIT Changed();
    FParts.Announcer.SpeakText(tr("Die Nachricht an %1 wird zugestellt, sobald %1 angemeldet ist.")
                                   .arg(entry.Name.isEmpty() ? entry.PC : entry.Name),
                               true);
    // A recipient who is online now (a send that failed for a lost datagram) is tried at once,
    // unless it failed a moment ago.
    QMetaObject::invokeMethod(this, &TLaterDelivery::Check, Qt::QueuedConnection);
    return true;
}

bool TLaterDelivery::Withdraw(const QString& AMsgID, const QString& APC)
{
    TOutboxEntry entry;
    for (const TOutboxEntry& e : FOutbox.Entries())
        if (e.MsgID == AMsgID && e.PC.compare(APC, Qt::CaseInsensitive) == 0)
            entry = e;
    if (entry.MsgID.isEmpty())
        return false;
    // One already under way is past taking back only once its receipt is in; until then the
    // attempt is given up, and a receipt that still comes is not counted.
    if (FInFlightS && FInFlight.MsgID == entry.MsgID &&
        FInFlight.PC.compare(entry.PC, Qt::CaseInsensitive) == 0) {
        FInFlightS = false;
        FSender->Abort();
    }
    FOutbox.Remove(entry.MsgID, entry.PC);
    Q_EMIT Withdrawn(entry);
    Q_EMIT Changed();
    return true;
}

bool TLaterDelivery::IsOnline(const TUserListeRec& AUser) const
{
    for (const TUserListeRec& user : FParts.Users.Slots()) {
        if (!user.PC.isEmpty() && user.PC.compare(AUser.PC, Qt::CaseInsensitive) == 0 &&
            (AUser.UserName.isEmpty() ||
             user.UserName.compare(AUser.UserName, Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}

void TLaterDelivery::Check()
{
    if (!FLoadedS || FInFlightS || FPresence.StandByS() || FSender->IsSending())
        return;
    // A change the file could not take yet is written as soon as it can.
    if (FOutbox.Dirty())
        FOutbox.Save();
    ExpireOld();
    const qint64 now = FTime.Ms();
    // A recipient who is no longer online begins a new online period when seen again.
    for (auto it = FRecipients.begin(); it != FRecipients.end();)
        it = IsOnline(it->User) ? std::next(it) : FRecipients.erase(it);
    QSet<QString> passed; // a recipient's messages go in order: only the oldest is tried
    for (const TOutboxEntry& entry : FOutbox.Entries()) {
        const QString key = UserKey(entry.User());
        if (passed.contains(key))
            continue;
        passed.insert(key);
        const TRecipientState state = FRecipients.value(key);
        // A held message holds its recipient's later ones behind it: they go in order.
        if (IsHeld(entry) || state.NextAt > now || !IsOnline(entry.User()))
            continue;
        // Sealed as a message sent now would be; while the recipient's key is not the one
        // pinned for it, the message waits.
        const TSealing::TOutgoing out =
            FParts.Sealing.Outgoing({FParts.Values.LoginName, FParts.Settings.Name,
                                     FParts.Values.PCName, entry.Text, entry.MsgID},
                                    entry.UserName, entry.PC, entry.Name);
        if (!out.Refusal.isEmpty())
            continue;
        FInFlight = entry;
        FInFlightS = true;
        FSender->Start({entry.PC, entry.UserName, entry.MsgID, out.Datagram,
                        FPresence.DropsCopies(entry.User()), out.ReceiptProof});
        return;
    }
}

void TLaterDelivery::Finished(bool ADelivered)
{
    if (!FInFlightS)
        return; // withdrawn meanwhile
    FInFlightS = false;
    const TOutboxEntry entry = FInFlight;
    if (!ADelivered) {
        if (!FAbortingS)
            Failed(entry);
        Q_EMIT AttemptFinished(entry, false);
        QMetaObject::invokeMethod(this, &TLaterDelivery::Check, Qt::QueuedConnection);
        return;
    }
    FRecipients.remove(UserKey(entry.User()));
    // Out of the outbox first: whatever happens next, it is not sent again.
    FOutbox.Remove(entry.MsgID, entry.PC);
    FParts.Announcer.Ton(TSound::sOutgoing);
    // Filed under the login and name of the one it was delivered to.
    const TUserListeRec user = Recipient(entry);
    const TUserListeRec log =
        FParts.Logs.AddMessage(user, false, DeliveredText(entry), FParts.Clock.Now());
    Q_EMIT AttemptFinished(entry, true);
    Q_EMIT Delivered(log, entry);
    Q_EMIT Changed();
    Tell(tr("Nachricht an %1 zugestellt").arg(user.Name),
         tr("Die Nachricht an %1 vom %2 ist zugestellt.")
             .arg(user.Name, FormatDateTimeText(entry.Geschrieben)));
    QMetaObject::invokeMethod(this, &TLaterDelivery::Check, Qt::QueuedConnection);
}

int TLaterDelivery::FailedAttempts(const TUserListeRec& AUser) const
{
    for (const TOutboxEntry& entry : FOutbox.Entries())
        if (entry.IsFor(AUser))
            return entry.Versuche;
    return 0;
}

bool TLaterDelivery::Retry(const QString& AMsgID, const QString& APC)
{
    for (const TOutboxEntry& entry : FOutbox.Entries())
        if (entry.MsgID == AMsgID && entry.PC.compare(APC, Qt::CaseInsensitive) == 0) {
            FOutbox.SetVersuche(entry.MsgID, entry.PC, 0);
            FRecipients.remove(UserKey(entry.User()));
            Q_EMIT Changed();
            QMetaObject::invokeMethod(this, &TLaterDelivery::Check, Qt::QueuedConnection);
            return true;
        }
    return false;
}

void TLaterDelivery::Failed(const TOutboxEntry& AEntry)
{
    // Counted with the message, in its file: a new online period or a restart goes on from
    // here.
    int failed = AEntry.Versuche + 1;
    for (const TOutboxEntry& entry : FOutbox.Entries())
        if (entry.MsgID == AEntry.MsgID && entry.PC.compare(AEntry.PC, Qt::CaseInsensitive) == 0)
            failed = entry.Versuche + 1;
    FOutbox.SetVersuche(AEntry.MsgID, AEntry.PC, failed);
    TRecipientState& state = FRecipients[UserKey(AEntry.User())];
    state.User = AEntry.User();
    state.NextAt =
        FTime.Ms() + BackoffMs[static_cast<size_t>(qBound<int>(1, failed, BackoffMs.size()) - 1)];
    const QString name = AEntry.Name.isEmpty() ? AEntry.PC : AEntry.Name;
    QString text;
    if (failed == TellAfterAttempts)
        text = tr("Die Nachricht an %1 kommt nicht an, obwohl %1 angemeldet ist; "
                  "vielleicht hält eine Firewall die Empfangsbestätigungen auf. "
                  "Quillon versucht es später noch einmal.")
                   .arg(name);
    else if (failed == MaxAttempts)
        text = tr("Die Nachricht an %1 ist nach %2 Versuchen nicht angekommen, obwohl %1 "
                  "angemeldet war. Sie wird nicht mehr von selbst gesendet und wartet unter "
                  "\"Wartende Nachrichten\" (Strg+U): Dort lässt sie sich zurückziehen oder "
                  "erneut versuchen.")
                   .arg(name)
                   .arg(MaxAttempts);
    if (failed == MaxAttempts)
        Q_EMIT Changed(); // the history and the waiting messages show it held
    if (text.isEmpty())
        return;
    Tell(tr("Nachricht an %1 nicht zugestellt").arg(name), text);
    Q_EMIT Notice(text);
}

void TLaterDelivery::ExpireOld()
{
    const TDateTime now = FParts.Clock.Now();
    const QList<TOutboxEntry> entries = FOutbox.Entries();
    for (const TOutboxEntry& entry : entries) {
        if (now - entry.Geschrieben < TOutbox::MaxWaitDays)
            continue;
        if (FInFlightS && FInFlight == entry)
            continue; // its attempt ends first
        FOutbox.Remove(entry.MsgID, entry.PC);
        const TUserListeRec log =
            FParts.Logs.AddMessage(Recipient(entry), false, ExpiredText(entry), now);
        Q_EMIT Expired(log, entry);
        Q_EMIT Changed();
        Tell(tr("Nachricht an %1 nicht zugestellt").arg(entry.Name),
             tr("Die Nachricht an %1 vom %2 wurde in %3 Tagen nicht zugestellt. Sie "
                "steht im Verlauf.")
                 .arg(entry.Name, FormatDateTimeText(entry.Geschrieben))
                 .arg(TOutbox::MaxWaitDays));
    }
}

void TLaterDelivery::Tell(const QString& ATitle, const QString& AText)
{
    if (FParts.Status.IsBusy())
        return;
    FParts.Announcer.SpeakText(AText, true);
    if (FParts.InTray())
        Q_EMIT Balloon(ATitle, AText);
}

void TLaterDelivery::ReceiptWork(const TReceiptItem& AItem)
{
    if (FInFlightS)
        FSender->Receipt(AItem.AckPC, AItem.AckID, AItem.Seal);
}

void TLaterDelivery::Abort()
{
    // Cut short by a suspend or the end of the program: no attempt that counts.
    FAbortingS = true;
    FSender->Abort();
    FAbortingS = false;
}

QString TLaterDelivery::DeliveredText(const TOutboxEntry& AEntry)
{
    return AEntry.Text + tr(DeliveredNote).arg(FormatDateTimeText(AEntry.Geschrieben));
}

QString TLaterDelivery::ExpiredText(const TOutboxEntry& AEntry)
{
    return tr("NICHT ZUGESTELLT (geschrieben am %1, %2 Tage gewartet):\r\n")
               .arg(FormatDateTimeText(AEntry.Geschrieben))
               .arg(TOutbox::MaxWaitDays) +
           AEntry.Text;
}
