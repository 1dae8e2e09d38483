/*
 * Checks UTF-8 byte by byte and keeps the open sequence between calls, so a character may be split
 * over two calls of Feed; one bad byte makes the result false for good.
 */
#include "Utf8.h"

bool TUtf8Validator::Feed(const char* AData, qsizetype ASize)
{
    for (qsizetype i = 0; i < ASize && FValid; ++i) {
        const auto b = static_cast<quint8>(AData[i]);
        if (FPending == 0) {
            if (b < 0x80)
                continue;
            FMultiByte = true;
            if (b >= 0xC2 && b <= 0xDF) {
                FPending = 1;
                FMinimum = 0x80;
                FValue = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                FPending = 2;
                FMinimum = 0x800;
                FValue = b & 0x0F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                FPending = 3;
                FMinimum = 0x10000;
                FValue = b & 0x07;
            } else {
                FValid = false;
            }
            continue;
        }
        if (b < 0x80 || b > 0xBF) {
            FValid = false;
            continue;
        }
        // E2 82 AC grows from 0x2 over 0x82 to 0x20AC, which is above the minimum 0x800. E0 80 80
        // ends at 0, below that minimum, and is refused as over-long.
        FValue = (FValue << 6) | (b & 0x3F);
        if (--FPending == 0 &&
            (FValue < FMinimum || (FValue >= 0xD800 && FValue <= 0xDFFF) || FValue >= 0x110000))
            FValid = false;
    }
    return FValid;
}

bool IsValidUtf8(const QByteArray& ABytes)
{
    TUtf8Validator validator;
    validator.Feed(ABytes);
    return validator.Finish();
}
