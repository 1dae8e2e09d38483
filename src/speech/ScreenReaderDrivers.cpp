/*
 * Drives three screen readers behind one interface, with the platform object doing the system
 * work. JAWS is reached through an automation object that comes and goes with its window, NVDA
 * through functions loaded from its client library, and Orca through accessible notifications.
 * IsActive is more than a query for JAWS: it drops or renews the connection that Speak, Braille
 * and Silence depend on, so it should run before them. A call that lacks its controller, or is
 * given empty text to speak or braille, returns false.
 */
#include "ScreenReaderDriver.h"

TScreenReaderDriverJAWS::TScreenReaderDriverJAWS(const QString& AName, bool ASpeech, bool ABraille,
                                                 std::shared_ptr<TScreenReaderPlatform> APlatform)
    : TScreenReaderDriver(AName, ASpeech, ABraille)
    , FPlatform(std::move(APlatform))
{
    Connect();
}

TScreenReaderDriverJAWS::~TScreenReaderDriverJAWS()
{
    Disconnect();
}

void TScreenReaderDriverJAWS::Connect()
{
    if (!FComInitialized) {
        // A repeated initialisation counts as well as a first one, because COM wants one
        // CoUninitialize for each successful call. Other results leave the flag false, so
        // Disconnect gives nothing back.
        const auto result = FPlatform->CoInitialize(true);
        FComInitialized = result == TScreenReaderPlatform::TComResult::Ok ||
                          result == TScreenReaderPlatform::TComResult::AlreadyInitialized;
    }
    if (!Controller)
        Controller = FPlatform->CreateJawsApi();
}

void TScreenReaderDriverJAWS::Disconnect()
{
    // The automation object is released first, while the component model it belongs to is still
    // initialised on this thread's account.
    Controller.reset();
    if (FComInitialized) {
        FPlatform->CoUninitialize();
        FComInitialized = false;
    }
}

bool TScreenReaderDriverJAWS::IsActive()
{
    // Without the window the connection is dropped, so a JAWS started later gets a new controller
    // through Connect instead of one bound to the process that ended.
    if (!FPlatform->WindowExists(QStringLiteral("JFWUI2"), QString())) {
        Disconnect();
        return false;
    }
    if (!Controller)
        Connect();
    return Controller != nullptr;
}

bool TScreenReaderDriverJAWS::Speak(const QString& AText, bool AInterrupt)
{
    if (AText.isEmpty() || !Controller)
        return false;
    bool success = false;
    // Two things must hold: the call itself went through, and JAWS reported success in the out
    // parameter.
    return Controller->SayString(AText, AInterrupt, success) && success;
}

bool TScreenReaderDriverJAWS::Braille(const QString& AText)
{
    if (AText.isEmpty() || !Controller)
        return false;
    QString text = AText;
    // The text becomes a quoted argument of a script call, where a double quote would end it
    // early: say "hi" is sent as BrailleString("say 'hi'").
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    bool success = false;
    return Controller->RunFunction(QStringLiteral("BrailleString(\"%1\")").arg(text), success) &&
           success;
}

bool TScreenReaderDriverJAWS::Silence()
{
    return Controller && Controller->StopSpeech();
}

TScreenReaderDriverNVDA::TScreenReaderDriverNVDA(const QString& AName, bool ASpeech, bool ABraille,
                                                 std::shared_ptr<TScreenReaderPlatform> APlatform)
    : TScreenReaderDriver(AName, ASpeech, ABraille)
    , FPlatform(std::move(APlatform))
    , Controller(FPlatform->LoadNvdaController(QStringLiteral("nvdaControllerClient32.dll")))
{
}

bool TScreenReaderDriverNVDA::IsActive()
{
    // Each library function is tested before use, since the controller can exist with a function
    // unset.
    if (!Controller || !Controller->TestIfRunning)
        return false;
    // The window first: the library is asked only when NVDA's window exists.
    if (!FPlatform->WindowExists(QStringLiteral("wxWindowClassNR"), QStringLiteral("NVDA")))
        return false;
    return Controller->TestIfRunning() == 0;
}

bool TScreenReaderDriverNVDA::Speak(const QString& AText, bool AInterrupt)
{
    // Interrupting means cancelling first, and a failed cancel gives up before anything is spoken.
    // Empty text with AInterrupt set therefore still silences NVDA, yet returns false.
    if (AInterrupt && !Silence())
        return false;
    if (AText.isEmpty() || !Controller || !Controller->SpeakText)
        return false;
    return Controller->SpeakText(AText) == 0;
}

bool TScreenReaderDriverNVDA::Braille(const QString& AText)
{
    if (AText.isEmpty() || !Controller || !Controller->BrailleMessage)
        return false;
    return Controller->BrailleMessage(AText) == 0;
}

bool TScreenReaderDriverNVDA::Silence()
{
    return Controller && Controller->CancelSpeech && Controller->CancelSpeech() == 0;
}

TScreenReaderDriverOrca::TScreenReaderDriverOrca(const QString& AName,
                                                 std::shared_ptr<TScreenReaderPlatform> APlatform)
    : TScreenReaderDriver(AName, true, true)
    , FPlatform(std::move(APlatform))
{
}

bool TScreenReaderDriverOrca::IsActive()
{
    return FPlatform->ProcessRunning(QStringLiteral("orca"));
}

bool TScreenReaderDriverOrca::Speak(const QString& AText, bool AInterrupt)
{
    return !AText.isEmpty() && FPlatform->Announce(AText, AInterrupt);
}

bool TScreenReaderDriverOrca::Braille(const QString& AText)
{
    // This is the same announcement as in Speak but without a request to interrupt, so it does not
    // ask for running speech to be cut off.
    return !AText.isEmpty() && FPlatform->Announce(AText, false);
}

bool TScreenReaderDriverOrca::Silence()
{
    return false; // Orca takes no stop request from programs; its own key silences it
}
