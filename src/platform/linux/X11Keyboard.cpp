/*
 * Watches key presses across the whole X display and grabs system-wide key combinations, handing
 * both to callbacks on the main thread. Each of the two classes opens its own connections, and a
 * worker thread reads from them until a pipe wakes it to stop. Events become queued calls on a
 * receiver object, so deleting that object cancels those still waiting. Shutdown therefore has a
 * fixed order: join the thread, release what the server holds, close the connections, then delete
 * the receiver.
 */
#include "KeyboardPlatform.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>

#include <atomic>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Replaces Xlib's default handler, which ends the process on a protocol error. Xlib ignores the
// returned value, so a refused request, such as a grab that another program already holds, simply
// has no effect.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

Display* Open()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    // Grabs held by other programs and vanished windows must not end the program.
    XSetErrorHandler(IgnoreErrors);
    return XOpenDisplay(nullptr);
}

// Runs AWork on the main thread unless the receiver is gone.
void ToMainThread(QObject* AReceiver, std::function<void()> AWork)
{
    QMetaObject::invokeMethod(AReceiver, std::move(AWork), Qt::QueuedConnection);
}

// The receiver of such calls: it lives on the main thread; deleting it drops the calls still
// queued.
QObject* MakeMainThreadReceiver()
{
    auto* receiver = new QObject;
    // Queued calls run in the thread their receiver belongs to, so the object has to move if it
    // was made elsewhere. Without an application object it stays in the creating thread.
    if (QCoreApplication::instance() != nullptr)
        receiver->moveToThread(QCoreApplication::instance()->thread());
    return receiver;
}

// A thread that serves one display connection until stopped: AServe runs whenever the
// connection may have something to read, at least every half second; a pipe wakes the thread
// so that stopping never waits.
class TDisplayThread {
public:
    ~TDisplayThread() { Stop(); }

    bool Start(Display* ADisplay, std::function<void()> AServe)
    {
        if (pipe(FWake) != 0)
            return false;
        FRunning = true;
        const int fd = ConnectionNumber(ADisplay);
        FThread = std::thread([this, fd, serve = std::move(AServe)] {
            while (FRunning) {
                // Serving comes before waiting: Xlib may already have read events into its own
                // queue, and poll, which sees only the socket, would not report those.
                serve();
                pollfd fds[2] = {{fd, POLLIN, 0}, {FWake[0], POLLIN, 0}};
                if (poll(fds, 2, 500) > 0 && fds[1].revents != 0)
                    break;
            }
        });
        return true;
    }

    void Stop()
    {
        // Returns at once when Start did not succeed or Stop already ran, so owners can call this
        // from their destructors without checking.
        if (!FRunning)
            return;
        FRunning = false;
        const char byte = 0;
        (void)!write(FWake[1], &byte, 1);
        FThread.join();
        close(FWake[0]);
        close(FWake[1]);
    }

private:
    std::atomic<bool> FRunning{false};
    int FWake[2] = {-1, -1};
    std::thread FThread;
};

class TX11KeyboardObserver final : public TKeyboardObserver {
public:
    ~TX11KeyboardObserver() override { Stop(); }

    bool Start(std::function<void(quint32, quint32)> AKey) override
    {
        Stop();
        FControl = Open();
        // Recording takes two connections: FControl creates and ends the context and looks up
        // keys, while FData is taken up by the stream of recorded events.
        FData = Open();
        int major = 0, minor = 0;
        if (FControl == nullptr || FData == nullptr ||
            !XRecordQueryVersion(FControl, &major, &minor)) {
            Close();
            return false;
        }
        XRecordClientSpec clients = XRecordAllClients;
        XRecordRange* range = XRecordAllocRange();
        if (range == nullptr) {
            Close();
            return false;
        }
        range->device_events.first = KeyPress;
        range->device_events.last = KeyPress;
        FContext = XRecordCreateContext(FControl, 0, &clients, 1, &range, 1);
        XFree(range);
        if (FContext == 0) {
            Close();
            return false;
        }
        // The context was requested on FControl but is enabled on FData. The round trip makes sure
        // the server knows it before the other connection names it.
        XSync(FControl, False);
        // Receiver and callback must be in place before recording is enabled, since Intercept uses
        // both.
        FReceiver = MakeMainThreadReceiver();
        FKey = std::move(AKey);
        if (!XRecordEnableContextAsync(FData, FContext, &TX11KeyboardObserver::Intercept,
                                       reinterpret_cast<XPointer>(this))) {
            Close();
            return false;
        }
        if (!FThread.Start(FData, [this] { XRecordProcessReplies(FData); })) {
            Close();
            return false;
        }
        return true;
    }

    void Stop() override
    {
        FThread.Stop();
        Close();
    }

private:
    static void Intercept(XPointer AThis, XRecordInterceptData* AData)
    {
        auto* self = reinterpret_cast<TX11KeyboardObserver*>(AThis);
        if (AData->category == XRecordFromServer && AData->data != nullptr) {
            const auto* event = reinterpret_cast<const xEvent*>(AData->data);
            if (event->u.u.type == KeyPress) {
                // Group 0 and level 0 make the result independent of the active layout and of
                // Shift.
                const KeySym sym = XkbKeycodeToKeysym(self->FControl, event->u.u.detail, 0, 0);
                const quint32 key = sym == XK_Control_L   ? VirtualKey::LControl
                                    : sym == XK_Control_R ? VirtualKey::RControl
                                                          : VirtualKey::Other;
                const quint32 time = event->u.keyButtonPointer.time;
                auto callback = self->FKey;
                ToMainThread(self->FReceiver, [callback, key, time] { callback(key, time); });
            }
        }
        // The buffer belongs to this callback, so it is freed on every path, including those that
        // posted nothing.
        XRecordFreeData(AData);
    }

    void Close()
    {
        // Copes with a Start that failed halfway, as each handle is checked first. The context is
        // ended over FControl, and the sync makes the server act on that before FData closes.
        if (FContext != 0 && FControl != nullptr) {
            XRecordDisableContext(FControl, FContext);
            XRecordFreeContext(FControl, FContext);
            XSync(FControl, False);
        }
        FContext = 0;
        if (FData != nullptr)
            XCloseDisplay(FData);
        if (FControl != nullptr)
            XCloseDisplay(FControl);
        FData = FControl = nullptr;
        // Calls still queued to the main thread are dropped with the receiver.
        delete FReceiver;
        FReceiver = nullptr;
    }

    Display* FControl = nullptr;
    Display* FData = nullptr;
    XRecordContext FContext = 0;
    QObject* FReceiver = nullptr;
    std::function<void(quint32, quint32)> FKey;
    TDisplayThread FThread;
};

class TX11HotKeys final : public THotKeys {
public:
    ~TX11HotKeys() override { Unregister(); }

    bool Register(TSecondKeys ASecond, std::function<void(int)> APressed) override
    {
        Unregister();
        FDisplay = Open();
        if (FDisplay == nullptr)
            return false;
        const Window root = DefaultRootWindow(FDisplay);
        // The number pad's PageDown, PageUp, Home and End count as well; they are those keys
        // only while Num Lock is off (with it on they are digits).
        struct TKey {
            KeySym Sym;
            int Id;
            bool NumPad;
        };
        static constexpr TKey common[] = {{XK_Next, 1, false},
                                          {XK_Prior, 3, false},
                                          {XK_KP_Next, 1, true},
                                          {XK_KP_Prior, 3, true}};
        static constexpr TKey homeEnd[] = {
            {XK_Home, 2, false}, {XK_End, 4, false}, {XK_KP_Home, 2, true}, {XK_KP_End, 4, true}};
        static constexpr TKey functionKeys[] = {{XK_F1, 2, false}, {XK_F2, 4, false}};
        // PageDown calls back with 1 and PageUp with 3 in either case; ASecond picks which keys
        // give 2 and 4: F1 and F2, or Home and End with their number-pad twins.
        std::vector<TKey> keys(std::begin(common), std::end(common));
        if (ASecond == TSecondKeys::F1F2)
            keys.insert(keys.end(), std::begin(functionKeys), std::end(functionKeys));
        else
            keys.insert(keys.end(), std::begin(homeEnd), std::end(homeEnd));
        // The grab must hold whatever lock keys are on: Caps Lock, Num Lock and both.
        static constexpr unsigned int locks[4] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
        for (const TKey& key : keys) {
            // Zero means that no key on this keyboard yields the symbol; skipping it leaves the
            // other keys working.
            const KeyCode code = XKeysymToKeycode(FDisplay, key.Sym);
            if (code == 0)
                continue;
            FGrabs.push_back({code, key.Id});
            // X matches modifiers exactly, so each lock state needs its own grab: four for an
            // ordinary key, two for a number-pad key, whose Num Lock states are left out. With
            // Home and End that makes 4 x 4 + 4 x 2 = 24 requests.
            for (const unsigned int lock : locks)
                if (!key.NumPad || (lock & Mod2Mask) == 0)
                    XGrabKey(FDisplay, code, ControlMask | Mod1Mask | lock, root, False,
                             GrabModeAsync, GrabModeAsync);
        }
        XSync(FDisplay, False);
        FReceiver = MakeMainThreadReceiver();
        FPressed = std::move(APressed);
        return FThread.Start(FDisplay, [this] { Serve(); });
    }

    void Unregister() override
    {
        FThread.Stop();
        if (FDisplay != nullptr) {
            const Window root = DefaultRootWindow(FDisplay);
            // AnyModifier releases all lock variants of a key code in one request.
            for (const TGrab& grab : FGrabs)
                XUngrabKey(FDisplay, grab.Code, AnyModifier, root);
            FGrabs.clear();
            XSync(FDisplay, False);
            XCloseDisplay(FDisplay);
            FDisplay = nullptr;
        }
        delete FReceiver;
        FReceiver = nullptr;
    }

private:
    // Hands every grabbed key that arrived to the main thread.
    void Serve()
    {
        while (XPending(FDisplay) > 0) {
            XEvent event;
            XNextEvent(FDisplay, &event);
            if (event.type != KeyPress)
                continue;
            // A number-pad key with Num Lock on is a digit; its grab does not cover that.
            for (const TGrab& grab : FGrabs) {
                if (event.xkey.keycode == grab.Code) {
                    auto pressed = FPressed;
                    ToMainThread(FReceiver, [pressed, id = grab.Id] { pressed(id); });
                    // One press calls back once even if two symbols share a key code; the entry
                    // added first wins.
                    break;
                }
            }
        }
    }

    struct TGrab {
        KeyCode Code;
        int Id;
    };
    Display* FDisplay = nullptr;
    std::vector<TGrab> FGrabs;
    QObject* FReceiver = nullptr;
    std::function<void(int)> FPressed;
    TDisplayThread FThread;
};

} // namespace

std::unique_ptr<TKeyboardObserver> MakeX11KeyboardObserver()
{
    return std::make_unique<TX11KeyboardObserver>();
}

std::unique_ptr<THotKeys> MakeX11HotKeys()
{
    return std::make_unique<TX11HotKeys>();
}
