#pragma once

#include "VoiceEngine.h"

// The classic voices: eSpeak NG.
class TEspeakVoices : public TVoiceEngine {
    Q_OBJECT
public:
    explicit TEspeakVoices(QObject* AParent = nullptr);
    // For tests: the engine over another synthesizer.
    TEspeakVoices(std::unique_ptr<TVoiceBackend> ABackend, QObject* AParent);
};
