#pragma once

#include "SapiBasics.h"

// The newer voices: Speech Dispatcher.
class TSapi5_4 : public TSapiBase {
    Q_OBJECT
public:
    explicit TSapi5_4(QObject* AParent = nullptr);
    TSapi5_4(std::unique_ptr<TVoiceBackend> ABackend, QObject* AParent);
};
