/*
 * Constructs the two engines, which differ only in the backend they pass to TVoiceEngine. The
 * short constructors make the platform's own backend; the others take ownership of the one given.
 */
#include "EspeakVoices.h"
#include "SpeechDispatcherVoices.h"

TEspeakVoices::TEspeakVoices(QObject* AParent)
    : TVoiceEngine(MakeEspeakBackend(), AParent)
{
}

TEspeakVoices::TEspeakVoices(std::unique_ptr<TVoiceBackend> ABackend, QObject* AParent)
    : TVoiceEngine(std::move(ABackend), AParent)
{
}

TSpeechDispatcherVoices::TSpeechDispatcherVoices(QObject* AParent)
    : TVoiceEngine(MakeSpeechDispatcherBackend(), AParent)
{
}

TSpeechDispatcherVoices::TSpeechDispatcherVoices(std::unique_ptr<TVoiceBackend> ABackend,
                                                 QObject* AParent)
    : TVoiceEngine(std::move(ABackend), AParent)
{
}
