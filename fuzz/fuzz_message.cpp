// A received message datagram filed into the logs as the program files it: decoded, written to
// the journal, filed into the inbox, and read back by the next start. A message that names its
// sender in full comes back as that sender's one unread conversation, headed by the message.
#include "Clock.h"
#include "FuzzFiles.h"
#include "LogListe.h"
#include "Protocol.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const QByteArray data(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize));
    const auto text = Protocol::DecodeDatagram(data);
    if (!text)
        return 0;
    const Protocol::TMessage message = Protocol::ParseMessage(*text);
    const QString folder = FuzzFolder();
    static TSystemClock clock;
    TUserListeRec sender;
    sender.UserName = message.UserName;
    sender.Name = message.Name;
    sender.PC = message.PC;
    {
        TLogListe logs(folder, clock);
        logs.LoadLogs();
        logs.NoteReceived(sender, message.Text, clock.Now());
        logs.AddMessage(sender, true, message.Text, clock.Now());
    }
    TLogListe logs(folder, clock);
    logs.LoadLogs();
    // Every file lies in the folder: the inbox, the journal and at most one log.
    const QStringList files =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (files.size() > 3)
        std::abort();
    if (sender.UserName.isEmpty() || sender.Name.isEmpty() || sender.PC.isEmpty())
        return 0;
    if (logs.Count(TLogListe::Eingang) != 1 || logs.Count(TLogListe::Verlauf) != 0)
        std::abort();
    const TUserListeRec loaded = logs.Get(TLogListe::Eingang, 0);
    if (loaded.UserName != sender.UserName || loaded.Name != sender.Name ||
        loaded.PC != sender.PC ||
        !loaded.Text.startsWith(QStringLiteral("Nachricht von ") + sender.Name +
                                QStringLiteral(" (")))
        std::abort();
    return 0;
}
