#pragma once

#include "Clock.h"
#include "Status.h"
#include "UserListeRec.h"

#include <QHash>

#include <set>

// The users on the network right now, merged from presence datagrams. One slot per (PC, login
// name); a user who goes offline leaves a free slot (empty PC) that the next new user takes.
class TUserListe {
public:
    // Sound bits collected by merges.
    static constexpr qint32 SoundOnline = 1;
    static constexpr qint32 SoundOffline = 2;
    static constexpr qint32 SoundAway = 4;
    static constexpr qint32 SoundBusy = 8;
    // Silence after which a user counts as gone, in milliseconds.
    static constexpr quint32 StaleAfter = 30000;

    explicit TUserListe(const TClock& AClock);

    // All slots, free ones included.
    int Count() const { return static_cast<int>(FListe.size()); }
    // Slot AIndex; the empty record outside 0..Count-1.
    TUserListeRec Get(int AIndex) const;
    // Slot AIndex, without a copy; AIndex must be within 0..Count-1.
    const TUserListeRec& At(int AIndex) const { return FListe.at(AIndex); }
    // Replaces slot AIndex; ignored outside 0..Count-1.
    void Put(int AIndex, const TUserListeRec& AValue);
    // The AIndex-th occupied slot; the empty record when there are not that many.
    TUserListeRec FindItem(int AIndex) const;
    // The first slot with this PC (exact); the empty record for an empty or unknown PC.
    TUserListeRec FindUser(const QString& APC) const;
    // Slot index of the first slot with this PC; -1 for an empty or unknown PC.
    int FindIndex(const QString& APC) const;
    // Copies of the occupied slots, in slot order.
    TUserListeListe GetListe() const;
    // All slots, free ones (empty PC) included, without a copy.
    const TUserListeListe& Slots() const { return FListe; }
    // Merges the text of a presence datagram that arrived now, or at the tick AArrival: a user
    // counts as heard when the datagram arrived, not when a busy program came to read it.
    void Add(const QString& AData);
    void Add(const QString& AData, quint32 AArrival);
    // Merges one user; AOnlineS false signs the user off.
    void Add(TUserListeRec AUser, bool AOnlineS);
    void Add(TUserListeRec AUser, bool AOnlineS, quint32 AArrival);
    // Frees the slots of users not heard for more than StaleAfter, as a merge does, also when
    // nothing is heard at all; true when one was freed (ChangeS, SoundFlag and Status then
    // tell it as after a merge).
    bool Sweep();
    void Clear();
    // Every slot counts as just heard (after a resume).
    void ResetMillisek();
    // Every merge looks at every slot, as the index makes unnecessary: the reference that the
    // indexed merge is checked against.
    void ScanEveryMerge(bool AValue) { FScanEveryMerge = AValue; }
    // Stable sort by Name, folding only a-z to upper case (the order a stable bubble sort gives).
    void Sort();

    // The list changed since the view was last rebuilt.
    bool ChangeS = false;
    // Kinds of change since the last sound was chosen.
    qint32 SoundFlag = 0;
    const TStatus& Status() const { return FStatus; }

    // Reads a presence datagram into a record and its online flag.
    static TUserListeRec ParsePresence(const QString& AData, TDateTime ANowTimeOfDay,
                                       bool& AOnlineS);
    // The comparison behind Sort: <0, 0, >0.
    static int CompareNames(const QString& A, const QString& B);

private:
    // A merge looks at every slot only when one may have gone stale, or for a datagram without a
    // PC; otherwise it finds the user's slot by an index and the free slot by a set, with the
    // same result. With thousands of workstations announcing themselves every three seconds, a
    // scan per datagram was most of the program's work.
    void AddScanning(const TUserListeRec& AUser, bool AOnlineS, quint32 AArrival);
    // Takes a known user's announcement into its slot, noting what changed.
    void Refresh(TUserListeRec& ASlot, const TUserListeRec& AUser);
    bool StaleScanDue(quint32 ANow) const;
    void RebuildIndex();
    // FHeardSince after a scan: the tick of the occupied slot heard longest ago.
    void RecomputeHeardSince(quint32 ANow);
    // AArrival when it is later than ATick, else ATick.
    static quint32 Later(quint32 ATick, quint32 AArrival);
    static QString Key(const QString& APC, const QString& AUserName);

    const TClock& FClock;
    TUserListeListe FListe;
    TStatus FStatus;
    // Occupied slots by (PC, login name), and the free slots; valid while FIndexValid.
    QHash<QString, int> FIndex;
    std::set<int> FFree;
    bool FIndexValid = false;
    bool FScanEveryMerge = false;
    // No occupied slot was heard before this tick.
    quint32 FHeardSince = 0;
};
