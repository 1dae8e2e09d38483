#pragma once

#include "ScreenReaderDriver.h"

#include <array>
#include <memory>

// The screen-reader dispatcher: finds out at every call which screen reader runs (JAWS, then
// NVDA, then Orca) and forwards the call to it. Nothing is cached between calls.
class TScreenReaders {
public:
    explicit TScreenReaders(std::shared_ptr<TScreenReaderPlatform> APlatform);
    ~TScreenReaders();

    // Creates the drivers once; a second Load creates nothing.
    void Load();
    void Unload();
    bool IsLoaded() const { return FIsLoaded; }

    // The name of the running screen reader, or the empty text.
    QString DetectScreenReader();
    bool HasSpeech();
    bool HasBraille();
    bool Output(const QString& AText, bool AInterrupt);
    // The running screen reader names the focused control itself (Orca); false when none runs.
    bool ReadsFocusItself();
    bool Speak(const QString& AText, bool AInterrupt);
    bool Braille(const QString& AText);
    bool IsSpeaking();
    bool Silence();
    bool Stop() { return Silence(); }

private:
    std::shared_ptr<TScreenReaderPlatform> FPlatform;
    bool FIsLoaded = false;
    bool FComInitialized = false;
    std::array<std::unique_ptr<TScreenReaderDriver>, 3> List;
    TScreenReaderDriver* CurrentSRD = nullptr;
};
