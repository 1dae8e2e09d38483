/*
 * Turns key presses reported by a keyboard observer into hook calls and recognises a quick double
 * Ctrl. SetActive starts or stops the observer through AllocateHook and ReleaseHook; each reported
 * press then runs HookProc, which calls the handlers in turn. The key record is reachable through
 * HookStruct just for the length of that call.
 */
#include "Hooks.h"

TCustomHook::TCustomHook() = default;

TCustomHook::~TCustomHook() = default;

void TCustomHook::SetActive(bool AValue)
{
    if (AValue == FActive)
        return;
    if (!AValue) {
        ReleaseHook();
        FActive = false;
        return;
    }
    if (!AllocateHook()) {
        FActive = false;
        throw std::runtime_error((ClassName() + QStringLiteral(" CREATION FAILED!")).toStdString());
    }
    FActive = true;
}

void TCustomHook::PreExecute(THookMsg& AMsg, bool& AHandled)
{
    if (OnPreExecute)
        OnPreExecute(*this, AMsg);
    AHandled = AMsg.Result != 0;
}

void TCustomHook::PostExecute(THookMsg& AMsg)
{
    if (OnPostExecute)
        OnPostExecute(*this, AMsg);
}

qintptr TCustomHook::HookProc(THookMsg AMsg)
{
    AMsg.Result = 0;
    // The input has already reached its window: an observer cannot hold it back, so passing
    // the call on is the result 0.
    if (AMsg.Code >= 0) {
        bool handled = false;
        try {
            PreExecute(AMsg, handled);
        } catch (...) {
            handled = false;
        }
        if (!handled) {
            try {
                PostExecute(AMsg);
            } catch (...) {
            }
        }
    }
    try {
        // Runs even when a handler threw or PostExecute was skipped, so that the record pointer
        // does not outlast the call.
        ExecuteDone();
    } catch (...) {
    }
    return AMsg.Result;
}

TLowLevelKeyboardHook::TLowLevelKeyboardHook(std::unique_ptr<TKeyboardObserver> AObserver)
    : FObserver(std::move(AObserver))
{
}

TLowLevelKeyboardHook::~TLowLevelKeyboardHook()
{
    // Done here because the base destructor could no longer reach this class's ReleaseHook.
    SetActive(false);
}

void TLowLevelKeyboardHook::PreExecute(THookMsg& AMsg, bool& AHandled)
{
    FHookStruct = reinterpret_cast<const TKeyboardRecord*>(AMsg.LParam);
    THook::PreExecute(AMsg, AHandled);
}

void TLowLevelKeyboardHook::PostExecute(THookMsg& AMsg)
{
    THook::PostExecute(AMsg);
    FHookStruct = nullptr;
}

bool TLowLevelKeyboardHook::AllocateHook()
{
    return FObserver && FObserver->Start([this](quint32 AKey, quint32 ATime) {
        TKeyboardRecord record;
        record.VirtualKey = AKey;
        record.Time = ATime;
        THookMsg msg;
        msg.Code = 0;
        msg.WParam = KeyDownMessage;
        msg.LParam = reinterpret_cast<quintptr>(&record);
        HookProc(msg);
    });
}

void TLowLevelKeyboardHook::ReleaseHook()
{
    if (FObserver)
        FObserver->Stop();
}

bool TDoubleCtrl::KeyDown(quint32 AVirtualKey, quint32 ANow)
{
    if (AVirtualKey != VirtualKey::LControl && AVirtualKey != VirtualKey::RControl) {
        Reset();
        return false;
    }
    // Unsigned subtraction survives the wrap of the tick: from 4294967200 to 104 it gives 200.
    const quint32 elapsed = ANow - StrgTime;
    // Ctrl at 1000 and 1200 is a double; at 1000 and 1030 the second press starts a new wait. The
    // count keeps a lone press at tick 200 from pairing with the reset time 0.
    if (StrgCount != 0 && elapsed > 50 && elapsed < 500) {
        Reset();
        return true;
    }
    StrgCount = 1;
    StrgTime = ANow;
    return false;
}
