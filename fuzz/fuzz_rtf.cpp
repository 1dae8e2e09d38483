// The RTF reader on any input, and the writer on what it read.
#include "RtfRef.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const QString text = RtfToPlainText(
        QByteArray(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize)));
    RtfToPlainText(PlainTextToRtf(text));
    return 0;
}
