#pragma once

#include "KeyboardPlatform.h"

#include <QObject>
#include <QString>
#include <optional>

class TAnnouncer;

// What a Wayland session does differently, told to the user once: which key stops speech
// instead of the double Ctrl (no program sees the keys of the others there) and which keys the
// desktop assigned, or that it offers none and how to make some; and that automatic away is
// off where the desktop does not tell the idle time. Said in the status bar and by the voice
// once both are known, and not again at later starts while the same holds: the settings keep
// what was said last (Said()).
class TSessionNotice : public QObject {
    Q_OBJECT
public:
    TSessionNotice(TAnnouncer& AAnnouncer, QObject* AParent = nullptr);

    // What was said at an earlier start (the settings' value); empty: nothing yet.
    void SetSaid(const QString& ASaid) { FSaid = ASaid; }
    QString Said() const { return FSaid; }

    // The desktop's answers; the notice comes once both are there.
    void KeysKnown(const TDesktopKeys& AKeys);
    void IdleKnown(bool ACanTell);

    // The text for what holds, in the language of the moment.
    static QString Text(const TDesktopKeys& AKeys, bool AIdleS);

Q_SIGNALS:
    void Notice(const QString& AText);

private:
    void SayWhenKnown();
    void Say();

    TAnnouncer& FAnnouncer;
    QString FSaid;
    std::optional<TDesktopKeys> FKeys;
    std::optional<bool> FIdleS;
};
