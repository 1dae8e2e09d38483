// Merging one presence datagram into a list of users, as every workstation does for each
// announcement it hears (every user, every three seconds).
#include "UserListe.h"

#include <benchmark/benchmark.h>

namespace {

class TBenchClock final : public TClock {
public:
    quint32 Value = 1000;
    quint32 Tick() const override { return Value; }
    TDateTime Now() const override { return 45000.5; }
};

QString Datagram(int AIndex, int AStatus)
{
    return QStringLiteral("QL1|user%1|Benutzer %1|PC-%1|%2|1|08:%3:00|1|1000")
        .arg(AIndex)
        .arg(AStatus)
        .arg(AIndex % 60, 2, 10, QLatin1Char('0'));
}

// A list of AUsers users, all fresh.
void Fill(TUserListe& AListe, int AUsers)
{
    for (int i = 0; i < AUsers; ++i)
        AListe.Add(Datagram(i, 0));
    AListe.Sort();
}

// The common case: a known user repeats an unchanged announcement.
void BM_MergeRefresh(benchmark::State& AState)
{
    TBenchClock clock;
    TUserListe liste(clock);
    Fill(liste, static_cast<int>(AState.range(0)));
    const QString datagram = Datagram(static_cast<int>(AState.range(0)) / 2, 0);
    for (auto _ : AState) {
        liste.Add(datagram);
        benchmark::DoNotOptimize(liste.ChangeS);
    }
}
BENCHMARK(BM_MergeRefresh)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A known user changes status each time: the announcement path.
void BM_MergeStatusChange(benchmark::State& AState)
{
    TBenchClock clock;
    TUserListe liste(clock);
    Fill(liste, static_cast<int>(AState.range(0)));
    const QString away = Datagram(500, 1);
    const QString online = Datagram(500, 0);
    bool flip = false;
    for (auto _ : AState) {
        liste.Add((flip = !flip) ? away : online);
        benchmark::DoNotOptimize(liste.SoundFlag);
    }
}
BENCHMARK(BM_MergeStatusChange)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A user the list does not know yet, appended at the end (then signed off again).
void BM_MergeNewUser(benchmark::State& AState)
{
    TBenchClock clock;
    TUserListe liste(clock);
    Fill(liste, static_cast<int>(AState.range(0)));
    const QString arrive = QStringLiteral("QL1|neu|Neu|PC-NEU|0|1|08:00:00|1|1");
    const QString leave = QStringLiteral("QL1|neu|Neu|PC-NEU|0|0|08:00:00|1|1");
    for (auto _ : AState) {
        liste.Add(arrive);
        liste.Add(leave);
    }
    AState.SetItemsProcessed(AState.iterations() * 2);
}
BENCHMARK(BM_MergeNewUser)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A new user arrives and the list is sorted for the view, as every arrival does; the user
// leaves again so that the list keeps its size.
void BM_ArrivalSorted(benchmark::State& AState)
{
    TBenchClock clock;
    TUserListe liste(clock);
    Fill(liste, static_cast<int>(AState.range(0)));
    const QString arrive = QStringLiteral("QL1|neu|Aaron Neu|PC-NEU|0|1|08:00:00|1|1");
    const QString leave = QStringLiteral("QL1|neu|Aaron Neu|PC-NEU|0|0|08:00:00|1|1");
    for (auto _ : AState) {
        liste.Add(arrive);
        liste.Sort();
        liste.Add(leave);
        liste.Sort();
    }
    AState.SetItemsProcessed(AState.iterations() * 2);
}
BENCHMARK(BM_ArrivalSorted)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// 5,000 workstations each announcing themselves once, unchanged: one beacon period's work.
void BM_BeaconPeriod(benchmark::State& AState)
{
    TBenchClock clock;
    TUserListe liste(clock);
    const int users = static_cast<int>(AState.range(0));
    Fill(liste, users);
    QStringList datagrams;
    for (int i = 0; i < users; ++i)
        datagrams << Datagram(i, 0);
    for (auto _ : AState) {
        for (const QString& datagram : datagrams)
            liste.Add(datagram);
        clock.Value += 3000;
    }
}
BENCHMARK(BM_BeaconPeriod)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
