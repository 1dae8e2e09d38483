/*
 * Picks the running screen reader and passes each request to its driver. Load must come first, as
 * detection gives the empty text until the drivers exist. Each forwarding method calls
 * DetectScreenReader, which leaves its choice in CurrentSRD, and only then uses that pointer.
 * Requests are thus refused with false when no reader runs.
 */
#include "ScreenReaders.h"

TScreenReaders::TScreenReaders(std::shared_ptr<TScreenReaderPlatform> APlatform)
    : FPlatform(std::move(APlatform))
{
}

TScreenReaders::~TScreenReaders()
{
    Unload();
}

void TScreenReaders::Load()
{
    // The component model in the multithreaded mode: a repeated initialisation is given back at
    // once, the first one when unloading, and a thread in another mode is left as it is.
    if (!FIsLoaded) {
        switch (FPlatform->CoInitialize(false)) {
        case TScreenReaderPlatform::TComResult::Ok:
            FComInitialized = true;
            break;
        case TScreenReaderPlatform::TComResult::AlreadyInitialized:
            FPlatform->CoUninitialize();
            break;
        default:
            break;
        }
    }
    if (FIsLoaded)
        return;
    // The position in List is the priority: detection stops at the first active driver, so JAWS
    // wins when NVDA runs too.
    List[0] =
        std::make_unique<TScreenReaderDriverJAWS>(QStringLiteral("JAWS"), true, true, FPlatform);
    List[1] =
        std::make_unique<TScreenReaderDriverNVDA>(QStringLiteral("NVDA"), true, true, FPlatform);
    List[2] = std::make_unique<TScreenReaderDriverOrca>(QStringLiteral("Orca"), FPlatform);
    CurrentSRD = nullptr;
    FIsLoaded = true;
}

void TScreenReaders::Unload()
{
    if (!FIsLoaded)
        return;
    // CurrentSRD points into List without owning, so it is cleared before the drivers are
    // destroyed.
    CurrentSRD = nullptr;
    for (auto& driver : List)
        driver.reset();
    // This comes after the drivers are gone, because the JAWS driver releases its automation
    // object and its own initialisation in its destructor.
    if (FComInitialized) {
        FPlatform->CoUninitialize();
        FComInitialized = false;
    }
    FIsLoaded = false;
}

QString TScreenReaders::DetectScreenReader()
{
    if (!FIsLoaded)
        return {};
    CurrentSRD = nullptr;
    for (auto& driver : List) {
        if (driver && driver->IsActive()) {
            CurrentSRD = driver.get();
            break;
        }
    }
    // The second check catches a reader that closed right after the loop found it; it is then
    // reported as none.
    if (CurrentSRD != nullptr && CurrentSRD->IsActive())
        return CurrentSRD->Name();
    CurrentSRD = nullptr;
    return {};
}

bool TScreenReaders::HasSpeech()
{
    // The order matters: a name that is not empty guarantees that CurrentSRD was just set, which
    // makes the dereference on the right valid. The methods below rely on the same rule.
    return !DetectScreenReader().isEmpty() && CurrentSRD->HasSpeech();
}

bool TScreenReaders::HasBraille()
{
    return !DetectScreenReader().isEmpty() && CurrentSRD->HasBraille();
}

bool TScreenReaders::Output(const QString& AText, bool AInterrupt)
{
    // Empty text is turned down before detection, so it costs no search for windows or processes.
    return !AText.isEmpty() && !DetectScreenReader().isEmpty() &&
           CurrentSRD->Output(AText, AInterrupt);
}

bool TScreenReaders::ReadsFocusItself()
{
    return !DetectScreenReader().isEmpty() && CurrentSRD->ReadsFocusItself();
}

bool TScreenReaders::Speak(const QString& AText, bool AInterrupt)
{
    return !AText.isEmpty() && !DetectScreenReader().isEmpty() &&
           CurrentSRD->Speak(AText, AInterrupt);
}

bool TScreenReaders::Braille(const QString& AText)
{
    return !AText.isEmpty() && !DetectScreenReader().isEmpty() && CurrentSRD->Braille(AText);
}

bool TScreenReaders::IsSpeaking()
{
    return !DetectScreenReader().isEmpty() && CurrentSRD->IsSpeaking();
}

bool TScreenReaders::Silence()
{
    return !DetectScreenReader().isEmpty() && CurrentSRD->Silence();
}
