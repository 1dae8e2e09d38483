#pragma once

#include "VoiceBackend.h"

// Samples eSpeak NG has produced in this process so far.
qint64 EspeakSamplesSynthesized();
