#pragma once

#include "UserListeRec.h"

#include <array>

// The status changes found by one merge of a presence datagram: who came online, went offline,
// turned away or busy, each kind in the order of adding.
class TStatus {
public:
    void Add(TStatusMode AStatusMode, const TUserListeRec& AUser);
    void Clear();
    int Count(TStatusMode AStatusMode) const;
    bool ChangeS() const { return FChangeS; }
    // "Name Word; Name Word" over the kinds online, offline, away, busy.
    QString Text() const;

private:
    bool FChangeS = false;
    std::array<TUserListeListe, 4> FListe;
};
