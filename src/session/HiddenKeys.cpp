/*
 * Arms global hot keys and a keyboard hook while the window is hidden and releases them when it
 * returns. SetHidden stores the state that the callbacks and most arming paths consult; Suspend
 * releases without changing it, so that Rearm knows whether to arm again. Key presses come through
 * the hook's OnPreExecute to FDoubleCtrl, and a double Ctrl goes out as a queued signal.
 */
#include "HiddenKeys.h"

THiddenKeys::THiddenKeys(std::unique_ptr<TKeyboardObserver> AObserver,
                         std::function<std::unique_ptr<THotKeys>()> AMakeHotKeys, QObject* AParent)
    : QObject(AParent)
    , FKeyHook(std::make_unique<TLowLevelKeyboardHook>(std::move(AObserver)))
    , FMakeHotKeys(std::move(AMakeHotKeys))
{
    FKeyHook->OnPreExecute = [this](TCustomHook& AHook, THookMsg& AMsg) {
        KeyHookPreExecute(AHook, AMsg);
    };
}

THiddenKeys::~THiddenKeys()
{
    Teardown();
}

void THiddenKeys::SetHidden(bool AHiddenS)
{
    FHiddenS = AHiddenS;
    if (AHiddenS)
        HotKeysEinrichten();
    else
        HotKeysEntfernen();
    KeyHookEinrichten();
}

void THiddenKeys::SetSecondKeys(TSecondKeys AKeys)
{
    if (AKeys == FSecondKeys)
        return;
    FSecondKeys = AKeys;
    if (FHiddenS)
        HotKeysEinrichten();
}

void THiddenKeys::HotKeysEinrichten()
{
    HotKeysEntfernen();
    FHotKeys = FMakeHotKeys ? FMakeHotKeys() : nullptr;
    // A failed registration drops the object again. The check inside keeps a late key from being
    // reported once the window is back.
    if (FHotKeys && !FHotKeys->Register(FSecondKeys, [this](int AId) {
            if (FHiddenS)
                Q_EMIT HotKey(AId);
        }))
        FHotKeys.reset();
}

void THiddenKeys::HotKeysEntfernen()
{
    if (FHotKeys) {
        FHotKeys->Unregister();
        FHotKeys.reset();
    }
}

void THiddenKeys::KeyHookEinrichten()
{
    FDoubleCtrl.Reset();
    try {
        // Switched off first, as SetActive(true) does nothing on a hook that is already active.
        FKeyHook->SetActive(false);
        if (FHiddenS)
            FKeyHook->SetActive(true);
    } catch (...) {
        // Without the hook the window works without the double Ctrl.
    }
}

void THiddenKeys::EnsureKeyHook()
{
    if (FHiddenS && !FKeyHook->Active())
        KeyHookEinrichten();
}

void THiddenKeys::Suspend()
{
    if (!FHiddenS)
        return;
    HotKeysEntfernen();
    try {
        FKeyHook->SetActive(false);
    } catch (...) {
    }
}

void THiddenKeys::Rearm()
{
    if (!FHiddenS)
        return;
    HotKeysEinrichten();
    KeyHookEinrichten();
}

void THiddenKeys::Teardown()
{
    // Cleared first, so that a later Rearm or EnsureKeyHook arms nothing.
    FHiddenS = false;
    HotKeysEntfernen();
    try {
        FKeyHook->SetActive(false);
    } catch (...) {
    }
}

void THiddenKeys::KeyHookPreExecute(TCustomHook& AHook, THookMsg& AMsg)
{
    if (!FHiddenS || AMsg.Code != 0)
        return;
    if (AMsg.WParam != KeyDownMessage && AMsg.WParam != SystemKeyDownMessage)
        return;
    // The cast holds because this handler is set on FKeyHook alone.
    const auto* record = static_cast<TLowLevelKeyboardHook&>(AHook).HookStruct();
    if (record == nullptr)
        return;
    // The stop runs once the hook call has returned, like a posted message.
    if (FDoubleCtrl.KeyDown(record->VirtualKey, record->Time))
        QMetaObject::invokeMethod(this, &THiddenKeys::DoubleCtrl, Qt::QueuedConnection);
}
