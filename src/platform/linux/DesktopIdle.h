#pragma once

#include "Clock.h"
#include "IdleSource.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One way of asking the desktop how long its user has been idle. The answer comes later, on
// the main thread, so that a desktop slow to answer never holds the program.
class TIdleQuestion {
public:
    virtual ~TIdleQuestion() = default;
    // Asks once; AAnswer runs later with the milliseconds since the last input, or nothing when
    // this way gave no answer. It is never called after the question is destroyed.
    virtual void Ask(std::function<void(std::optional<quint64> AIdleMs)> AAnswer) = 0;
};

// The idle time of a desktop that offers one or more ways to ask, tried in order: the first
// way that answers is kept. Every reading asks again and gives the latest answer, turned into
// the tick of the last input, so it is at most one reading old. When no way answers, the
// source cannot tell; a kept way that stops answering keeps its last answer.
class TDesktopIdleSource final : public QObject, public TIdleSource {
    Q_OBJECT
public:
    TDesktopIdleSource(const TClock& AClock, std::vector<std::unique_ptr<TIdleQuestion>> AQuestions,
                       QObject* AParent = nullptr);
    ~TDesktopIdleSource() override;

    std::optional<quint32> LastInputTick() override;
    bool CanTell() const override { return !FSettled || FKept; }
    void WhenSettled(std::function<void(bool ACanTell)> ASettled) override;

private:
    void Ask();
    void Answered(std::optional<quint64> AIdleMs);
    void Settle(bool AKept);

    const TClock& FClock;
    std::vector<std::unique_ptr<TIdleQuestion>> FQuestions;
    std::size_t FCurrent = 0;
    bool FAsking = false;
    bool FKept = false;
    bool FSettled = false;
    std::optional<quint32> FLastInput;
    std::vector<std::function<void(bool)>> FWaiting;
    // Answers arriving after the source is gone find this false.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// GNOME's idle monitor (org.gnome.Mutter.IdleMonitor, GetIdletime in milliseconds).
std::unique_ptr<TIdleQuestion> MakeMutterIdleQuestion(const QDBusConnection& ABus);
// The screen saver of KDE Plasma and others (org.freedesktop.ScreenSaver, GetSessionIdleTime,
// which KDE answers in milliseconds).
std::unique_ptr<TIdleQuestion> MakeScreenSaverIdleQuestion(const QDBusConnection& ABus);
// The compositor's idle notifications (ext-idle-notify-v1: KWin, sway and other wlroots
// compositors), on a Wayland connection of its own to WAYLAND_DISPLAY.
std::unique_ptr<TIdleQuestion> MakeExtIdleQuestion(const TClock& AClock);
