#include "FakeClock.h"
#include "KillWriter.h"
#include "LogFileName.h"
#include "LogListe.h"
#include "StoredWords.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "TextFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

TUserListeRec Log(const QString& AUser, const QString& APC, const QString& AName,
                  const QString& AText = {}, double AZeit = 0)
{
    TUserListeRec rec;
    rec.UserName = AUser;
    rec.PC = APC;
    rec.Name = AName;
    rec.Text = AText;
    rec.Zeit = AZeit;
    return rec;
}

// The journal and the logs as written at once and as written in the background.
void WritingModes()
{
    QTest::addColumn<TLogWriter::TMode>("mode");
    QTest::newRow("at once") << TLogWriter::TMode::AtOnce;
    QTest::newRow("in the background") << TLogWriter::TMode::InBackground;
}

// The words of the logs in a second language, as a translation of the program would give them.
class TEnglishLogWords : public QTranslator {
public:
    QString translate(const char* AContext, const char* ASource, const char* = nullptr,
                      int = -1) const override
    {
        if (qstrcmp(AContext, "TLogListe") != 0)
            return {};
        if (qstrcmp(ASource, "Nachricht von %1 (%2):\r%3") == 0)
            return QStringLiteral("Message from %1 (%2):\r%3");
        if (qstrcmp(ASource, "Nachricht an %1 (%2):\r%3") == 0)
            return QStringLiteral("Message to %1 (%2):\r%3");
        return {};
    }
    bool isEmpty() const override { return false; }
};

QString Header(const QDate& ADate, const char* AKind = "von")
{
    return QStringLiteral("Nachricht %1 Anna (%2 10:00:00):")
        .arg(QString::fromLatin1(AKind), ADate.toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace

class TestLogListe : public QObject {
    Q_OBJECT

    QTemporaryDir FRoot;
    QString FDir;
    TFakeClock FClock;
    QDate FToday;

    void WriteFile(const QString& AName, const QString& AContent)
    {
        QFile f(FDir + AName);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(AContent.toLatin1());
    }

    // A log with messages dated AAges days ago, newest first.
    QString LogWithAges(const QList<int>& AAges)
    {
        QString text = QStringLiteral("anna|Anna|PC1\r\n");
        for (int age : AAges)
            text += Header(FToday.addDays(-age)) + QStringLiteral("\r\nText %1 Tage\r\n").arg(age);
        return text;
    }

private Q_SLOTS:
    void init()
    {
        FDir = FRoot.filePath(QStringLiteral("data/Quillon/"));
        QDir(FDir).removeRecursively();
        QDir().mkpath(FDir);
        FToday = DateOf(FClock.Now());
    }

    void PruningByAge_data()
    {
        QTest::addColumn<QList<int>>("ages");
        QTest::addColumn<QList<int>>("kept");
        QTest::newRow("today, 100, 200") << QList<int>{0, 100, 200} << QList<int>{0};
        QTest::newRow("89 stays") << QList<int>{89} << QList<int>{89};
        QTest::newRow("90 goes") << QList<int>{0, 90} << QList<int>{0};
        QTest::newRow("89 and 90") << QList<int>{0, 89, 90} << QList<int>{0, 89};
        QTest::newRow("only old") << QList<int>{100, 200} << QList<int>{};
        QTest::newRow("old above recent is kept")
            << QList<int>{0, 100, 10} << QList<int>{0, 100, 10};
    }
    void PruningByAge()
    {
        QFETCH(QList<int>, ages);
        QFETCH(QList<int>, kept);
        WriteFile(QStringLiteral("anna_PC1.log"), LogWithAges(ages));
        TLogListe logs(FDir, FClock);
        logs.LoadLogs();
        if (kept.isEmpty()) {
            // Nothing recent: not loaded, and the file stays on disk.
            QCOMPARE(logs.Count(TLogListe::Verlauf), 0);
            QVERIFY(QFile::exists(FDir + QStringLiteral("anna_PC1.log")));
            return;
        }
        QCOMPARE(logs.Count(TLogListe::Verlauf), 1);
        QString expected;
        for (int age : kept)
            expected +=
                Header(FToday.addDays(-age)) + QStringLiteral("\r\nText %1 Tage\r\n").arg(age);
        QCOMPARE(logs.Get(TLogListe::Verlauf, 0).Text, expected.trimmed());
        QCOMPARE(logs.Get(TLogListe::Verlauf, 0).UserName, QStringLiteral("anna"));
        QCOMPARE(logs.Get(TLogListe::Verlauf, 0).Name, QStringLiteral("Anna"));
        QCOMPARE(logs.Get(TLogListe::Verlauf, 0).PC, QStringLiteral("PC1"));
    }

    void HeaderRecognition()
    {
        const QDate old = FToday.addDays(-120);
        QStringList lines{QStringLiteral("Nachricht an Bert (%1 10:00:00):")
                              .arg(old.toString(QStringLiteral("dd.MM.yyyy"))),
                          QStringLiteral("x")};
        TLogListe::PruneLines(lines, FToday);
        QVERIFY(lines.isEmpty());
        // Not headers: other wording, no "):" at the end, a broken date.
        const QString d = old.toString(QStringLiteral("dd.MM.yyyy"));
        for (const QString& line : {QStringLiteral("nachricht von A (%1 10:00:00):").arg(d),
                                    QStringLiteral("Nachricht von A (%1 10:00:00)").arg(d),
                                    QStringLiteral("Nachricht von A (31.02.2020 10:00:00):"),
                                    QStringLiteral("Nachricht von A %1 10:00:00):").arg(d)}) {
            QStringList one{line};
            TLogListe::PruneLines(one, FToday);
            QCOMPARE(one.size(), 1);
        }
    }

    // Logs hold their headers in the language of the moment they were filed; after a change of
    // language they are still understood: old messages go by their date, and a message the
    // journal still holds is not filed a second time.
    void LogsWrittenInEitherLanguage()
    {
        auto english = std::make_shared<TEnglishLogWords>();
        StoredWords::AddLanguage(english);
        QCoreApplication::installTranslator(english.get());
        const TUserListeRec anna = Log("anna", "PC1", "Anna");
        const double now = FClock.Now();
        {
            TLogListe logs(FDir, FClock);
            logs.LoadLogs();
            logs.AddMessage(anna, true, QStringLiteral("filed in English"), now);
            QVERIFY(logs.Find(anna, false).Text.startsWith(QStringLiteral("Message from Anna (")));
            logs.Flush();
        }
        QCoreApplication::removeTranslator(english.get());
        // Killed after the save, before the journal forgot the message: German now.
        QFile file(FDir + QStringLiteral("Eingang.journal"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"u\":\"anna\",\"n\":\"Anna\",\"p\":\"PC1\",\"z\":" +
                   QByteArray::number(now, 'g', 17) + ",\"t\":\"filed in English\"}\n");
        file.close();
        {
            TLogListe logs(FDir, FClock);
            logs.LoadLogs();
            QCOMPARE(logs.Find(anna, false).Text.count(QStringLiteral("filed in English")), 1);
            logs.AddMessage(anna, true, QStringLiteral("auf Deutsch"), now);
            QVERIFY(logs.Find(anna, false).Text.startsWith(QStringLiteral("Nachricht von Anna (")));
        }
        // Old messages go by their date in either language, and only headers count.
        const QString old = FToday.addDays(-120).toString(QStringLiteral("dd.MM.yyyy"));
        for (const QString& header : {QStringLiteral("Message to Bert (%1 10:00:00):"),
                                      QStringLiteral("Message from Bert (%1 10:00:00):"),
                                      QStringLiteral("Nachricht an Bert (%1 10:00:00):")}) {
            QStringList lines{header.arg(old), QStringLiteral("x")};
            TLogListe::PruneLines(lines, FToday);
            QVERIFY2(lines.isEmpty(), qPrintable(header));
        }
        QStringList notHeader{QStringLiteral("Messages from Bert (%1 10:00:00):").arg(old)};
        StoredWords::Reset();
        TLogListe::PruneLines(notHeader, FToday);
        QCOMPARE(notHeader.size(), 1);
        // Without the second language its headers are text like any other.
        QStringList unknown{QStringLiteral("Message to Bert (%1 10:00:00):").arg(old)};
        TLogListe::PruneLines(unknown, FToday);
        QCOMPARE(unknown.size(), 1);
    }

    void BrokenFirstLines()
    {
        WriteFile(QStringLiteral("two_fields.log"),
                  QStringLiteral("Max|Max Muster\r\nNachricht\r\n"));
        WriteFile(QStringLiteral("empty_field.log"), QStringLiteral("anna||PC7\r\nText\r\n"));
        WriteFile(QStringLiteral("empty.log"), QString());
        WriteFile(QStringLiteral("header_only.log"), QStringLiteral("anna|Anna|PC8\r\n"));
        WriteFile(QStringLiteral("not_a_log.txt"), QStringLiteral("x"));
        WriteFile(QStringLiteral("good_PC9.log"), QStringLiteral("good|Gut|PC9\r\n") +
                                                      Header(FToday) +
                                                      QStringLiteral("\r\nHallo\r\n"));
        TLogListe logs(FDir, FClock);
        logs.LoadLogs();
        // A log that cannot be read is moved aside, never deleted.
        QVERIFY(!QFile::exists(FDir + QStringLiteral("two_fields.log")));
        QVERIFY(!QFile::exists(FDir + QStringLiteral("empty_field.log")));
        QVERIFY(QFile::exists(FDir + QStringLiteral("two_fields.log.unlesbar")));
        QVERIFY(QFile::exists(FDir + QStringLiteral("empty_field.log.unlesbar")));
        QVERIFY(QFile::exists(FDir + QStringLiteral("empty.log")));
        QVERIFY(QFile::exists(FDir + QStringLiteral("header_only.log"))); // not loaded, left alone
        QVERIFY(QFile::exists(FDir + QStringLiteral("not_a_log.txt")));
        QCOMPARE(logs.Count(TLogListe::Eingang) + logs.Count(TLogListe::Verlauf), 1);
        QCOMPARE(logs.Get(TLogListe::Verlauf, 0).PC, QStringLiteral("PC9"));
    }

    void InboxKeys()
    {
        WriteFile(QStringLiteral("anna_PC1.log"), LogWithAges({0}));
        WriteFile(QStringLiteral("bert_PC2.log"), QStringLiteral("bert|Bert|PC2\r\n") +
                                                      Header(FToday) + QStringLiteral("\r\nx\r\n"));
        // A key without file, a blank line and a path are dropped; blanks around a key are not.
        WriteFile(QStringLiteral("Eingang.txt"),
                  QStringLiteral(" anna_PC1 \r\nghost_PC0\r\n   \r\n../anna_PC1\r\n"));
        TLogListe logs(FDir, FClock);
        logs.LoadLogs();
        QCOMPARE(logs.Count(TLogListe::Eingang), 1);
        QCOMPARE(logs.Get(TLogListe::Eingang, 0).UserName, QStringLiteral("anna"));
        QCOMPARE(logs.Count(TLogListe::Verlauf), 1);
        QCOMPARE(logs.EingangSl(), QStringList{QStringLiteral("anna_PC1")});
        // The inbox file itself is not rewritten by loading.
        QVERIFY(ReadBytes(FDir + QStringLiteral("Eingang.txt")).contains("ghost"));

        // Marking read rewrites the inbox file at once.
        logs.Add(false, logs.Get(TLogListe::Eingang, 0));
        QCOMPARE(ReadBytes(FDir + QStringLiteral("Eingang.txt")), QByteArray());
        QCOMPARE(logs.Count(TLogListe::Eingang), 0);
        QCOMPARE(logs.Count(TLogListe::Verlauf), 2);
        // And unread again: the key comes back once.
        logs.Add(true,
                 logs.Find(Log(QStringLiteral("anna"), QStringLiteral("PC1"), QString()), false));
        logs.Add(true,
                 logs.Find(Log(QStringLiteral("anna"), QStringLiteral("PC1"), QString()), false));
        QCOMPARE(ReadBytes(FDir + QStringLiteral("Eingang.txt")), QByteArray("anna_PC1\r\n"));
        QCOMPARE(logs.Count(TLogListe::Eingang), 1);
        QCOMPARE(logs.Count(TLogListe::Verlauf), 1);

        // A further message into the unread conversation leaves the inbox file alone, but one
        // that has gone is written again.
        const TUserListeRec anna = logs.Get(TLogListe::Eingang, 0);
        QVERIFY(QFile::remove(FDir + QStringLiteral("Eingang.txt")));
        logs.AddMessage(anna, true, QStringLiteral("noch eine"), FClock.Now());
        QCOMPARE(ReadBytes(FDir + QStringLiteral("Eingang.txt")), QByteArray("anna_PC1\r\n"));
        // Loaded again from a file that says more than the list: the next save corrects it.
        WriteFile(QStringLiteral("Eingang.txt"), QStringLiteral("anna_PC1\r\nghost_PC0\r\n"));
        logs.LoadLogs();
        logs.AddMessage(anna, true, QStringLiteral("und noch eine"), FClock.Now());
        QCOMPARE(ReadBytes(FDir + QStringLiteral("Eingang.txt")), QByteArray("anna_PC1\r\n"));
    }

    void LineBreaksInTheFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("one line") << "a" << QByteArray("a\r\n");
        QTest::newRow("CR LF kept, no second break at the end") << "a\r\nb\r\n"
                                                                << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR and LF alone") << "a\rb\nc" << QByteArray("a\r\nb\r\nc\r\n");
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("empty lines stay") << "a\r\n\r\n\rb" << QByteArray("a\r\n\r\n\r\nb\r\n");
        QTest::newRow("empty last line stays") << "a\r\n\r\n" << QByteArray("a\r\n\r\n");
        QTest::newRow("a lone CR at the end") << "a\r" << QByteArray("a\r\n");
        QTest::newRow("breaks only") << "\n\r" << QByteArray("\r\n\r\n");
    }
    void LineBreaksInTheFile()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, lines);
        const TUserListeRec anna =
            Log(QStringLiteral("anna"), QStringLiteral("PC1"), QStringLiteral("Anna"), text);
        QCOMPARE(TLogListe::LogFileText(anna).toLatin1(), QByteArray("anna|Anna|PC1\r\n") + lines);
    }

    // The writer keeps its buffers from save to save: a short log written after a long one, in
    // a file of its own or the same, holds only its own text, in its own encoding.
    void ShortLogsAfterLongOnes_data() { WritingModes(); }
    void ShortLogsAfterLongOnes()
    {
        QFETCH(TLogWriter::TMode, mode);
        TLogListe logs(FDir, FClock, mode);
        const QString longText =
            QStringLiteral("Nachricht von Anna (07.03.2025 10:00:00):\r") + QString(100000, u'x');
        logs.Add(true, Log("anna", "PC1", "Anna", longText));
        logs.Add(true, Log("bert", "PC2", "Bert", QStringLiteral("kurz \u00e4")));
        logs.Add(false, Log("anna", "PC1", "Anna", QStringLiteral("Rest \u20ac \u263a")));
        logs.Add(false, Log("carl", "PC3", "Carl", QStringLiteral("auch kurz")));
        logs.Flush();
        QCOMPARE(ReadBytes(FDir + QStringLiteral("bert_PC2.log")),
                 QByteArray("bert|Bert|PC2\r\nkurz \xE4\r\n"));
        QCOMPARE(ReadBytes(FDir + QStringLiteral("anna_PC1.log")),
                 QByteArray("\xEF\xBB\xBF"
                            "anna|Anna|PC1\r\nRest \xE2\x82\xAC \xE2\x98\xBA\r\n"));
        QCOMPARE(ReadBytes(FDir + QStringLiteral("carl_PC3.log")),
                 QByteArray("carl|Carl|PC3\r\nauch kurz\r\n"));
    }

    void FileFormat()
    {
        TLogListe logs(FDir, FClock);
        const TUserListeRec anna =
            Log(QStringLiteral("anna"), QStringLiteral("PC1"), QStringLiteral("Anna Ä"),
                QStringLiteral(
                    "Nachricht von Anna Ä (07.03.2025 10:00:00):\rZeile1\nZeile2\r\n\rÄlter"));
        logs.Add(true, anna);
        QCOMPARE(ReadBytes(FDir + QStringLiteral("anna_PC1.log")),
                 QByteArray("anna|Anna \xC4|PC1\r\nNachricht von Anna \xC4 (07.03.2025 "
                            "10:00:00):\r\nZeile1\r\nZeile2\r\n"
                            "\r\n\xC4lter\r\n"));
        QCOMPARE(ReadBytes(FDir + QStringLiteral("Eingang.txt")), QByteArray("anna_PC1\r\n"));
        logs.DeleteLogText(anna);
        QCOMPARE(ReadBytes(FDir + QStringLiteral("anna_PC1.log")),
                 QByteArray("anna|Anna \xC4|PC1\r\n"));
        QCOMPARE(logs.Get(TLogListe::Eingang, 0).Text, QString());
    }

    void FindAddDelete()
    {
        TLogListe logs(FDir, FClock);
        const TUserListeRec a = Log("a", "P1", "A", "t", 10);
        const TUserListeRec b = Log("b", "P2", "B", "t", 20);
        const TUserListeRec c = Log("c", "P3", "C", "t", 30);
        logs.Add(false, a);
        logs.Add(false, b);
        logs.Add(false, c);
        QCOMPARE(logs.Get(TLogListe::Verlauf, 0).PC, QStringLiteral("P3")); // newest first
        QCOMPARE(logs.FindIndex(TLogListe::Verlauf, b), 1);
        QCOMPARE(logs.FindIndex(TLogListe::Eingang, b), -1);
        QCOMPARE(logs.FindIndex(TLogListe::Verlauf, Log("b", "", "")), -1);
        QCOMPARE(logs.Find(Log("x", "P9", "X"), false), TUserListeRec{});
        QCOMPARE(logs.Find(Log("x", "P9", "X"), true).PC, QStringLiteral("P9"));
        QCOMPARE(logs.Find(Log("b", "P2", ""), false).Name, QStringLiteral("B"));
        logs.Delete(TLogListe::Verlauf, 1);
        QCOMPARE(logs.Count(TLogListe::Verlauf), 2);
        QCOMPARE(logs.Get(TLogListe::Verlauf, 1).PC, QStringLiteral("P1"));
        logs.Delete(TLogListe::Verlauf, 7); // out of range: nothing
        QCOMPARE(logs.Count(TLogListe::Verlauf), 2);
        logs.Delete(TLogListe::Verlauf, 0);
        logs.Delete(TLogListe::Verlauf, 5); // a single entry goes whatever the index
        QCOMPARE(logs.Count(TLogListe::Verlauf), 0);
        QVERIFY(QFile::exists(logs.LogFileName(b))); // files are untouched
    }

    void StableSortAndNotANumber()
    {
        TLogListe logs(FDir, FClock);
        for (const char* pc : {"P1", "P2", "P3"})
            logs.Add(TLogListe::Verlauf, Log("u", QString::fromLatin1(pc), "n", "t", 5));
        logs.Add(TLogListe::Verlauf, Log("u", "P4", "n", "t", std::nan("")));
        logs.Add(TLogListe::Verlauf, Log("u", "P5", "n", "t", 9));
        logs.Sort(TLogListe::Verlauf);
        QStringList order;
        for (int i = 0; i < logs.Count(TLogListe::Verlauf); ++i)
            order << logs.Get(TLogListe::Verlauf, i).PC;
        QCOMPARE(order, (QStringList{"P5", "P1", "P2", "P3", "P4"}));
    }

    void NameRefresh()
    {
        TLogListe logs(FDir, FClock);
        logs.Add(true, Log("a", "P1", "Alt A", "t", 1));
        logs.Add(false, Log("b", "P2", "Alt B", "t", 1));
        const QByteArray before = ReadBytes(logs.LogFileName(Log("b", "P2", "")));
        TUserListeListe online{Log("b", "P2", "Neu B"), Log("z", "", "leer")};
        QCOMPARE(logs.Update(online), 2);
        QCOMPARE(logs.Get(TLogListe::Verlauf, 0).Name, QStringLiteral("Neu B"));
        QCOMPARE(ReadBytes(logs.LogFileName(Log("b", "P2", ""))),
                 before); // the file waits for the next save
        QCOMPARE(logs.Update({Log("a", "P1", "Neu A"), Log("b", "P2", "Neu B")}), 1);
        QCOMPARE(logs.Update({Log("a", "P1", "Neu A")}), 0);
    }

    void NamesFromTheNetworkStayInsideTheFolder_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pc");
        QTest::newRow("parent path") << "../../x"
                                     << "PC1";
        QTest::newRow("slash") << "a/b"
                               << "c/d";
        QTest::newRow("windows path") << "C:\\x"
                                      << "PC1";
        QTest::newRow("dots") << ".."
                              << "..";
        QTest::newRow("leading dot") << ".hidden"
                                     << "PC1";
        QTest::newRow("nul and controls") << QString::fromUtf16(u"a\u0000b\u0001\nc") << "PC1";
        QTest::newRow("over-long") << QString(300, QLatin1Char('x')) << QString(300, QChar(0x00E4));
        QTest::newRow("percent") << "100%"
                                 << "PC%2F";
    }
    void NamesFromTheNetworkStayInsideTheFolder()
    {
        QFETCH(QString, user);
        QFETCH(QString, pc);
        TLogListe logs(FDir, FClock);
        const TUserListeRec rec = Log(user, pc, QStringLiteral("Name"),
                                      Header(FToday) + QStringLiteral("\rHallo"), FClock.Now());
        logs.Add(true, rec);
        // Every file anywhere below the temporary root lies directly in the log folder.
        QDirIterator it(FRoot.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        QCOMPARE(files.size(), 2);
        for (const QString& file : files) {
            QCOMPARE(QFileInfo(file).absolutePath() + QLatin1Char('/'),
                     QFileInfo(FDir).absoluteFilePath());
            QVERIFY(!QFileInfo(file).fileName().startsWith(QLatin1Char('.')));
            QVERIFY(QFileInfo(file).fileName().toUtf8().size() <= 255);
        }
        // The conversation comes back from disk as it was, in the inbox.
        TLogListe reloaded(FDir, FClock);
        reloaded.LoadLogs();
        QCOMPARE(reloaded.Count(TLogListe::Eingang), 1);
        QCOMPARE(reloaded.Get(TLogListe::Eingang, 0).PC, TrimBlanksOf(pc));
    }

    void OrdinaryNamesAreKept()
    {
        QCOMPARE(LogFileBaseName(QStringLiteral("m_meier-2"), QStringLiteral("PC SEK.07")),
                 QStringLiteral("m_meier-2_PC SEK.07"));
        QCOMPARE(LogFileBaseName(QStringLiteral("jürgen"), QStringLiteral("BÜRO")),
                 QStringLiteral("jürgen_BÜRO"));
        QCOMPARE(LogFileBaseName(QStringLiteral("a/b"), QStringLiteral("C:\\x")),
                 QStringLiteral("a%2Fb_C%3A%5Cx"));
        QCOMPARE(LogFileBaseName(QStringLiteral(".."), QStringLiteral("..")),
                 QStringLiteral("%2E._.."));
        QVERIFY(IsSafeLogBaseName(QStringLiteral("a%2Fb_C%3A%5Cx")));
        QVERIFY(!IsSafeLogBaseName(QStringLiteral("../x")));
        QVERIFY(!IsSafeLogBaseName(QStringLiteral(".x")));
        // Two over-long names that differ only at the end still get different files.
        const QString base(300, QLatin1Char('x'));
        QVERIFY(LogFileBaseName(base + QLatin1Char('1'), QStringLiteral("P")) !=
                LogFileBaseName(base + QLatin1Char('2'), QStringLiteral("P")));
    }

    void SavesAreWholeOrNotAtAll()
    {
        const QString writer =
            QCoreApplication::applicationDirPath() + QStringLiteral("/killwriter");
        QVERIFY(QFile::exists(writer));
        const QString file = FDir + QStringLiteral("anna_PC1.log");

        // A save that fails half-way (the file size limit is reached) leaves the old log as it was.
        TLogListe logs(FDir, FClock);
        logs.Add(true, Log("anna", "PC1", "Anna", QStringLiteral("Kurz\rENDE")));
        const QByteArray before = ReadBytes(file);
        QCOMPARE(QProcess::execute(writer, {QStringLiteral("limit"), FDir}), 0);
        QCOMPARE(ReadBytes(file), before);

        // A writer killed at random moments while it saves large logs again and again never
        // leaves the file cut short: it is always one complete version.
        for (int round = 0; round < 10; ++round) {
            bool begun = false;
            KillWriterAtRandom(QStringLiteral("loop"), FDir, 0, 400, begun);
            QVERIFY(begun);
            const QByteArray content = ReadBytes(file);
            QVERIFY2(content.startsWith("anna|Anna|PC1\r\n"),
                     qPrintable(QString::number(content.size())));
            QVERIFY2(content.endsWith("ENDE\r\n"), qPrintable(QString::number(content.size())));
        }
    }

    // Killed at random moments while messages are noted, filed and saved in the background and
    // the journal is rewritten beside the notes: every message noted (its receipt gone out) is
    // in its log at the next start, once.
    void NotedMessagesOutliveAKill()
    {
        const TUserListeRec bert = Log("bert", "PC2", "Bert");
        for (int round = 0; round < 8; ++round) {
            bool begun = false;
            const QList<QByteArray> lines =
                KillWriterAtRandom(QStringLiteral("journal"), FDir, 50, 300, begun).split('\n');
            QVERIFY(begun);
            QDir(FDir + QStringLiteral("cleo_PC3.log")).removeRecursively();
            TLogListe logs(FDir, FClock);
            logs.LoadLogs();
            const QString text = logs.Find(bert, false).Text;
            int checked = 0;
            for (const QByteArray& line : lines) {
                if (line.isEmpty())
                    continue;
                // The message's line, whole: "Nachricht 1" is not "Nachricht 12".
                const QRegularExpression message(
                    QStringLiteral("Nachricht %1(\r|$)").arg(QString::fromLatin1(line)));
                QVERIFY2(text.count(message) == 1, line.constData());
                ++checked;
            }
            QVERIFY(checked > 0);
            QVERIFY(logs.Find(Log("cleo", "PC3", ""), false)
                        .Text.contains(QStringLiteral("bleibt im Journal")));
            QDir(FDir).removeRecursively();
            QDir().mkpath(FDir);
        }
    }

    void NamesNeverShareAFile()
    {
        const TUserListeRec first = Log("m_meier", "PC7", "Meier");
        const TUserListeRec second = Log("m", "meier_PC7", "M");
        QVERIFY(LogFileBaseName(first.UserName, first.PC) !=
                LogFileBaseName(second.UserName, second.PC));
        {
            TLogListe logs(FDir, FClock);
            logs.AddMessage(first, true, QStringLiteral("vom ersten"), FClock.Now());
            logs.AddMessage(second, true, QStringLiteral("vom zweiten"), FClock.Now());
        }
        TLogListe logs(FDir, FClock);
        logs.LoadLogs();
        QCOMPARE(logs.Count(TLogListe::Eingang), 2);
        QVERIFY(logs.Find(first, false).Text.contains(QStringLiteral("vom ersten")));
        QVERIFY(logs.Find(second, false).Text.contains(QStringLiteral("vom zweiten")));
    }

    void LogsUnderTheEarlierNameMoveToTheirOwn()
    {
        // Earlier versions stored ("m", "meier_PC7") as "m_meier_PC7.log", unread.
        WriteFile(QStringLiteral("m_meier_PC7.log"), QStringLiteral("m|M|meier_PC7\r\n") +
                                                         Header(FToday) +
                                                         QStringLiteral("\r\nalt\r\n"));
        WriteFile(QStringLiteral("Eingang.txt"), QStringLiteral("m_meier_PC7\r\n"));
        TLogListe logs(FDir, FClock);
        logs.LoadLogs();
        QCOMPARE(logs.Count(TLogListe::Eingang), 1);
        QVERIFY(QFile::exists(FDir + QStringLiteral("m_meier%5FPC7.log")));
        QVERIFY(!QFile::exists(FDir + QStringLiteral("m_meier_PC7.log")));
        QCOMPARE(ReadBytes(FDir + QStringLiteral("Eingang.txt")), QByteArray("m_meier%5FPC7\r\n"));
        // A message from ("m_meier", "PC7") gets a file of its own and leaves that one alone.
        logs.AddMessage(Log("m_meier", "PC7", "Meier"), true, QStringLiteral("neu"), FClock.Now());
        TLogListe reloaded(FDir, FClock);
        reloaded.LoadLogs();
        QCOMPARE(reloaded.Count(TLogListe::Eingang), 2);
        QVERIFY(
            reloaded.Find(Log("m", "meier_PC7", ""), false).Text.endsWith(QStringLiteral("alt")));
    }

    // Logs as the first versions named them, by the key as it stands: a login with "@", "'",
    // "$" or "(" takes its escaped name, keeps its place in the inbox, and a new message goes
    // into the same conversation, not a second one.
    void LogsUnderTheirKeyAsItStands_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("@") << "anna@firma"
                           << "anna%40firma_PC7";
        QTest::newRow("'") << "o'brien"
                           << "o%27brien_PC7";
        QTest::newRow("$") << "svc$"
                           << "svc%24_PC7";
        QTest::newRow("(") << "gast(2)"
                           << "gast%282%29_PC7";
    }

    void LogsUnderTheirKeyAsItStands()
    {
        QFETCH(QString, login);
        QFETCH(QString, escaped);
        const QString old = login + QStringLiteral("_PC7");
        WriteFile(old + QStringLiteral(".log"), login + QStringLiteral("|Gast|PC7\r\n") +
                                                    Header(FToday) + QStringLiteral("\r\nalt\r\n"));
        WriteFile(QStringLiteral("Eingang.txt"), old + QStringLiteral("\r\n"));
        {
            TLogListe logs(FDir, FClock);
            logs.LoadLogs();
            QCOMPARE(logs.Count(TLogListe::Eingang), 1);
            QVERIFY(QFile::exists(FDir + escaped + QStringLiteral(".log")));
            QVERIFY(!QFile::exists(FDir + old + QStringLiteral(".log")));
            QCOMPARE(ReadBytes(FDir + QStringLiteral("Eingang.txt")),
                     (escaped + QStringLiteral("\r\n")).toLatin1());
            logs.AddMessage(Log(login, "PC7", "Gast"), true, QStringLiteral("neu"), FClock.Now());
        }
        TLogListe reloaded(FDir, FClock);
        reloaded.LoadLogs();
        QCOMPARE(reloaded.Count(TLogListe::Eingang) + reloaded.Count(TLogListe::Verlauf), 1);
        const QString text = reloaded.Find(Log(login, "PC7", ""), false).Text;
        QVERIFY(text.contains(QStringLiteral("alt")) && text.contains(QStringLiteral("neu")));
    }

    void WhatAnsiCannotHoldIsKept_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ansi");
        QTest::newRow("German stays ANSI") << "jürgen"
                                           << "Jürgen Groß"
                                           << "Grüße, 5 €" << true;
        QTest::newRow("Greek login") << "Ελένη"
                                     << "Ελένη"
                                     << "Γεια" << false;
        QTest::newRow("emoji name") << "emo"
                                    << "Emo 😀"
                                    << "😀" << false;
        QTest::newRow("right-to-left mark") << QString::fromUtf16(u"r\u200Fl") << "RL"
                                            << "x" << false;
        QTest::newRow("Polish and Cyrillic text") << "piotr"
                                                  << "Piotr"
                                                  << "Zażółć gęślą jaźń; Привет" << false;
        QTest::newRow("login beginning with a byte-order mark")
            << QString(QChar(0xFEFF)) + QStringLiteral("bom") << "B"
            << "x" << false;
        QTest::newRow("login read as RTF") << "{\\rtf1"
                                           << "R"
                                           << "x" << false;
        QTest::newRow("ANSI that reads as UTF-8")
            << "u"
            << "U" << QString::fromUtf16(u"\u00C3\u00BC") << false;
        // Windows-1252 leaves five bytes of 0x80..0x9F unassigned; they stand for the control
        // of that number. The others hold printable signs, so U+0080 has no byte.
        QTest::newRow("a control 1252 keeps") << "c"
                                              << "C" << QString::fromUtf16(u"? \u0081") << true;
        QTest::newRow("a control 1252 has no byte for")
            << "c"
            << "C" << QString::fromUtf16(u"\u0080") << false;
    }
    void WhatAnsiCannotHoldIsKept()
    {
        QFETCH(QString, user);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, ansi);
        const TUserListeRec sender = Log(user, QStringLiteral("PC1"), name);
        {
            TLogListe logs(FDir, FClock);
            logs.AddMessage(sender, true, text, FClock.Now());
        }
        const QByteArray file =
            ReadBytes(FDir + LogFileBaseName(user, QStringLiteral("PC1")) + QStringLiteral(".log"));
        QCOMPARE(file.startsWith("\xEF\xBB\xBF"), !ansi);
        TLogListe logs(FDir, FClock);
        logs.LoadLogs();
        QCOMPARE(logs.Count(TLogListe::Eingang), 1); // still unread: the inbox file names it
        const TUserListeRec loaded = logs.Get(TLogListe::Eingang, 0);
        QCOMPARE(loaded.UserName, user);
        QCOMPARE(loaded.Name, name);
        QVERIFY(loaded.Text.endsWith(QLatin1String("\r\n") + text));
        // The next message goes into the same log.
        logs.AddMessage(sender, true, QStringLiteral("zweite"), FClock.Now());
        QCOMPARE(logs.Count(TLogListe::Eingang), 1);
        QVERIFY(logs.Get(TLogListe::Eingang, 0).Text.endsWith(text));
    }

    void OlderLogsMistakenForRtfOrUtf16AreRead()
    {
        // As earlier versions wrote them: a login that begins "{\rt", a message of NUL characters.
        WriteFile(QStringLiteral("rtf.log"), QStringLiteral("{\\rtf1|R|PC1\r\n") + Header(FToday) +
                                                 QStringLiteral("\r\nHallo\r\n"));
        WriteFile(QStringLiteral("nul_PC2.log"),
                  QStringLiteral("nul|N|PC2\r\n") + Header(FToday) + QStringLiteral("\r\n") +
                      QStringLiteral("x").append(QChar(0)).repeated(200) + QStringLiteral("x\r\n"));
        QCOMPARE(FileTextType(FDir + QStringLiteral("rtf.log")), TextFileType::Rtf);
        QCOMPARE(FileTextType(FDir + QStringLiteral("nul_PC2.log")), TextFileType::Utf16);
        TLogListe logs(FDir, FClock);
        logs.LoadLogs();
        QCOMPARE(logs.Count(TLogListe::Verlauf), 2);
        QVERIFY(logs.Find(Log("{\\rtf1", "PC1", ""), false).Text.endsWith(QStringLiteral("Hallo")));
        QVERIFY(
            logs.Find(Log("nul", "PC2", ""), false).Text.endsWith(QString(201, QLatin1Char('x'))));
    }

    // Only what an interrupted save left beside a file of the program is removed at the start;
    // a file of the user's that merely looks alike stays.
    void InterruptedSavesAreCleanedUp()
    {
        WriteFile(QStringLiteral("anna_PC1.log"), LogWithAges({0}));
        for (const char* leftover : {"anna_PC1.log.quillon-Ab12Cd", "Eingang.txt.quillon-XyZ123",
                                     "Eingang.journal.quillon-q1w2e3", ".hidden.log.quillon-aaaaaa",
                                     "Ausgang.txt.quillon-zzzzzz"})
            WriteFile(QString::fromLatin1(leftover), QStringLiteral("x"));
        const QStringList kept{"anna_PC1.log",
                               "anna_PC1.log.Ab12",
                               "anna_PC1.log.backup",
                               "anna_PC1.log.quillon-Ab1",
                               "Eingang.txt.XyZ123",
                               "notes.log.txt",
                               "notes.txt.quillon-abcdef"};
        for (const QString& name : kept)
            if (name != QLatin1String("anna_PC1.log"))
                WriteFile(name, QStringLiteral("x"));
        TLogListe logs(FDir, FClock);
        logs.LoadLogs();
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(QDir(FDir).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        QCOMPARE(logs.Count(TLogListe::Verlauf), 1);
        // A save of the program leaves nothing beside (the inbox file is new).
        QVERIFY(logs.SaveLogUser(logs.Get(TLogListe::Verlauf, 0)));
        expected << QStringLiteral("Eingang.txt");
        expected.sort();
        QCOMPARE(QDir(FDir).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }

    void JournalKeepsWhatWasReceipted_data() { WritingModes(); }
    void JournalKeepsWhatWasReceipted()
    {
        QFETCH(TLogWriter::TMode, mode);
        const TUserListeRec anna = Log("anna", "PC1", "Anna");
        {
            TLogListe logs(FDir, FClock, mode);
            logs.LoadLogs();
            logs.AddMessage(anna, true, QStringLiteral("gespeichert"), FClock.Now());
            // Written down and receipted, then the program ends before the log is saved.
            logs.NoteReceived(anna, QStringLiteral("nur im Journal"), FClock.Now() + 0.0001);
            logs.NoteReceived(Log("bert", "PC2", "Bert"), QStringLiteral("auch"), FClock.Now());
        }
        QVERIFY(QFileInfo(FDir + QStringLiteral("Eingang.journal")).size() > 0);
        {
            TLogListe logs(FDir, FClock, mode);
            logs.LoadLogs();
            QCOMPARE(logs.Count(TLogListe::Eingang), 2);
            const QString text = logs.Find(anna, false).Text;
            QVERIFY(text.startsWith(QStringLiteral("Nachricht von Anna")));
            QVERIFY(text.indexOf(QStringLiteral("nur im Journal")) <
                    text.indexOf(QStringLiteral("gespeichert")));
            QVERIFY(logs.Find(Log("bert", "PC2", ""), false).Text.contains(QStringLiteral("auch")));
            logs.Flush();
            QCOMPARE(QFileInfo(FDir + QStringLiteral("Eingang.journal")).size(), 0);
            // A message leaves the journal as soon as its log is saved.
            const auto nr = logs.NoteReceived(anna, QStringLiteral("dritte"), FClock.Now());
            QVERIFY(nr && logs.IsNoted(*nr));
            QVERIFY(QFileInfo(FDir + QStringLiteral("Eingang.journal")).size() > 0);
            logs.AddMessage(anna, true, QStringLiteral("dritte"), FClock.Now());
            QVERIFY(!logs.IsNoted(*nr)); // filed, though its log may still wait for the disk
            logs.Flush();
            QCOMPARE(QFileInfo(FDir + QStringLiteral("Eingang.journal")).size(), 0);
        }
        // Saved, but killed before the journal was emptied (its last line cut short): filed once.
        const QByteArray journal = "{\"u\":\"anna\",\"n\":\"Anna\",\"p\":\"PC1\",\"z\":" +
                                   QByteArray::number(FClock.Now(), 'g', 17) +
                                   ",\"t\":\"dritte\"}\n{\"u\":\"an";
        QFile file(FDir + QStringLiteral("Eingang.journal"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(journal);
        file.close();
        {
            TLogListe logs(FDir, FClock, mode);
            logs.LoadLogs();
            QCOMPARE(logs.Find(anna, false).Text.count(QStringLiteral("dritte")), 1);
            logs.Flush();
            QCOMPARE(QFileInfo(FDir + QStringLiteral("Eingang.journal")).size(), 0);
        }
        // A journal of nothing but a line cut short: the next note begins a line of its own.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"u\":\"an");
        file.close();
        {
            TLogListe logs(FDir, FClock, mode);
            logs.LoadLogs();
            logs.NoteReceived(anna, QStringLiteral("vierte"), FClock.Now());
        }
        TLogListe logs(FDir, FClock, mode);
        logs.LoadLogs();
        QCOMPARE(logs.Find(anna, false).Text.count(QStringLiteral("vierte")), 1);
    }

    // A log that cannot be written keeps its messages in the journal, however it is written:
    // they are filed again at the next start, once the log can be written.
    void JournalOutlivesALogThatCannotBeWritten_data() { WritingModes(); }
    void JournalOutlivesALogThatCannotBeWritten()
    {
        QFETCH(TLogWriter::TMode, mode);
        const TUserListeRec anna = Log("anna", "PC1", "Anna");
        const QString blocker = FDir + QStringLiteral("anna_PC1.log");
        {
            TLogListe logs(FDir, FClock, mode);
            logs.LoadLogs();
            QVERIFY(QDir().mkpath(blocker)); // a folder where the log would go
            const auto nr = logs.NoteReceived(anna, QStringLiteral("gerettet"), FClock.Now());
            QVERIFY(nr);
            logs.AddMessage(anna, true, QStringLiteral("gerettet"), FClock.Now(), nr);
            QVERIFY(!logs.IsNoted(*nr));
            logs.Flush();
            QVERIFY(QFileInfo(FDir + QStringLiteral("Eingang.journal")).size() > 0);
        }
        QVERIFY(QDir(blocker).removeRecursively());
        TLogListe logs(FDir, FClock, mode);
        logs.LoadLogs();
        logs.Flush();
        QCOMPARE(logs.Find(anna, false).Text.count(QStringLiteral("gerettet")), 1);
        QVERIFY(ReadTextFile(blocker).contains(QStringLiteral("gerettet")));
        QCOMPARE(QFileInfo(FDir + QStringLiteral("Eingang.journal")).size(), 0);
    }

    // Messages may be noted ahead of their filing: a saved log forgets only the entries up to
    // the message it holds, and one noted later but not filed yet is filed at the next start.
    void JournalKeepsWhatIsNotFiledYet_data() { WritingModes(); }
    void JournalKeepsWhatIsNotFiledYet()
    {
        QFETCH(TLogWriter::TMode, mode);
        const TUserListeRec anna = Log("anna", "PC1", "Anna");
        {
            TLogListe logs(FDir, FClock, mode);
            logs.LoadLogs();
            const auto first = logs.NoteReceived(anna, QStringLiteral("erste"), FClock.Now());
            const auto second =
                logs.NoteReceived(anna, QStringLiteral("zweite"), FClock.Now() + 0.0001);
            QVERIFY(first && second && *second > *first);
            logs.AddMessage(anna, true, QStringLiteral("erste"), FClock.Now(), first);
            logs.Flush();
            QVERIFY(QFileInfo(FDir + QStringLiteral("Eingang.journal")).size() > 0);
            QVERIFY(logs.IsNoted(*second) && !logs.IsNoted(*first));
            // The program ends before the second is filed.
        }
        TLogListe logs(FDir, FClock, mode);
        logs.LoadLogs();
        const QString text = logs.Find(anna, false).Text;
        QCOMPARE(text.count(QStringLiteral("erste")), 1);
        QCOMPARE(text.count(QStringLiteral("zweite")), 1);
        logs.Flush();
        QCOMPARE(QFileInfo(FDir + QStringLiteral("Eingang.journal")).size(), 0);
    }

    // The journal holds messages: only its user may read it, also where an earlier version left
    // it open to others, and also after it was rewritten.
    void JournalIsTheUsersAlone()
    {
        const QString journal = FDir + QStringLiteral("Eingang.journal");
        QFile file(journal);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QFile::setPermissions(journal, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther));
        TLogListe logs(FDir, FClock);
        logs.LoadLogs();
        const TUserListeRec anna = Log("anna", "PC1", "Anna");
        const auto first = logs.NoteReceived(anna, QStringLiteral("erste"), FClock.Now());
        QVERIFY(first);
        const auto privateOnly = QFile::ReadOwner | QFile::WriteOwner;
        QCOMPARE(QFile::permissions(journal) & ~(QFile::ReadUser | QFile::WriteUser), privateOnly);
        // Rewritten whole: the second stays when the first is filed.
        logs.NoteReceived(anna, QStringLiteral("zweite"), FClock.Now());
        logs.AddMessage(anna, true, QStringLiteral("erste"), FClock.Now(), first);
        QVERIFY(ReadBytes(journal).contains("zweite") && !ReadBytes(journal).contains("erste"));
        QCOMPARE(QFile::permissions(journal) & ~(QFile::ReadUser | QFile::WriteUser), privateOnly);
    }

    // What a journal line holds comes back whole, whatever characters a sender used.
    void JournalLinesKeepEveryCharacter()
    {
        const QStringList texts{QStringLiteral("\"Zitat\" und \\Pfad\\"),
                                QStringLiteral("Steuer\x01zeichen\x1f und\tTab"),
                                QStringLiteral("Grüße 🙂 – ß"),
                                QStringLiteral("\"},{\"u\":\"x\"}")};
        TUserListeRec sender = Log("anna", "PC1", "Anna \"die\" Erste");
        {
            TLogListe logs(FDir, FClock);
            logs.LoadLogs();
            for (int i = 0; i < texts.size(); ++i)
                QVERIFY(logs.NoteReceived(sender, texts.at(i), FClock.Now() + i * 0.0001));
        }
        TLogListe logs(FDir, FClock);
        logs.LoadLogs();
        const TUserListeRec filed = logs.Find(sender, false);
        QCOMPARE(filed.Name, sender.Name);
        for (const QString& text : texts)
            QVERIFY2(filed.Text.contains(text), qPrintable(text));
    }

    void ClearingAndDeletingSpareWhatCameMeanwhile_data() { WritingModes(); }
    void ClearingAndDeletingSpareWhatCameMeanwhile()
    {
        QFETCH(TLogWriter::TMode, mode);
        TLogListe logs(FDir, FClock, mode);
        const TUserListeRec anna = Log("anna", "PC1", "Anna");
        logs.AddMessage(anna, true, QStringLiteral("alt"), FClock.Now());
        const QString shown = logs.Find(anna, false).Text;
        logs.AddMessage(anna, true, QStringLiteral("neu"), FClock.Now());
        // Clearing what was shown keeps the message that came since.
        QVERIFY(logs.DeleteLogText(anna, shown));
        const QString kept = logs.Find(anna, false).Text;
        QVERIFY(kept.contains(QStringLiteral("neu")) && !kept.contains(QStringLiteral("alt")));
        QVERIFY(!logs.DeleteLogText(anna, QStringLiteral("nie gezeigt")));

        // A history entry that got a message meanwhile is not deleted; an unchanged one is.
        logs.Add(false, logs.Find(anna, false));
        const QString asked = logs.Find(anna, false).Text;
        logs.AddMessage(anna, true, QStringLiteral("noch neuer"), FClock.Now());
        QVERIFY(!logs.DeleteHistoryLog(anna, asked));
        logs.Flush();
        QVERIFY(QFile::exists(logs.LogFileName(anna)));
        // Saved and deleted at once: the save waiting for its turn does not bring it back.
        logs.Add(false, logs.Find(anna, false));
        QVERIFY(logs.DeleteHistoryLog(anna, logs.Find(anna, false).Text));
        logs.Flush();
        QVERIFY(!QFile::exists(logs.LogFileName(anna)));
        QCOMPARE(logs.Count(TLogListe::Verlauf), 0);
    }

private:
    static QString TrimBlanksOf(const QString& A) { return A.trimmed(); }
};

QUILLON_TEST(TestLogListe)
#include "tst_LogListe.moc"
