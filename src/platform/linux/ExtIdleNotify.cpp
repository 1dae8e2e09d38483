#include "DesktopIdle.h"
#include "LinuxPlatform.h"

#include "ext-idle-notify-v1-client-protocol.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <wayland-client.h>

namespace {

// The compositor's idle notifications (ext-idle-notify-v1, offered by KWin, sway and other
// wlroots compositors), on a connection of the program's own: the compositor says when the
// seat has had no input for Threshold milliseconds and when input comes again. Until then the
// idle time reads as none, which is exact enough for an away limit of minutes.
class TExtIdleQuestion final : public TIdleQuestion {
public:
    static constexpr quint32 Threshold = 5000;

    explicit TExtIdleQuestion(const TClock& AClock)
        : FClock(AClock)
    {
    }
    ~TExtIdleQuestion() override
    {
        delete FReadable;
        if (FNotification != nullptr)
            ext_idle_notification_v1_destroy(FNotification);
        if (FNotifier != nullptr)
            ext_idle_notifier_v1_destroy(FNotifier);
        if (FSeat != nullptr)
            wl_seat_destroy(FSeat);
        if (FRegistry != nullptr)
            wl_registry_destroy(FRegistry);
        if (FDisplay != nullptr)
            wl_display_disconnect(FDisplay);
        delete FContext;
    }

    void Ask(std::function<void(std::optional<quint64>)> AAnswer) override
    {
        if (!FTried) {
            FTried = true;
            FWorks = Connect();
        }
        std::optional<quint64> answer;
        if (FWorks) {
            Dispatch(false);
            answer = FIdleSince ? quint64(FClock.Tick() - *FIdleSince) : quint64(0);
        }
        // Told later, like the answers of the other ways.
        QMetaObject::invokeMethod(
            FContext, [AAnswer, answer] { AAnswer(answer); }, Qt::QueuedConnection);
    }

private:
    bool Connect()
    {
        FDisplay = wl_display_connect(nullptr);
        if (FDisplay == nullptr)
            return false;
        FRegistry = wl_display_get_registry(FDisplay);
        static const wl_registry_listener registryListener = {&TExtIdleQuestion::Global,
                                                              &TExtIdleQuestion::GlobalRemove};
        wl_registry_add_listener(FRegistry, &registryListener, this);
        // The compositor's globals; it answers at once (the program's window waits for it too).
        if (wl_display_roundtrip(FDisplay) < 0 || FNotifier == nullptr || FSeat == nullptr)
            return false;
        FNotification = ext_idle_notifier_v1_get_idle_notification(FNotifier, Threshold, FSeat);
        static const ext_idle_notification_v1_listener notificationListener = {
            &TExtIdleQuestion::Idled, &TExtIdleQuestion::Resumed};
        ext_idle_notification_v1_add_listener(FNotification, &notificationListener, this);
        if (wl_display_flush(FDisplay) < 0)
            return false;
        FReadable = new QSocketNotifier(wl_display_get_fd(FDisplay), QSocketNotifier::Read);
        QObject::connect(FReadable, &QSocketNotifier::activated, FContext,
                         [this] { Dispatch(true); });
        return true;
    }

    // Handles what the compositor sent; AReadable: the connection has data to read.
    void Dispatch(bool AReadable)
    {
        if (!FWorks)
            return;
        bool failed = false;
        if (AReadable) {
            // Reads only what has arrived (the read never waits), so that a wake-up without data
            // cannot hold the program.
            bool prepared = false;
            while (!(prepared = wl_display_prepare_read(FDisplay) == 0))
                if (wl_display_dispatch_pending(FDisplay) < 0)
                    break;
            failed = !prepared || wl_display_read_events(FDisplay) < 0;
        }
        failed = failed || wl_display_dispatch_pending(FDisplay) < 0;
        // A full buffer (EAGAIN) is sent later; any other failure is a lost compositor.
        if (failed || (wl_display_flush(FDisplay) < 0 && errno != EAGAIN)) {
            // The compositor is gone: this way no longer answers.
            FWorks = false;
            FReadable->setEnabled(false);
        }
    }

    static void Global(void* AData, wl_registry* ARegistry, uint32_t AName, const char* AInterface,
                       uint32_t)
    {
        auto* self = static_cast<TExtIdleQuestion*>(AData);
        if (std::strcmp(AInterface, ext_idle_notifier_v1_interface.name) == 0 &&
            self->FNotifier == nullptr)
            self->FNotifier = static_cast<ext_idle_notifier_v1*>(
                wl_registry_bind(ARegistry, AName, &ext_idle_notifier_v1_interface, 1));
        else if (std::strcmp(AInterface, wl_seat_interface.name) == 0 && self->FSeat == nullptr)
            self->FSeat =
                static_cast<wl_seat*>(wl_registry_bind(ARegistry, AName, &wl_seat_interface, 1));
    }
    static void GlobalRemove(void*, wl_registry*, uint32_t) {}
    static void Idled(void* AData, ext_idle_notification_v1*)
    {
        auto* self = static_cast<TExtIdleQuestion*>(AData);
        self->FIdleSince = self->FClock.Tick() - Threshold;
    }
    static void Resumed(void* AData, ext_idle_notification_v1*)
    {
        static_cast<TExtIdleQuestion*>(AData)->FIdleSince.reset();
    }

    const TClock& FClock;
    bool FTried = false;
    bool FWorks = false;
    std::optional<quint32> FIdleSince; // the tick of the last input, while idle
    wl_display* FDisplay = nullptr;
    wl_registry* FRegistry = nullptr;
    wl_seat* FSeat = nullptr;
    ext_idle_notifier_v1* FNotifier = nullptr;
    ext_idle_notification_v1* FNotification = nullptr;
    QSocketNotifier* FReadable = nullptr;
    QObject* FContext = new QObject;
};

} // namespace

std::unique_ptr<TIdleQuestion> MakeExtIdleQuestion(const TClock& AClock)
{
    return std::make_unique<TExtIdleQuestion>(AClock);
}
