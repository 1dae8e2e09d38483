#pragma once

#include "Hooks.h"
#include "KeyboardPlatform.h"

#include <QObject>
#include <functional>
#include <memory>

// The keys that work while the window is hidden in the tray: the four global keys and the
// double Ctrl that stops speech, both armed only while hidden.
class THiddenKeys : public QObject {
    Q_OBJECT
public:
    // AObserver watches the session's keys; AMakeHotKeys grabs the global keys afresh each time
    // they are armed (it may give nothing).
    THiddenKeys(std::unique_ptr<TKeyboardObserver> AObserver,
                std::function<std::unique_ptr<THotKeys>()> AMakeHotKeys,
                QObject* AParent = nullptr);
    ~THiddenKeys() override;

    // The window went into the tray (true) or came back (false): the keys follow.
    void SetHidden(bool AHiddenS);
    bool Hidden() const { return FHiddenS; }
    // Which keys stand second to Ctrl+Alt+PageDown and PageUp; grabbed anew while hidden.
    void SetSecondKeys(TSecondKeys AKeys);
    TSecondKeys SecondKeys() const { return FSecondKeys; }
    // Grabs the global keys anew; they are given up first.
    void HotKeysEinrichten();
    void HotKeysEntfernen();
    // Installs the hook anew while hidden, removes it otherwise.
    void KeyHookEinrichten();
    // Installs the hook while hidden where none runs yet; a running one is left running, as
    // starting it again would lose the keys pressed meanwhile.
    void EnsureKeyHook();
    bool KeyHookActive() const { return FKeyHook->Active(); }
    // Suspend gives up keys and hook; resume and unlocking the desktop arm them again while
    // hidden (a locked screen or a sleep may have taken the grabs).
    void Suspend();
    void Rearm();
    // Leaving: nothing stays grabbed.
    void Teardown();

Q_SIGNALS:
    // Ctrl pressed twice while hidden; delivered after the key's call has returned.
    void DoubleCtrl();
    // A global key while hidden: 1 Ctrl+Alt+PageDown, 2 Ctrl+Alt+Home (or F1), 3 Ctrl+Alt+PageUp,
    // 4 Ctrl+Alt+End (or F2).
    void HotKey(int AId);

private:
    void KeyHookPreExecute(TCustomHook& AHook, THookMsg& AMsg);

    std::unique_ptr<TLowLevelKeyboardHook> FKeyHook;
    std::function<std::unique_ptr<THotKeys>()> FMakeHotKeys;
    std::unique_ptr<THotKeys> FHotKeys;
    TDoubleCtrl FDoubleCtrl;
    bool FHiddenS = false;
    TSecondKeys FSecondKeys = TSecondKeys::HomeEnd;
};
