#include "Status.h"

void TStatus::Add(TStatusMode AStatusMode, const TUserListeRec& AUser)
{
    FListe[static_cast<size_t>(AStatusMode)].append(AUser);
    FChangeS = true;
}

void TStatus::Clear()
{
    for (TUserListeListe& liste : FListe)
        liste.clear();
    FChangeS = false;
}

int TStatus::Count(TStatusMode AStatusMode) const
{
    return static_cast<int>(FListe[static_cast<size_t>(AStatusMode)].size());
}

QString TStatus::Text() const
{
    QString text;
    for (const TStatusMode mode : {TStatusMode::smOnline, TStatusMode::smOffline,
                                   TStatusMode::smAway, TStatusMode::smBusy}) {
        for (const TUserListeRec& user : FListe[static_cast<size_t>(mode)])
            text += user.Name + QLatin1Char(' ') + StatusText(mode) + QStringLiteral("; ");
    }
    if (!text.isEmpty())
        text.chop(2);
    return text;
}
