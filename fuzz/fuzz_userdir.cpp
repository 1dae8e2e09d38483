// Loading the user directory from any file content.
#include "FuzzFiles.h"
#include "PCListe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const QString file = FuzzFolder() + QStringLiteral("User.txt");
    WriteBytes(file,
               QByteArray(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize)));
    TPCListe liste(file);
    // Each PC the loaded list returns is looked up again; no result is compared, so an input fails
    // only by crashing or tripping a sanitizer.
    for (const TPCUserAbteilungListeRec& row : liste.GetPCUserAbteilungListe())
        liste.GetAbteilungText(row.PC);
    return 0;
}
