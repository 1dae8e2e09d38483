/*
 * Checks the idle question that uses the Wayland ext-idle-notify protocol, against a small
 * compositor run by the test itself. The compositor publishes its socket through environment
 * variables, so it has to exist before the question is made. It runs on its own thread; the test
 * sets atomic flags, and that thread turns them into protocol events. Since those events arrive
 * some time later, the test repeats its question until the expected answer comes. Idle times are
 * computed from a fake clock, so they can be compared exactly.
 */
#include "DesktopIdle.h"
#include "FakeClock.h"
#include "TestRegistry.h"

#include "ext-idle-notify-v1-server-protocol.h"

#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>
#include <wayland-server.h>

namespace {

// A compositor of the test's own on a socket in a private runtime folder, on a thread of its
// own (the program waits for its answers): a seat and, when asked for, the idle notifier. The
// test asks it to send the notifications.
class TFakeCompositor {
public:
    explicit TFakeCompositor(bool AWithNotifier)
    {
        // Both sides look for the socket in this folder: the server when it adds the socket, the
        // client when it connects. The variables must therefore be set before either happens.
        qputenv("XDG_RUNTIME_DIR", FRuntime.path().toUtf8());
        qputenv("WAYLAND_DISPLAY", "fake-compositor");
        FDisplay = wl_display_create();
        wl_display_add_socket(FDisplay, "fake-compositor");
        wl_global_create(FDisplay, &wl_seat_interface, 1, this, &TFakeCompositor::BindSeat);
        if (AWithNotifier)
            wl_global_create(FDisplay, &ext_idle_notifier_v1_interface, 1, this,
                             &TFakeCompositor::BindNotifier);
        // Once this thread runs, it alone uses the display until it is joined, because
        // libwayland's server side is not made for calls from several threads. The globals are
        // created before it starts.
        FThread = std::thread([this] {
            wl_event_loop* loop = wl_display_get_event_loop(FDisplay);
            while (!FStop) {
                // The 10 ms limit bounds how long a stop or send flag can go unnoticed when no
                // client sends anything.
                wl_event_loop_dispatch(loop, 10);
                if (FNotification != nullptr) {
                    // The exchange clears the flag as it reads it, so one call of Idled sends one
                    // event. A flag raised before the client has asked for a notification stays
                    // set until there is one.
                    if (FSendIdled.exchange(false))
                        ext_idle_notification_v1_send_idled(FNotification);
                    if (FSendResumed.exchange(false))
                        ext_idle_notification_v1_send_resumed(FNotification);
                }
                // Events are merely queued for the client until they are flushed; without this
                // they could stay in the server's buffer.
                wl_display_flush_clients(FDisplay);
            }
        });
    }
    ~TFakeCompositor()
    {
        // The order matters: the thread must be finished before the display is touched here, and
        // the clients must be gone before the display is destroyed. A thread still joinable at its
        // destruction would end the program.
        FStop = true;
        FThread.join();
        wl_display_destroy_clients(FDisplay);
        wl_display_destroy(FDisplay);
        qunsetenv("WAYLAND_DISPLAY");
    }

    void Idled() { FSendIdled = true; }
    void Resumed() { FSendResumed = true; }
    quint32 Timeout() const { return FTimeout; }

private:
    static void BindSeat(wl_client* AClient, void*, uint32_t AVersion, uint32_t AId)
    {
        // No request handlers are set, so a client may name this seat in another request but must
        // not send requests to the seat itself.
        wl_resource_create(AClient, &wl_seat_interface, static_cast<int>(AVersion), AId);
    }
    // Serves as the destroy request of both the notifier and the notification, which is the first
    // entry in either handler table.
    static void Destroy(wl_client*, wl_resource* AResource) { wl_resource_destroy(AResource); }
    static void GetNotification(wl_client* AClient, wl_resource* ANotifier, uint32_t AId,
                                uint32_t ATimeout, wl_resource*)
    {
        auto* self = static_cast<TFakeCompositor*>(wl_resource_get_user_data(ANotifier));
        // The table is static because libwayland keeps the pointer and does not copy the contents;
        // a local one would be gone at the first request.
        static const struct ext_idle_notification_v1_interface notification = {
            &TFakeCompositor::Destroy};
        wl_resource* resource =
            wl_resource_create(AClient, &ext_idle_notification_v1_interface, 1, AId);
        wl_resource_set_implementation(resource, &notification, self, nullptr);
        self->FTimeout = ATimeout;
        self->FNotification = resource;
    }
    static void BindNotifier(wl_client* AClient, void* AData, uint32_t AVersion, uint32_t AId)
    {
        static const struct ext_idle_notifier_v1_interface notifier = {
            &TFakeCompositor::Destroy, &TFakeCompositor::GetNotification};
        wl_resource* resource = wl_resource_create(AClient, &ext_idle_notifier_v1_interface,
                                                   static_cast<int>(AVersion), AId);
        // AData is the compositor given to wl_global_create. Stored as user data, it is how the
        // static GetNotification finds its way back to the object.
        wl_resource_set_implementation(resource, &notifier, AData, nullptr);
    }

    QTemporaryDir FRuntime;
    wl_display* FDisplay = nullptr;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FSendIdled{false};
    std::atomic<bool> FSendResumed{false};
    std::atomic<quint32> FTimeout{0};
    std::atomic<wl_resource*> FNotification{nullptr};
};

// Asks once and waits for the answer.
std::optional<std::optional<quint64>> AskOnce(TIdleQuestion& AQuestion)
{
    std::optional<std::optional<quint64>> answer;
    AQuestion.Ask([&answer](std::optional<quint64> AIdleMs) { answer = AIdleMs; });
    for (int i = 0; i < 200 && !answer; ++i)
        QTest::qWait(5);
    return answer;
}

} // namespace

class TestExtIdleNotify : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void TheCompositorTellsIdleAndBack()
    {
        // Held by pointer so that the compositor can be taken away in the middle of the test while
        // the question lives on.
        auto owned = std::make_unique<TFakeCompositor>(true);
        TFakeCompositor& compositor = *owned;
        TFakeClock clock;
        clock.TickValue = 1000000;
        auto question = MakeExtIdleQuestion(clock);
        using TAnswer = std::optional<std::optional<quint64>>;
        QCOMPARE(AskOnce(*question), TAnswer(quint64(0)));
        // This is the threshold the client asked for, in milliseconds, as received by the
        // compositor.
        QCOMPARE(compositor.Timeout(), 5000u);
        // The notification comes once the threshold has passed: the last input lies that much
        // earlier, and the idle time grows from there.
        compositor.Idled();
        // The macro evaluates AskOnce afresh on each try, so the question is repeated until the
        // event has come through.
        QTRY_COMPARE_WITH_TIMEOUT(AskOnce(*question), TAnswer(quint64(5000)), 5000);
        clock.Advance(60000);
        // The last input was placed at 1000000 - 5000 = 995000; the clock now shows 1060000, which
        // makes 65000.
        QCOMPARE(AskOnce(*question), TAnswer(quint64(65000)));
        compositor.Resumed();
        QTRY_COMPARE_WITH_TIMEOUT(AskOnce(*question), TAnswer(quint64(0)), 5000);
        // A compositor that goes away leaves no answer, and nothing waits for it.
        owned.reset();
        // The expected value is an answer that holds no idle time. A question that never answered
        // would give an empty outer optional and fail the comparison.
        QTRY_COMPARE_WITH_TIMEOUT(AskOnce(*question), TAnswer(std::optional<quint64>()), 5000);
    }

    void WithoutTheNotifierOrACompositorNoAnswer()
    {
        TFakeClock clock;
        using TAnswer = std::optional<std::optional<quint64>>;
        {
            // The question is declared after the compositor and so disconnects before the
            // compositor is torn down at the end of this block.
            TFakeCompositor compositor(false);
            auto question = MakeExtIdleQuestion(clock);
            QCOMPARE(AskOnce(*question), TAnswer(std::optional<quint64>()));
        }
        // The earlier folder vanished with its compositor, so a new empty one is used. It holds no
        // socket of the given name, and the connection attempt fails.
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        qputenv("WAYLAND_DISPLAY", "nobody-here");
        auto question = MakeExtIdleQuestion(clock);
        QCOMPARE(AskOnce(*question), TAnswer(std::optional<quint64>()));
        // Keeps the made-up display name from reaching tests that run later in the same process.
        qunsetenv("WAYLAND_DISPLAY");
    }
};

QUILLON_TEST(TestExtIdleNotify)
#include "tst_ExtIdleNotify.moc"
