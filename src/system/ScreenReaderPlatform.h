#pragma once

#include <QString>
#include <functional>
#include <memory>

// What the screen-reader drivers need of the system. On this platform JAWS and NVDA do not
// exist: the Linux layer finds neither their windows, nor the JAWS automation object, nor the
// NVDA controller library. Orca is found as a running process of the same user. Tests replace
// the layer with fakes.

// The JAWS automation object.
class TJawsApi {
public:
    virtual ~TJawsApi() = default;
    // Each returns whether the call worked; ASuccess is what JAWS reported.
    virtual bool SayString(const QString& AText, bool AFlush, bool& ASuccess) = 0;
    virtual bool StopSpeech() = 0;
    virtual bool RunFunction(const QString& AFunctionCall, bool& ASuccess) = 0;
};

// The NVDA controller client's entry points; a missing one is empty. Each returns an error
// code, 0 meaning success (for TestIfRunning: running).
struct TNvdaController {
    std::function<int(const QString&)> SpeakText;
    std::function<int(const QString&)> BrailleMessage;
    std::function<int()> CancelSpeech;
    std::function<int()> TestIfRunning;
};

class TScreenReaderPlatform {
public:
    enum class TComResult { Ok, AlreadyInitialized, ChangedMode, Failed };

    virtual ~TScreenReaderPlatform() = default;
    // Whether a top-level window of AClass exists (with ATitle, unless it is empty).
    virtual bool WindowExists(const QString& AClass, const QString& ATitle) = 0;
    // The per-thread initialisation of the component model, with its reference count:
    // AApartment chooses the apartment-threaded model, else the multithreaded one.
    virtual TComResult CoInitialize(bool AApartment) = 0;
    virtual void CoUninitialize() = 0;
    // The reference counting of CoInitialize over a thread's count and model.
    static TComResult CountInitialize(int& ACount, bool& AApartment, bool ARequested)
    {
        if (ACount == 0) {
            AApartment = ARequested;
            ACount = 1;
            return TComResult::Ok;
        }
        if (AApartment != ARequested)
            return TComResult::ChangedMode;
        ++ACount;
        return TComResult::AlreadyInitialized;
    }
    // The JAWS automation object, or nothing when it cannot be created.
    virtual std::unique_ptr<TJawsApi> CreateJawsApi() = 0;
    // The NVDA controller library loaded by its name, or nothing when it is missing.
    virtual std::unique_ptr<TNvdaController> LoadNvdaController(const QString& ALibrary) = 0;
    // Whether a process of this name runs for the same user.
    virtual bool ProcessRunning(const QString& AName) = 0;
    // Presents AText to the platform's screen reader (Orca): an accessible notification.
    virtual bool Announce(const QString& AText, bool AInterrupt) = 0;
};
