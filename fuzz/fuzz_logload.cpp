// Loading the log folder: the input is split at the first NUL into the inbox file and one log.
#include "Clock.h"
#include "FuzzFiles.h"
#include "LogListe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const QByteArray data(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize));
    const qsizetype split = data.indexOf('\0');
    const QString folder = FuzzFolder();
    WriteBytes(folder + QStringLiteral("Eingang.txt"),
               split >= 0 ? data.left(split) : QByteArray("anna_PC1\r\n"));
    WriteBytes(folder + QStringLiteral("anna_PC1.log"), split >= 0 ? data.mid(split + 1) : data);
    static TSystemClock clock;
    TLogListe logs(folder, clock);
    logs.LoadLogs();
    // Whatever was loaded can be saved and loaded again.
    for (const TLogListe::TListNr nr : {TLogListe::Eingang, TLogListe::Verlauf})
        for (int i = 0; i < logs.Count(nr); ++i)
            logs.SaveLogUser(logs.Get(nr, i));
    logs.LoadLogs();
    return 0;
}
