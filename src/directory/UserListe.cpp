#include "UserListe.h"

#include "Fields.h"
#include "TextUtils.h"

#include <algorithm>
#include <cmath>

TUserListe::TUserListe(const TClock& AClock)
    : FClock(AClock)
{
    Clear();
}

TUserListeRec TUserListe::Get(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FListe.at(AIndex) : TUserListeRec{};
}

void TUserListe::Put(int AIndex, const TUserListeRec& AValue)
{
    if (AIndex >= 0 && AIndex < Count()) {
        FListe[AIndex] = AValue;
        FIndexValid = false;
        // A slot put in may carry an older tick than the list has seen.
        if (!AValue.PC.isEmpty() && TickDiff(FHeardSince, AValue.Millisek) <= 0x7FFFFFFF)
            FHeardSince = AValue.Millisek;
    }
}

TUserListeRec TUserListe::FindItem(int AIndex) const
{
    int n = 0;
    for (const TUserListeRec& user : FListe) {
        if (user.PC.isEmpty())
            continue;
        if (n++ == AIndex)
            return user;
    }
    return {};
}

TUserListeRec TUserListe::FindUser(const QString& APC) const
{
    return Get(FindIndex(APC));
}

int TUserListe::FindIndex(const QString& APC) const
{
    if (APC.isEmpty())
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (FListe.at(i).PC == APC)
            return i;
    return -1;
}

TUserListeListe TUserListe::GetListe() const
{
    TUserListeListe result;
    result.reserve(FListe.size());
    for (const TUserListeRec& user : FListe)
        if (!user.PC.isEmpty())
            result.append(user);
    return result;
}

TUserListeRec TUserListe::ParsePresence(const QString& AData, TDateTime ANowTimeOfDay,
                                        bool& AOnlineS)
{
    const QChar sep = QLatin1Char('|');
    TUserListeRec user;
    user.UserName = CleanReceivedName(ExtractField(AData, 2, sep));
    user.Name = CleanReceivedName(ExtractField(AData, 3, sep));
    user.PC = CleanReceivedName(ExtractField(AData, 4, sep));
    const QString status = ExtractField(AData, 5, sep);
    user.StatusNr =
        !status.isEmpty() && status.at(0).unicode() >= '0' && status.at(0).unicode() <= '9'
            ? status.at(0).unicode() - '0'
            : 0;
    TDateTime zeit = 0;
    user.Onlinezeit = TryStrToTime(ExtractField(AData, 7, sep), zeit) ? zeit : ANowTimeOfDay;
    bool ok = false;
    const int count = ExtractField(AData, 9, sep).toInt(&ok, 10);
    user.UsersOnline = ok ? count : 0;
    AOnlineS = ExtractField(AData, 6, sep) == QLatin1String("1");
    return user;
}

void TUserListe::Add(const QString& AData)
{
    Add(AData, FClock.Tick());
}

void TUserListe::Add(const QString& AData, quint32 AArrival)
{
    bool online = false;
    const TUserListeRec user = ParsePresence(AData, TimeOfDay(FClock.Now()), online);
    Add(user, online, AArrival);
}

QString TUserListe::Key(const QString& APC, const QString& AUserName)
{
    // A PC name holds no control characters: the separator keeps pairs apart.
    return APC + QChar(u'\x1f') + AUserName;
}

void TUserListe::RebuildIndex()
{
    FIndex.clear();
    FFree.clear();
    FIndex.reserve(Count());
    for (int i = 0; i < Count(); ++i) {
        const TUserListeRec& slot = FListe.at(i);
        if (slot.PC.isEmpty())
            FFree.insert(i);
        else
            FIndex.insert(Key(slot.PC, slot.UserName), i);
    }
    FIndexValid = true;
}

bool TUserListe::StaleScanDue(quint32 ANow) const
{
    return FIndex.size() > 0 && TickDiff(ANow, FHeardSince) > StaleAfter;
}

quint32 TUserListe::Later(quint32 ATick, quint32 AArrival)
{
    return TickDiff(AArrival, ATick) <= 0x7FFFFFFF ? AArrival : ATick;
}

void TUserListe::RecomputeHeardSince(quint32 ANow)
{
    FHeardSince = ANow;
    for (const TUserListeRec& slot : std::as_const(FListe))
        if (!slot.PC.isEmpty() && TickDiff(ANow, slot.Millisek) > TickDiff(ANow, FHeardSince))
            FHeardSince = slot.Millisek;
}

void TUserListe::Add(TUserListeRec AUser, bool AOnlineS)
{
    Add(std::move(AUser), AOnlineS, FClock.Tick());
}

void TUserListe::Add(TUserListeRec AUser, bool AOnlineS, quint32 AArrival)
{
    const quint32 now = FClock.Tick();
    // A datagram cannot have arrived later than now.
    AArrival = TickDiff(now, AArrival) <= 0x7FFFFFFF ? AArrival : now;
    if (!FIndexValid)
        RebuildIndex();
    // Two slots with the same PC and login name (only Put can make them) leave the index
    // ambiguous: the scan handles them as it always did.
    if (FScanEveryMerge || AUser.PC.isEmpty() || StaleScanDue(now) ||
        FIndex.size() + static_cast<qsizetype>(FFree.size()) != Count()) {
        AddScanning(AUser, AOnlineS, AArrival);
        RebuildIndex();
        // Every occupied slot was heard within StaleAfter of now, the oldest one included.
        RecomputeHeardSince(now);
        return;
    }
    // No slot is stale: of all slots, only the user's own one and the free ones matter.
    FStatus.Clear();
    const auto it = FIndex.constFind(Key(AUser.PC, AUser.UserName));
    if (it != FIndex.cend()) {
        const int i = it.value();
        TUserListeRec& slot = FListe[i];
        if (!AOnlineS) {
            slot.PC.clear();
            FIndex.erase(it);
            FFree.insert(i);
            ChangeS = true;
            SoundFlag |= SoundOffline;
            FStatus.Add(TStatusMode::smOffline, AUser);
            return;
        }
        slot.Millisek = Later(slot.Millisek, AArrival);
        Refresh(slot, AUser);
        return;
    }
    // An announcement that waited longer than a user is kept brings nobody new.
    if (!AOnlineS || TickDiff(now, AArrival) > StaleAfter)
        return;
    AUser.Millisek = AArrival;
    // No occupied slot was heard before FHeardSince, the new one included.
    if (FIndex.isEmpty() || TickDiff(FHeardSince, AArrival) <= 0x7FFFFFFF)
        FHeardSince = AArrival;
    // The last free slot, as the scan would have found it.
    int i = Count();
    if (!FFree.empty()) {
        i = *FFree.rbegin();
        FFree.erase(std::prev(FFree.end()));
        FListe[i] = AUser;
    } else {
        FListe.append(AUser);
    }
    FIndex.insert(Key(AUser.PC, AUser.UserName), i);
    ChangeS = true;
    SoundFlag |= SoundOnline;
    FStatus.Add(TStatusMode::smOnline, AUser);
}

void TUserListe::Refresh(TUserListeRec& ASlot, const TUserListeRec& AUser)
{
    if (ASlot.Name != AUser.Name) {
        ASlot.Name = AUser.Name;
        ChangeS = true;
    }
    if (ASlot.StatusNr != AUser.StatusNr) {
        ASlot.StatusNr = AUser.StatusNr;
        ChangeS = true;
        if (AUser.StatusNr == 1) {
            SoundFlag |= SoundAway;
            FStatus.Add(TStatusMode::smAway, AUser);
        } else if (AUser.StatusNr == 2) {
            SoundFlag |= SoundBusy;
            FStatus.Add(TStatusMode::smBusy, AUser);
        } else {
            SoundFlag |= SoundOnline;
            FStatus.Add(TStatusMode::smOnline, AUser);
        }
    }
    // A value that is not a number never equals anything, so it counts as a change.
    if (!(ASlot.Onlinezeit == AUser.Onlinezeit)) {
        ASlot.Onlinezeit = AUser.Onlinezeit;
        ChangeS = true;
    }
    if (ASlot.UsersOnline != AUser.UsersOnline) {
        ASlot.UsersOnline = AUser.UsersOnline;
        ChangeS = true;
    }
}

void TUserListe::AddScanning(const TUserListeRec& AUserIn, bool AOnlineS, quint32 AArrival)
{
    TUserListeRec AUser = AUserIn;
    FStatus.Clear();
    bool found = false;
    int free = -1;
    const quint32 now = FClock.Tick();

    for (int i = 0; i < Count(); ++i) {
        TUserListeRec& slot = FListe[i];
        const bool matches = slot.PC == AUser.PC && slot.UserName == AUser.UserName;
        if (!matches) {
            if (slot.PC.isEmpty()) {
                free = i;
            } else if (TickDiff(now, slot.Millisek) > StaleAfter) {
                slot.PC.clear();
                free = i;
                ChangeS = true;
                SoundFlag |= SoundOffline;
                FStatus.Add(TStatusMode::smOffline, slot);
            }
            continue;
        }
        found = true;
        if (!AOnlineS) {
            slot.PC.clear();
            free = i;
            ChangeS = true;
            SoundFlag |= SoundOffline;
            FStatus.Add(TStatusMode::smOffline, AUser);
            continue;
        }
        slot.Millisek = Later(slot.Millisek, AArrival);
        Refresh(slot, AUser);
    }

    if (found || !AOnlineS || TickDiff(now, AArrival) > StaleAfter)
        return;
    AUser.Millisek = AArrival;
    if (free >= 0)
        FListe[free] = AUser;
    else
        FListe.append(AUser);
    ChangeS = true;
    SoundFlag |= SoundOnline;
    FStatus.Add(TStatusMode::smOnline, AUser);
}

bool TUserListe::Sweep()
{
    const quint32 now = FClock.Tick();
    if (!FIndexValid)
        RebuildIndex();
    if (!StaleScanDue(now))
        return false;
    bool freed = false;
    for (TUserListeRec& slot : FListe) {
        if (slot.PC.isEmpty() || TickDiff(now, slot.Millisek) <= StaleAfter)
            continue;
        if (!freed)
            FStatus.Clear();
        freed = true;
        slot.PC.clear();
        ChangeS = true;
        SoundFlag |= SoundOffline;
        FStatus.Add(TStatusMode::smOffline, slot);
    }
    RebuildIndex();
    RecomputeHeardSince(now);
    return freed;
}

void TUserListe::Clear()
{
    FListe.clear();
    FIndex.clear();
    FFree.clear();
    FIndexValid = true;
    ChangeS = false;
    SoundFlag = 0;
    FStatus.Clear();
}

void TUserListe::ResetMillisek()
{
    const quint32 now = FClock.Tick();
    for (TUserListeRec& user : FListe)
        user.Millisek = now;
    FHeardSince = now;
}

int TUserListe::CompareNames(const QString& A, const QString& B)
{
    const qsizetype n = qMin(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t a = A.at(i).unicode();
        char16_t b = B.at(i).unicode();
        if (a >= u'a' && a <= u'z')
            a = static_cast<char16_t>(a - 32);
        if (b >= u'a' && b <= u'z')
            b = static_cast<char16_t>(b - 32);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

void TUserListe::Sort()
{
    const auto before = [](const TUserListeRec& A, const TUserListeRec& B) {
        return CompareNames(A.Name, B.Name) < 0;
    };
    if (std::is_sorted(FListe.cbegin(), FListe.cend(), before))
        return;
    std::stable_sort(FListe.begin(), FListe.end(), before);
    FIndexValid = false;
}
