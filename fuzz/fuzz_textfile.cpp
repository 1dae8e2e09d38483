// Encoding detection and reading of any file content.
#include "FuzzFiles.h"
#include "TextFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const QString file = FuzzFolder() + QStringLiteral("sample.txt");
    WriteBytes(file,
               QByteArray(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize)));
    const int type = FileTextType(file);
    try {
        int code = 0;
        const QString text = ReadTextFile(file, code);
        if (code != type)
            __builtin_trap();
        // What was read can always be written back in the same encoding.
        WriteTextFile(file, text, code);
    } catch (const ETextFile&) {
    }
    return 0;
}
