#pragma once

#include "UserListeRec.h"

#include <QString>

class TSealing;

// What a user hears and reads to compare keys with a correspondent (on the phone, digit by
// digit), and the deliberate acceptance of a key that changed or was withdrawn.
class TKeyCheck {
public:
    explicit TKeyCheck(TSealing& ASealing);

    struct TView {
        QString Text;           // the own fingerprint, the correspondent's pinned one and a new one
        bool CanAccept = false; // the correspondent announces something else than is pinned
    };
    // AUser: the correspondent (empty: only the own fingerprint).
    TView Describe(const TUserListeRec& AUser) const;
    // Pins what AUser announces now, written at once and to the system log; false when there is
    // nothing to accept.
    bool Accept(const TUserListeRec& AUser);

private:
    TSealing& FSealing;
};
