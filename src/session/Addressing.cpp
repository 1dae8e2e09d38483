/*
 * Decides whom a text goes to and has changes of recipient announced. An active choice of several
 * takes precedence over the open conversation, and the answers are worked out afresh from those
 * two objects instead of being stored. Only the announcement of an ended choice is held back: it
 * waits for the event loop, so that several steps of one user action lead to a single sentence.
 */
#include "Addressing.h"

#include "Announcer.h"
#include "OpenConversation.h"
#include "RecipientChoice.h"
#include "Sealing.h"

#include <QTimer>
#include <utility>

TAddressing::TAddressing(TOpenConversation& AOpen, TRecipientChoice& AChoice,
                         const TSealing& ASealing, TAnnouncer& AAnnouncer, QObject* AParent)
    : QObject(AParent)
    , FOpen(AOpen)
    , FChoice(AChoice)
    , FSealing(ASealing)
    , FAnnouncer(AAnnouncer)
{
    connect(&FOpen, &TOpenConversation::Opened, this, &TAddressing::Opened);
    connect(&FChoice, &TRecipientChoice::Changed, this, &TAddressing::Changed);
}

TAddressing::TTarget TAddressing::Target() const
{
    TTarget target;
    if (FChoice.IsActive()) {
        target.SeveralS = true;
        target.Recipients = FChoice.Recipients();
        target.Absent = FChoice.Absent();
    } else {
        target.User = FOpen.Current();
    }
    return target;
}

bool TAddressing::HasRecipient() const
{
    return FChoice.IsActive() || FOpen.IsOpen();
}

QString TAddressing::Caption() const
{
    if (FChoice.IsActive())
        return FChoice.Caption();
    // An empty name comes back as it is, so the plain-text note does not stand alone.
    const TUserListeRec& user = FOpen.Current();
    // A correspondent without a key is written to in plain text: the field says so.
    if (user.Name.isEmpty() || !FSealing.IsPlainPeer(user.PC, user.UserName))
        return user.Name;
    return user.Name + tr(" (unverschlüsselt)");
}

QString TAddressing::Said() const
{
    const QString caption = Caption();
    return caption.isEmpty() ? tr("Kein Empfänger") : tr("Empfänger: %1").arg(caption);
}

void TAddressing::ListeSelected(const QList<TUserListeRec>& ASelected, bool AByMarkKey)
{
    // Read before SetMarked, which may end the choice: only the change from active to inactive
    // counts as an end.
    const bool before = FChoice.IsActive();
    const QString words = FChoice.SetMarked(ASelected, AByMarkKey);
    if (before && !FChoice.IsActive())
        Ended(words);
    else if (!words.isEmpty())
        Say(words);
}

void TAddressing::ListeShown(const QList<TUserListeRec>& ASelected)
{
    const QString words = FChoice.ListeShown(ASelected);
    if (!words.isEmpty())
        Say(words);
}

QString TAddressing::Arriving(const TUserListeRec& AUser, bool AInTrayS)
{
    if (!FChoice.IsActive() || !FOpen.OpensOnArrival(AUser, AInTrayS))
        return {};
    // Cleared here so that Opened, when it follows, finds no active choice and the new recipient
    // is not said twice.
    FChoice.Clear();
    return tr("Empfänger: %1").arg(AUser.Name.isEmpty() ? AUser.PC : AUser.Name);
}

void TAddressing::Opened(const TUserListeRec& AUser, bool AChosenS)
{
    Q_UNUSED(AUser);
    // Another conversation was opened: a reply goes to it, never to a choice made before.
    if (AChosenS && FChoice.IsActive()) {
        FChoice.Clear();
        Ended({});
    }
    Q_EMIT Changed();
}

void TAddressing::Ended(const QString& AWords)
{
    // Later words replace earlier ones, but empty ones do not: Ended("x") followed by Ended({})
    // still says x and then the recipient.
    if (!AWords.isEmpty())
        FEndedWords = AWords;
    if (FEndPending)
        return;
    // Said once the event that ended the choice is through: a click that moves the list's
    // selection and then opens that line's conversation says the conversation it opened.
    FEndPending = true;
    QTimer::singleShot(0, this, [this] {
        FEndPending = false;
        const QString words = std::exchange(FEndedWords, QString());
        // A choice made again in the meantime silences this, and the held words are dropped with
        // it.
        if (!FChoice.IsActive())
            Say(words.isEmpty() ? Said() : words + QStringLiteral("; ") + Said());
    });
}

void TAddressing::Say(const QString& AWords)
{
    FAnnouncer.SpeakText(AWords, false);
}
