#pragma once

#include "SapiBasics.h"

// The classic voices: eSpeak NG.
class TSapi5_1 : public TSapiBase {
    Q_OBJECT
public:
    explicit TSapi5_1(QObject* AParent = nullptr);
    // For tests: the engine over another synthesizer.
    TSapi5_1(std::unique_ptr<TVoiceBackend> ABackend, QObject* AParent);
};
