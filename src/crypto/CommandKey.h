#pragma once

#include <QByteArray>
#include <QString>

// The key that remote commands are checked against: the public half of the administrator's
// signature key, which only the administrator's tool holds the private half of.
struct TCommandKey {
    enum class TState {
        None,     // no key: commands are obeyed by their sender's address
        Valid,    // only commands signed with the key are obeyed
        Unusable, // a key is meant but cannot be used: no command is obeyed
    };
    TState State = TState::None;
    QByteArray PublicKey;
    QString Problem; // for Unusable: what is wrong, as the user and the administrator read it
};

// The key of the administrator's value AText (Base64 of the 32 bytes); Unusable with the
// reason when it is not one. AWhere names the value's place for the reason.
TCommandKey ParseCommandKey(const QString& AText, const QString& AWhere);
// Unusable, with AProblem.
TCommandKey UnusableCommandKey(const QString& AProblem);
