// Helper of the log and outbox tests. "loop DIR": saves two large versions of a log in turn
// until it is killed, printing the number of each save as it begins. "outbox DIR": keeps 40 or
// 41 messages in the outbox, adding one and removing the oldest in turn, until it is killed,
// printing the number of each turn. "limit DIR": saves a large version with the file
// size limited to 1 MB, so that the write fails half-way; exits 0 when the save reported the error.
// "journal DIR": a thread notes received messages into the journal, as the receipts' thread does,
// and prints the number of each one noted (its receipt would go now); the main thread files them
// and the writer saves the logs in the background, until it is killed. A second conversation's
// log cannot be written (a folder stands in its place), so its message stays in the journal and
// the journal is rewritten whole at every save.
#include "Clock.h"
#include "LogListe.h"
#include "Outbox.h"
#include "TextFiles.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include <csignal>
#include <sys/resource.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("outbox")) {
        TOutbox outbox(dir);
        outbox.Load();
        auto entry = [](quint32 ANr) {
            TOutboxEntry e;
            e.MsgID = QStringLiteral("%1").arg(ANr, 8, 16, QLatin1Char('0')).toUpper();
            e.UserName = QStringLiteral("bert");
            e.Name = QStringLiteral("Bert");
            e.PC = QStringLiteral("PCB");
            e.Text = QString(20000, QLatin1Char('x')) + QStringLiteral("\r\nENDE");
            e.Geschrieben = 46000;
            return e;
        };
        quint32 nr = 1;
        for (const TOutboxEntry& e : outbox.Entries())
            nr = qMax(nr, e.MsgID.toUInt(nullptr, 16) + 1);
        while (outbox.Count() > 40)
            outbox.Remove(outbox.Entries().first().MsgID, QStringLiteral("PCB"));
        while (outbox.Count() < 40)
            outbox.Add(entry(nr++));
        for (int round = 1;; ++round) {
            std::printf("%d\n", round);
            std::fflush(stdout);
            outbox.Add(entry(nr++));
            outbox.Remove(outbox.Entries().first().MsgID, QStringLiteral("PCB"));
        }
    }
    if (mode == QLatin1String("journal")) {
        TSystemClock clock;
        TLogListe logs(dir, clock, TLogWriter::TMode::InBackground);
        logs.LoadLogs();
        TUserListeRec bert;
        bert.UserName = QStringLiteral("bert");
        bert.Name = QStringLiteral("Bert");
        bert.PC = QStringLiteral("PC2");
        TUserListeRec cleo = bert;
        cleo.UserName = QStringLiteral("cleo");
        cleo.PC = QStringLiteral("PC3");
        QDir().mkpath(logs.LogFileName(cleo));
        logs.AddMessage(cleo, true, QStringLiteral("bleibt im Journal"), clock.Now(),
                        logs.NoteReceived(cleo, QStringLiteral("bleibt im Journal"), clock.Now()));
        std::mutex lock;
        struct TNoted {
            int N = 0;
            quint64 Nr = 0;
            TDateTime Zeit = 0;
        };
        std::deque<TNoted> noted;
        std::thread receipts([&] {
            for (int n = 1;; ++n) {
                // Noted and filed with one time, as the receipts' thread hands it on.
                const TDateTime zeit = clock.Now();
                const auto nr =
                    logs.NoteReceived(bert, QStringLiteral("Nachricht %1").arg(n), zeit);
                if (!nr)
                    continue;
                {
                    const std::lock_guard guard(lock);
                    noted.push_back({n, *nr, zeit});
                }
                std::printf("%d\n", n);
                std::fflush(stdout);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
        for (;;) {
            TNoted next;
            {
                const std::lock_guard guard(lock);
                if (!noted.empty()) {
                    next = noted.front();
                    noted.pop_front();
                }
            }
            if (next.N == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            logs.AddMessage(bert, true, QStringLiteral("Nachricht %1").arg(next.N), next.Zeit,
                            next.Nr);
        }
    }
    const QString file = dir + QStringLiteral("anna_PC1.log");
    TUserListeRec anna;
    anna.UserName = QStringLiteral("anna");
    anna.Name = QStringLiteral("Anna");
    anna.PC = QStringLiteral("PC1");
    if (mode == QLatin1String("limit")) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        anna.Text = QString(3 << 20, QLatin1Char('z')) + QStringLiteral("\rENDE");
        try {
            WriteTextFile(file, TLogListe::LogFileText(anna), TextFileType::Ansi);
        } catch (const ETextFile&) {
            return 0;
        }
        return 1;
    }
    QString versions[2];
    for (int i = 0; i < 2; ++i) {
        anna.Text = QString(20000000, QLatin1Char('a' + i)) + QStringLiteral("\rENDE");
        versions[i] = TLogListe::LogFileText(anna);
    }
    for (int round = 0;; ++round) {
        std::printf("%d\n", round);
        std::fflush(stdout);
        WriteTextFile(file, versions[round % 2], TextFileType::Ansi);
    }
}
