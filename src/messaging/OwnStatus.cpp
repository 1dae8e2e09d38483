/*
 * Tracks the chosen status and automatic away, and turns a status into display words. Evaluate
 * measures the idle time through IsAbwesend and moves the automatic flag, which StatusNr only
 * reads, so its number is as current as the last Evaluate or Choose. The functions at the end keep
 * no state.
 */
#include "OwnStatus.h"

#include <QCoreApplication>

TOwnStatus::TOwnStatus(const TClock& AClock, TIdleSource* AIdle)
    : AbwesendCount(AClock.Tick())
    , FClock(AClock)
    , FIdle(AIdle)
{
}

bool TOwnStatus::Choose(TChoice AChoice)
{
    if (AChoice == FChosen)
        return false;
    FChosen = AChoice;
    AutoAbwesendAktivS = false;
    Onlinezeit = TimeOfDay(FClock.Now());
    return true;
}

quint32 TOwnStatus::LastInput()
{
    if (FIdle != nullptr) {
        if (const auto tick = FIdle->LastInputTick())
            AbwesendCount = *tick;
    }
    return AbwesendCount;
}

bool TOwnStatus::IsAbwesend(bool AAutoAbwesendS, qint32 AAbwesendMin)
{
    if (!IsChosenOnline() || !AAutoAbwesendS || !CanTellIdle())
        return false;
    const qint64 idle = TickDiff(FClock.Tick(), LastInput());
    // The minutes are widened before multiplying, since from 35792 on the product no longer fits
    // 32 bits. With 10 minutes, an idle time of 600000 is not yet away, 600001 is.
    return idle > static_cast<qint64>(AAbwesendMin) * 60000;
}

TOwnStatus::TAway TOwnStatus::Evaluate(bool AAutoAbwesendS, qint32 AAbwesendMin)
{
    if (IsAbwesend(AAutoAbwesendS, AAbwesendMin)) {
        // Only entering restarts the time; later evaluations while away leave it, so it keeps
        // telling when away began.
        if (!AutoAbwesendAktivS) {
            AutoAbwesendAktivS = true;
            Onlinezeit = TimeOfDay(FClock.Now());
        }
        return TAway::Away;
    }
    // Also reached when automatic away was switched off meanwhile. Choose clears the flag itself,
    // so a choice made while automatically away yields no Back.
    if (AutoAbwesendAktivS) {
        AutoAbwesendAktivS = false;
        Onlinezeit = TimeOfDay(FClock.Now());
        return TAway::Back;
    }
    return TAway::NotAway;
}

int TOwnStatus::StatusNr() const
{
    if (AutoAbwesendAktivS || IsChosenAway())
        return 1;
    return IsChosenOnline() ? 0 : 2;
}

TOnlineStatusWords TOnlineStatusWords::Current()
{
    return {QCoreApplication::translate("TStatusWords", " seit "),
            QCoreApplication::translate("TStatusWords", "(Online%1)"),
            QCoreApplication::translate("TStatusWords", "(Abwesend%1)"),
            QCoreApplication::translate("TStatusWords", "(Beschäftigt%1)")};
}

QString OnlineStatusText(qint32 AStatusNr, TDateTime AOnlinezeit, const TOnlineStatusWords& AWords)
{
    const QString seit = AWords.Seit + FormatTime(AOnlinezeit);
    if (AStatusNr == 0)
        return AWords.Online.arg(seit);
    if (AStatusNr == 1)
        return AWords.Abwesend.arg(seit);
    return AWords.Beschaeftigt.arg(seit);
}

TStatusTexts StatusTexts(const QString& AName, const QString& AProduct, bool AAwayS, bool ABusyS,
                         int AUnread)
{
    const QString word = AAwayS   ? QCoreApplication::translate("TStatusWords", "Abwesend")
                         : ABusyS ? QCoreApplication::translate("TStatusWords", "Beschäftigt")
                                  : QCoreApplication::translate("TStatusWords", "Online");
    TStatusTexts texts;
    texts.AwayS = AAwayS;
    texts.BusyS = ABusyS && !AAwayS;
    // This arg fills all three places in one pass, so a "%1" inside the name stays as it is.
    texts.Caption = QStringLiteral("%1 (%2) - %3").arg(AName, word, AProduct);
    texts.Hint = AProduct;
    if (AAwayS || ABusyS)
        texts.Hint += QStringLiteral(" (%1)").arg(word);
    texts.Hint += QCoreApplication::translate("TStatusWords", "; Ungelesen: %1").arg(AUnread);
    return texts;
}
