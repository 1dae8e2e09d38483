/*
 * Waits for two answers that may come in either order, puts them into one text, and gives it to
 * the signal and the voice unless the same state was told before. KeysKnown and IdleKnown store
 * their answer and call SayWhenKnown, which queues Say once both are there. SetSaid has to be
 * called before Say runs, or a state told at an earlier start is told again.
 */
#include "SessionNotice.h"

#include "Announcer.h"

#include <QStringList>
#include <QTimer>

TSessionNotice::TSessionNotice(TAnnouncer& AAnnouncer, QObject* AParent)
    : QObject(AParent)
    , FAnnouncer(AAnnouncer)
{
}

void TSessionNotice::KeysKnown(const TDesktopKeys& AKeys)
{
    FKeys = AKeys;
    SayWhenKnown();
}

void TSessionNotice::IdleKnown(bool ACanTell)
{
    FIdleS = ACanTell;
    SayWhenKnown();
}

QString TSessionNotice::Text(const TDesktopKeys& AKeys, bool AIdleS)
{
    const auto key = [](const QString& AKey) {
        return AKey.isEmpty() ? tr("keine Taste") : AKey;
    };
    QString text;
    if (AKeys.Available)
        text = tr("Wayland-Sitzung: Statt zweimal Strg stoppt %1 die Sprachausgabe. %2 holt das "
                  "Fenster zurück, %3 sagt die ungelesenen Nachrichten an.")
                   .arg(key(AKeys.StopSpeech), key(AKeys.Show), key(AKeys.Unread));
    else
        text = tr("Wayland-Sitzung: Die Arbeitsfläche bietet keine globalen Tasten, zweimal Strg "
                  "wirkt nicht. Tastenkürzel der Arbeitsfläche können „quillon --show“, "
                  "„quillon --unread“ und „quillon --stop-speech“ aufrufen.");
    if (!AIdleS)
        text += QLatin1Char(' ') + tr("Automatisch abwesend ist aus: Die Arbeitsfläche sagt nicht, "
                                      "wann zuletzt eine Eingabe kam.");
    return text;
}

// A repeated answer queues Say again; the comparison there keeps an unchanged state silent. With
// this object as context, the call is dropped if it is destroyed first.
void TSessionNotice::SayWhenKnown()
{
    // Said from the event loop: the answers may come while the program is still being built.
    if (FKeys && FIdleS)
        QTimer::singleShot(0, this, &TSessionNotice::Say);
}

// The remembered form looks like "keys=1;stop=F9;show=F10;unread=F11;idle=0"; altering its layout
// makes every stored value differ, and the notice is said once more.
void TSessionNotice::Say()
{
    // Remembered by what holds, not by its words: a change of language says nothing again.
    const QString said = QStringList{QStringLiteral("keys=") + (FKeys->Available ? u'1' : u'0'),
                                     QStringLiteral("stop=") + FKeys->StopSpeech,
                                     QStringLiteral("show=") + FKeys->Show,
                                     QStringLiteral("unread=") + FKeys->Unread,
                                     QStringLiteral("idle=") + (*FIdleS ? u'1' : u'0')}
                             .join(QLatin1Char(';'));
    if (said == FSaid)
        return;
    // Stored before the signal, so that a slot reading Said() gets the new value.
    FSaid = said;
    const QString text = Text(*FKeys, *FIdleS);
    Q_EMIT Notice(text);
    FAnnouncer.SpeakText(text, true);
}
