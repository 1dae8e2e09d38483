#pragma once

#include "KeyboardPlatform.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <stdexcept>

// One call of a hook: code, the two message parameters and the result the procedure returns.
struct THookMsg {
    int Code = 0;
    quintptr WParam = 0;
    quintptr LParam = 0;
    qintptr Result = 0;
};

// The keyboard record a low-level keyboard call points to.
struct TKeyboardRecord {
    quint32 VirtualKey = 0;
    quint32 Time = 0; // when the key was pressed, in milliseconds
};

// What a keyboard call reports (WParam): a key pressed, alone or with Alt.
constexpr quintptr KeyDownMessage = 0x0100;
constexpr quintptr SystemKeyDownMessage = 0x0104;

class TCustomHook;
using THookNotify = std::function<void(TCustomHook& AHook, THookMsg& AMsg)>;

// A hook on the session's input. Activating installs it (an error when that fails);
// deactivating removes it. Every call runs PreExecute, the next hook, PostExecute and
// ExecuteDone; a handler that sets a non-zero result would swallow the input.
class TCustomHook {
public:
    TCustomHook();
    virtual ~TCustomHook();

    bool Active() const { return FActive; }
    // Raises std::runtime_error ("<class> CREATION FAILED!") when the hook cannot be installed.
    void SetActive(bool AValue);
    THookNotify OnPreExecute;
    THookNotify OnPostExecute;

    // The hook procedure: one call from the system.
    qintptr HookProc(THookMsg AMsg);

protected:
    virtual void PreExecute(THookMsg& AMsg, bool& AHandled);
    virtual void PostExecute(THookMsg& AMsg);
    virtual void ExecuteDone() {}
    // Installs the hook; false on failure.
    virtual bool AllocateHook() = 0;
    virtual void ReleaseHook() = 0;
    virtual QString ClassName() const = 0;

private:
    bool FActive = false;
};

class THook : public TCustomHook {};

// The low-level keyboard hook: observes every key press of the session through the keyboard
// observer; the input itself is never held back.
class TLowLevelKeyboardHook : public THook {
public:
    explicit TLowLevelKeyboardHook(std::unique_ptr<TKeyboardObserver> AObserver);
    ~TLowLevelKeyboardHook() override;
    // The keyboard record of the current call; nothing outside a call.
    const TKeyboardRecord* HookStruct() const { return FHookStruct; }

protected:
    void PreExecute(THookMsg& AMsg, bool& AHandled) override;
    void PostExecute(THookMsg& AMsg) override;
    void ExecuteDone() override { FHookStruct = nullptr; }
    bool AllocateHook() override;
    void ReleaseHook() override;
    QString ClassName() const override { return QStringLiteral("TLowLevelKeyboardHook"); }

private:
    std::unique_ptr<TKeyboardObserver> FObserver;
    const TKeyboardRecord* FHookStruct = nullptr;
};

// Ctrl pressed twice: a second press more than 50 and less than 500 ms after the first.
class TDoubleCtrl {
public:
    // One key press at tick ANow; true when it completes a double Ctrl.
    bool KeyDown(quint32 AVirtualKey, quint32 ANow);
    void Reset()
    {
        StrgCount = 0;
        StrgTime = 0;
    }
    int StrgCount = 0;
    quint32 StrgTime = 0;
};
