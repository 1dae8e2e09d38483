/*
 * Finds which of three screen readers is running and passes speech, braille and queries to it.
 * Load builds the drivers and Unload drops them; in between, the queries and output calls detect
 * the active reader afresh, so a reader started or closed meanwhile is noticed. Without an active
 * one they return false.
 */
#include "TolkSRD.h"

TTolkSRD::TTolkSRD(std::shared_ptr<TScreenReaderPlatform> APlatform)
    : FPlatform(std::move(APlatform))
{
}

TTolkSRD::~TTolkSRD()
{
    Unload();
}

void TTolkSRD::Load()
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
    // The order is the priority: detection takes the first active driver, so with both slot 0 and
    // slot 2 active, slot 0 speaks.
    List[0] =
        std::make_unique<TScreenReaderDriverJAWS>(QStringLiteral("JAWS"), true, true, FPlatform);
    List[1] =
        std::make_unique<TScreenReaderDriverNVDA>(QStringLiteral("NVDA"), true, true, FPlatform);
    List[2] = std::make_unique<TScreenReaderDriverOrca>(QStringLiteral("Orca"), FPlatform);
    CurrentSRD = nullptr;
    FIsLoaded = true;
}

void TTolkSRD::Unload()
{
    if (!FIsLoaded)
        return;
    // CurrentSRD only points into List, so it is cleared before the drivers it could point to are
    // destroyed.
    CurrentSRD = nullptr;
    for (auto& driver : List)
        driver.reset();
    // Given back only if Load made the first initialisation, and after the drivers are gone.
    if (FComInitialized) {
        FPlatform->CoUninitialize();
        FComInitialized = false;
    }
    FIsLoaded = false;
}

QString TTolkSRD::DetectScreenReader()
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
    // Asked a second time because the reader may have closed since the loop; the pointer is then
    // cleared again.
    if (CurrentSRD != nullptr && CurrentSRD->IsActive())
        return CurrentSRD->Name();
    CurrentSRD = nullptr;
    return {};
}

bool TTolkSRD::HasSpeech()
{
    // The order of the operands matters here and in the methods below: detection sets CurrentSRD,
    // and a name that is not empty means it is not null.
    return !DetectScreenReader().isEmpty() && CurrentSRD->HasSpeech();
}

bool TTolkSRD::HasBraille()
{
    return !DetectScreenReader().isEmpty() && CurrentSRD->HasBraille();
}

bool TTolkSRD::Output(const QString& AText, bool AInterrupt)
{
    return !AText.isEmpty() && !DetectScreenReader().isEmpty() &&
           CurrentSRD->Output(AText, AInterrupt);
}

bool TTolkSRD::ReadsFocusItself()
{
    return !DetectScreenReader().isEmpty() && CurrentSRD->ReadsFocusItself();
}

bool TTolkSRD::Speak(const QString& AText, bool AInterrupt)
{
    return !AText.isEmpty() && !DetectScreenReader().isEmpty() &&
           CurrentSRD->Speak(AText, AInterrupt);
}

bool TTolkSRD::Braille(const QString& AText)
{
    return !AText.isEmpty() && !DetectScreenReader().isEmpty() && CurrentSRD->Braille(AText);
}

bool TTolkSRD::IsSpeaking()
{
    return !DetectScreenReader().isEmpty() && CurrentSRD->IsSpeaking();
}

bool TTolkSRD::Silence()
{
    return !DetectScreenReader().isEmpty() && CurrentSRD->Silence();
}
