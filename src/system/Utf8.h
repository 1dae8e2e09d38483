#pragma once

#include <QByteArray>
#include <QtGlobal>

// Strict UTF-8 validation, fed in pieces: no over-long forms, no surrogates, nothing above
// U+10FFFF, and no sequence left open at the end.
class TUtf8Validator {
public:
    // False as soon as the bytes so far cannot be UTF-8.
    bool Feed(const char* AData, qsizetype ASize);
    bool Feed(const QByteArray& AData) { return Feed(AData.constData(), AData.size()); }
    // True when everything fed was valid and no sequence is open.
    bool Finish() const { return FValid && FPending == 0; }
    // At least one multi-byte sequence was seen.
    bool MultiByteSeen() const { return FMultiByte; }

private:
    bool FValid = true;
    bool FMultiByte = false;
    int FPending = 0;
    quint32 FValue = 0;
    quint32 FMinimum = 0;
};

bool IsValidUtf8(const QByteArray& ABytes);
