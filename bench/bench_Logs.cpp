// The conversations on disk: loading a log folder of 300 correspondents with 300 messages each
// (German texts, Windows-1252 and UTF-8 logs mixed), cold (just written, its pages dropped from
// the cache) and warm; filing one received message into a log of 200, 2,000 and 20,000
// messages as the program does it (the journal line, then the log in memory, with the log file
// and "Eingang.txt" each replaced and flushed to the disk by the writer's thread): the time the
// caller's thread spends, and beside it (save_ms) the writer's time for the same message; and
// marking a conversation read. All in a folder on the machine's disk.
#include "LogListe.h"
#include "TextFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class TBenchClock final : public TClock {
public:
    quint32 Tick() const override { return 1000; }
    // 16 December 2026, noon.
    TDateTime Now() const override
    {
        return DateTimeFromQt(QDateTime(QDate(2026, 12, 16), QTime(12, 0)));
    }
};

const QStringList Texts{
    QStringLiteral("Guten Morgen, die Besprechung beginnt heute erst um zehn Uhr."),
    QStringLiteral("Kannst du mir die Unterlagen für die Prüfung bis Freitag schicken? Danke!"),
    QStringLiteral("Der Drucker im zweiten Stock ist wieder frei.\r\nGrüße aus der Verwaltung"),
    QStringLiteral("Bitte denkt an die Zeiterfassung für Dezember – Abgabe bis zum 20."),
    QStringLiteral("Mittagessen um halb eins in der Kantine? Heute gibt es Käsespätzle."),
    QStringLiteral("Die Telefonanlage wird am Samstag gewartet; Rufumleitungen bitte prüfen."),
};
// Logs that Windows-1252 cannot hold are kept as UTF-8: every fifth correspondent writes so.
const QString Foreign = QStringLiteral(" Pozdrawiam, Łukasz 🙂");

TUserListeRec Correspondent(int ANr)
{
    TUserListeRec user;
    user.UserName = QStringLiteral("user%1").arg(ANr, 3, 10, QLatin1Char('0'));
    user.Name = QStringLiteral("Benutzerin %1 Müller").arg(ANr);
    user.PC = QStringLiteral("PC-%1").arg(ANr, 3, 10, QLatin1Char('0'));
    return user;
}

// AMessages messages of ANr, newest first, over the last 60 days before ANow.
QString LogText(int ANr, int AMessages, TDateTime ANow)
{
    const TUserListeRec user = Correspondent(ANr);
    QString text;
    for (int i = 0; i < AMessages; ++i) {
        const TDateTime at = ANow - (60.0 * i) / AMessages - 0.01;
        QString message = Texts.at((ANr + i) % Texts.size());
        if (ANr % 5 == 0 && i % 7 == 0)
            message += Foreign;
        text += TLogListe::MessageEntry(i % 2 == 0, user.Name, at, message);
    }
    return text;
}

// Writes ACount logs of AMessages each, the first half unread; the file names as the program
// makes them.
void WriteFolder(const QString& ADir, int ACount, int AMessages, const TClock& AClock)
{
    TLogListe logs(ADir, AClock);
    for (int n = 0; n < ACount; ++n) {
        TUserListeRec user = Correspondent(n);
        user.Text = LogText(n, AMessages, AClock.Now());
        const QString file = logs.LogFileName(user);
        const QString content = TLogListe::LogFileText(user);
        WriteFaithfulTextFile(file, content);
    }
    QString inbox;
    for (int n = 0; n < ACount / 2; ++n)
        inbox += TLogListe::Key(Correspondent(n)) + QStringLiteral("\r\n");
    WriteTextFile(ADir + QStringLiteral("Eingang.txt"), inbox, TextFileType::Ansi);
}

// Drops the folder's files from the page cache (they were flushed when written), so that the
// next load reads them from the disk.
void DropFromCache(const QString& ADir)
{
    for (const QFileInfo& info : QDir(ADir).entryInfoList(QDir::Files)) {
        const int fd = ::open(QFile::encodeName(info.absoluteFilePath()).constData(), O_RDONLY);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

void BM_LoadFolder(benchmark::State& AState)
{
    const bool cold = AState.range(0) != 0;
    QTemporaryDir dir(QStringLiteral("bench-logs-XXXXXX"));
    const QString path = dir.path() + QLatin1Char('/');
    TBenchClock clock;
    WriteFolder(path, 300, 300, clock);
    qint64 bytes = 0;
    for (const QFileInfo& info : QDir(path).entryInfoList(QDir::Files))
        bytes += info.size();
    for (auto _ : AState) {
        if (cold) {
            AState.PauseTiming();
            DropFromCache(path);
            AState.ResumeTiming();
        }
        TLogListe logs(path, clock);
        logs.LoadLogs();
        if (logs.Count(TLogListe::Eingang) + logs.Count(TLogListe::Verlauf) != 300)
            AState.SkipWithError("not every log was loaded");
        benchmark::DoNotOptimize(logs.Liste(TLogListe::Eingang).size());
    }
    AState.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_LoadFolder)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("cold")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One received message into a conversation of AState.range(0) messages, as the program files it:
// the journal line before the receipt, then the message at the head of the log, whose file and
// the inbox file the writer replaces in the background. Messages come apart, as they do: the
// writer has caught up before the next one (its time is counted aside, as save_ms).
void BM_FileReceived(benchmark::State& AState)
{
    const int messages = static_cast<int>(AState.range(0));
    QTemporaryDir dir(QStringLiteral("bench-logs-XXXXXX"));
    const QString path = dir.path() + QLatin1Char('/');
    TBenchClock clock;
    WriteFolder(path, 20, 50, clock); // a few other conversations in the inbox
    TUserListeRec anna = Correspondent(900);
    anna.Text = LogText(900, messages, clock.Now());
    {
        const QString content = TLogListe::LogFileText(anna);
        WriteFaithfulTextFile(TLogListe(path, clock).LogFileName(anna), content);
    }
    TLogListe logs(path, clock, TLogWriter::TMode::InBackground);
    logs.LoadLogs();
    logs.Flush();
    // The first message after loading gives the log room at its head (the loaded text has none):
    // once per conversation and run, counted apart as first_ms.
    QElapsedTimer first;
    first.start();
    logs.AddMessage(anna, true, Texts.at(0), clock.Now(),
                    logs.NoteReceived(anna, Texts.at(0), clock.Now()));
    AState.counters["first_ms"] = static_cast<double>(first.nsecsElapsed()) / 1e6;
    logs.Flush();
    int n = 0;
    qint64 saving = 0;
    qint64 noting = 0;
    for (auto _ : AState) {
        const QString text = Texts.at(n++ % Texts.size());
        // The journal line is written on the message port's reader before the receipt; the
        // filing is the window thread's. Timed apart: the iteration's time is the filing.
        QElapsedTimer timer;
        timer.start();
        const auto noted = logs.NoteReceived(anna, text, clock.Now());
        noting += timer.nsecsElapsed();
        timer.start();
        logs.AddMessage(anna, true, text, clock.Now(), noted);
        AState.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        timer.start();
        logs.Flush();
        saving += timer.nsecsElapsed();
    }
    AState.counters["note_us"] =
        static_cast<double>(noting) / 1e3 / static_cast<double>(AState.iterations());
    AState.counters["save_ms"] =
        static_cast<double>(saving) / 1e6 / static_cast<double>(AState.iterations());
    AState.counters["log_KB"] =
        static_cast<double>(QFileInfo(logs.LogFileName(anna)).size()) / 1024.0;
}
BENCHMARK(BM_FileReceived)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->ArgName("messages")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);

// "Angezeigte Nachricht gelesen" on one of 300 conversations (300 messages each): the log moves
// from the inbox to the history, and its file and the inbox file are written (here at once, the
// whole path).
void BM_MarkRead(benchmark::State& AState)
{
    QTemporaryDir dir(QStringLiteral("bench-logs-XXXXXX"));
    const QString path = dir.path() + QLatin1Char('/');
    TBenchClock clock;
    WriteFolder(path, 300, 300, clock);
    TLogListe logs(path, clock);
    logs.LoadLogs();
    for (auto _ : AState) {
        const TUserListeRec log = logs.Get(TLogListe::Eingang, 0);
        logs.Add(false, log);
        AState.PauseTiming();
        logs.Add(true, log); // unread again for the next round
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_MarkRead)->Unit(benchmark::kMillisecond)->Iterations(100);

// The console's report, which also keeps the time of each filing run, for the ratio of filing
// into the longest log to filing into the shortest.
class TFilingReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own report does.
    TFilingReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_None)
    {
    }
    void ReportRuns(const std::vector<Run>& ARuns) override
    {
        ConsoleReporter::ReportRuns(ARuns);
        for (const Run& run : ARuns) {
            const std::string name = run.benchmark_name();
            const auto save = run.counters.find("save_ms");
            const double saveMs = save != run.counters.end() ? save->second.value : 0.0;
            if (name.find("BM_FileReceived/messages:200/") == 0) {
                Shortest = run.GetAdjustedRealTime();
                ShortestSave = saveMs;
            } else if (name.find("BM_FileReceived/messages:20000/") == 0) {
                Longest = run.GetAdjustedRealTime();
                LongestSave = saveMs;
            }
        }
    }
    double Shortest = 0.0;
    double Longest = 0.0;
    double ShortestSave = 0.0;
    double LongestSave = 0.0;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TFilingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.Shortest > 0.0 && reporter.Longest > 0.0)
        std::printf("filing into 20,000 messages / into 200: %.2f (wall clock, the filing thread);"
                    " the writer's save behind it: %.2f ms / %.2f ms\n",
                    reporter.Longest / reporter.Shortest, reporter.LongestSave,
                    reporter.ShortestSave);
    benchmark::Shutdown();
    return 0;
}
