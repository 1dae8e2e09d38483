/*
 * Puts TVoiceEngine over Speech Dispatcher, with a backend of its own making or one handed in.
 */
#pragma once

#include "VoiceEngine.h"

// The newer voices: Speech Dispatcher.
class TSpeechDispatcherVoices : public TVoiceEngine {
    Q_OBJECT
public:
    explicit TSpeechDispatcherVoices(QObject* AParent = nullptr);
    TSpeechDispatcherVoices(std::unique_ptr<TVoiceBackend> ABackend, QObject* AParent);
};
