/*
 * Binds both voice engines to a synthesizer backend, built here by default or handed over by the
 * caller, and moves its ownership into the shared base.
 */
#include "Sapi5_1.h"
#include "Sapi5_4.h"

TSapi5_1::TSapi5_1(QObject* AParent)
    : TSapiBase(MakeEspeakBackend(), AParent)
{
}

TSapi5_1::TSapi5_1(std::unique_ptr<TVoiceBackend> ABackend, QObject* AParent)
    : TSapiBase(std::move(ABackend), AParent)
{
}

TSapi5_4::TSapi5_4(QObject* AParent)
    : TSapiBase(MakeSpeechDispatcherBackend(), AParent)
{
}

TSapi5_4::TSapi5_4(std::unique_ptr<TVoiceBackend> ABackend, QObject* AParent)
    : TSapiBase(std::move(ABackend), AParent)
{
}
