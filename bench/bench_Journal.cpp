// What writing a received message down costs before its receipt goes out: one line appended to
// the journal, without waiting for the disk, in a folder on the machine's own disk.
#include "LogListe.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class TBenchClock final : public TClock {
public:
    quint32 Tick() const override { return 1000; }
    TDateTime Now() const override { return 46000.5; }
};

void BM_NoteReceived(benchmark::State& AState)
{
    QTemporaryDir dir(QStringLiteral("bench-journal-XXXXXX"));
    TBenchClock clock;
    TLogListe logs(dir.path() + QLatin1Char('/'), clock);
    TUserListeRec sender;
    sender.UserName = QStringLiteral("mmeier");
    sender.Name = QStringLiteral("Monika Meier");
    sender.PC = QStringLiteral("PC-SEK-07");
    const QString text =
        QStringLiteral("Guten Morgen, die Besprechung beginnt heute erst um zehn Uhr. Grüße");
    int n = 0;
    for (auto _ : AState) {
        logs.NoteReceived(sender, text, clock.Now());
        // The journal is emptied now and then, as saving the log does after every message.
        if (++n % 1000 == 0) {
            AState.PauseTiming();
            logs.AddMessage(sender, true, text, clock.Now());
            AState.ResumeTiming();
        }
    }
}
BENCHMARK(BM_NoteReceived)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
