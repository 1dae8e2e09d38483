/*
 * Finds a way to ask the desktop for its idle time and turns the answers into the tick of the last
 * input. A reading returns the stored tick and starts the next question, whose answer comes
 * through the event loop. An empty answer during the search moves on to the next way, while a
 * number ends the search. The outcome is settled once, and callers waiting for it are told then.
 * The ways built here are D-Bus calls, with the compositor's notifications as the last resort.
 */
#include "DesktopIdle.h"

#include "LinuxPlatform.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

// AClock is held by reference and must outlive the source.
TDesktopIdleSource::TDesktopIdleSource(const TClock& AClock,
                                       std::vector<std::unique_ptr<TIdleQuestion>> AQuestions,
                                       QObject* AParent)
    : QObject(AParent)
    , FClock(AClock)
    , FQuestions(std::move(AQuestions))
{
    // The search starts here, so the first reading may already find an answer.
    Ask();
}

// Clears the flag before the members are destroyed, so an answer arriving during their destruction
// is ignored.
TDesktopIdleSource::~TDesktopIdleSource()
{
    *FAlive = false;
}

std::optional<quint32> TDesktopIdleSource::LastInputTick()
{
    Ask();
    // Until the first number arrives this is empty, although CanTell() is still true during the
    // search.
    return FKept ? FLastInput : std::nullopt;
}

void TDesktopIdleSource::WhenSettled(std::function<void(bool ACanTell)> ASettled)
{
    if (FSettled)
        ASettled(FKept);
    else
        FWaiting.push_back(std::move(ASettled));
}

void TDesktopIdleSource::Ask()
{
    // One question at a time: an answer therefore belongs to the way at FCurrent, and frequent
    // readings do not pile up calls.
    if (FAsking)
        return;
    // All ways have failed, or none were given. Later readings end here too, and Settle ignores
    // the repeats.
    if (FCurrent >= FQuestions.size()) {
        Settle(false);
        return;
    }
    FAsking = true;
    std::weak_ptr<bool> alive = FAlive;
    FQuestions[FCurrent]->Ask([this, alive](std::optional<quint64> AIdleMs) {
        if (alive.expired() || !*alive.lock())
            return;
        Answered(AIdleMs);
    });
}

void TDesktopIdleSource::Answered(std::optional<quint64> AIdleMs)
{
    // Must come before the Ask() below, which would otherwise return without trying the next way.
    FAsking = false;
    if (AIdleMs) {
        // An idle time beyond the tick's range (49 days) reads as the longest one it can hold.
        const quint64 idle = std::min<quint64>(*AIdleMs, 0x7FFFFFFFu);
        // Unsigned arithmetic wraps around: at tick 1000 with 3000 ms idle this stores 4294965296,
        // and 1000 minus that in 32 bits is 3000 again.
        FLastInput = FClock.Tick() - static_cast<quint32>(idle);
        Settle(true);
        return;
    }
    // FCurrent stays on the kept way, so the next reading asks it again.
    if (FKept)
        return;
    // This way does not answer: the next one is asked at once.
    ++FCurrent;
    Ask();
}

void TDesktopIdleSource::Settle(bool AKept)
{
    if (FSettled)
        return;
    // Both flags are set before the callbacks run, so that one calling CanTell() or WhenSettled()
    // sees the final outcome.
    FSettled = true;
    FKept = AKept;
    const auto waiting = std::move(FWaiting);
    FWaiting.clear();
    for (const auto& settled : waiting)
        settled(AKept);
}

namespace {

// A method without arguments whose answer is one unsigned number, asked without waiting.
class TDBusIdleQuestion final : public TIdleQuestion {
public:
    TDBusIdleQuestion(const QDBusConnection& ABus, QString AService, QString APath,
                      QString AInterface, QString AMethod)
        : FBus(ABus)
        , FService(std::move(AService))
        , FPath(std::move(APath))
        , FInterface(std::move(AInterface))
        , FMethod(std::move(AMethod))
    {
    }
    // Deleting the context also drops an empty answer still queued for it.
    ~TDBusIdleQuestion() override { delete FContext; }

    void Ask(std::function<void(std::optional<quint64>)> AAnswer) override
    {
        if (!FBus.isConnected()) {
            // Told later, like every other answer, so the caller's state is settled first.
            QMetaObject::invokeMethod(
                FContext, [AAnswer] { AAnswer(std::nullopt); }, Qt::QueuedConnection);
            return;
        }
        const QDBusMessage call =
            QDBusMessage::createMethodCall(FService, FPath, FInterface, FMethod);
        // A desktop that does not answer within two seconds counts as one without the way.
        auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call, 2000), FContext);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, FContext,
                         [AAnswer](QDBusPendingCallWatcher* AWatcher) {
                             // The watcher is emitting this signal, so it may only be deleted
                             // later.
                             AWatcher->deleteLater();
                             const QDBusMessage reply = AWatcher->reply();
                             // A timeout or a missing service arrives as an error message and
                             // counts as no answer.
                             if (reply.type() != QDBusMessage::ReplyMessage ||
                                 reply.arguments().size() != 1) {
                                 AAnswer(std::nullopt);
                                 return;
                             }
                             bool ok = false;
                             // The conversion accepts both 32-bit and 64-bit numbers, so one class
                             // serves services with either reply type.
                             const quint64 value = reply.arguments().constFirst().toULongLong(&ok);
                             AAnswer(ok ? std::optional<quint64>(value) : std::nullopt);
                         });
    }

private:
    QDBusConnection FBus;
    QString FService, FPath, FInterface, FMethod;
    // Owns the pending calls: destroyed with the question, so no answer outlives it.
    QObject* FContext = new QObject;
};

} // namespace

std::unique_ptr<TIdleQuestion> MakeMutterIdleQuestion(const QDBusConnection& ABus)
{
    return std::make_unique<TDBusIdleQuestion>(ABus, QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                               QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                               QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                               QStringLiteral("GetIdletime"));
}

std::unique_ptr<TIdleQuestion> MakeScreenSaverIdleQuestion(const QDBusConnection& ABus)
{
    return std::make_unique<TDBusIdleQuestion>(ABus, QStringLiteral("org.freedesktop.ScreenSaver"),
                                               QStringLiteral("/org/freedesktop/ScreenSaver"),
                                               QStringLiteral("org.freedesktop.ScreenSaver"),
                                               QStringLiteral("GetSessionIdleTime"));
}

std::unique_ptr<TIdleSource> MakeWaylandIdleSource(const TClock& AClock)
{
    // The order is the preference: where Mutter's service is missing, its error reply leads to the
    // screen saver, and then to the compositor.
    std::vector<std::unique_ptr<TIdleQuestion>> ways;
    ways.push_back(MakeMutterIdleQuestion(QDBusConnection::sessionBus()));
    ways.push_back(MakeScreenSaverIdleQuestion(QDBusConnection::sessionBus()));
    ways.push_back(MakeExtIdleQuestion(AClock));
    return std::make_unique<TDesktopIdleSource>(AClock, std::move(ways));
}
