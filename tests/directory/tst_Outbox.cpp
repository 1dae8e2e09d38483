#include "KillWriter.h"
#include "Outbox.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

TOutboxEntry Entry(const QString& AId, const QString& AText, const QString& AUser = "bert",
                   const QString& APC = "PCB")
{
    TOutboxEntry entry;
    entry.MsgID = AId;
    entry.UserName = AUser;
    entry.Name = QStringLiteral("Bert Böhm");
    entry.PC = APC;
    entry.Text = AText;
    entry.Geschrieben = DateTimeFromQt(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15)));
    return entry;
}

} // namespace

class TestOutbox : public QObject {
    Q_OBJECT

    QTemporaryDir FRoot;
    QString FDir;

private Q_SLOTS:
    void init()
    {
        FDir = FRoot.filePath(QString::number(QRandomGenerator::global()->generate())) + "/";
        QDir().mkpath(FDir);
    }

    // Whatever a text holds comes back as it was written, through the file and a new program.
    void TextsComeBackAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("lines") << QStringLiteral("Zeile 1\r\nZeile 2\r\n\r\nZeile 4");
        QTest::newRow("backslashes") << QStringLiteral("C:\\neu\\temp \\\\ und \\n wörtlich");
        QTest::newRow("umlauts, signs")
            << QStringLiteral("Grüße = Größe; [Nachricht] # kein Kommentar");
        QTest::newRow("blank ends") << QStringLiteral("  eingerückt  ");
    }
    void TextsComeBackAsWritten()
    {
        QFETCH(QString, text);
        {
            TOutbox outbox(FDir);
            QVERIFY(outbox.Add(Entry("0000AAAA", text)));
            QVERIFY(outbox.Add(Entry("0000BBBB", QStringLiteral("zweite"), "", "PCC")));
        }
        TOutbox outbox(FDir);
        QVERIFY(outbox.Load());
        QCOMPARE(outbox.Count(), 2);
        QCOMPARE(outbox.Entries().at(0), Entry("0000AAAA", text));
        QCOMPARE(outbox.Entries().at(1).UserName, QString());
        QVERIFY(!QFile::exists(outbox.Filename() + ".defekt"));
    }

    // The file is for people too: one block per message in plain UTF-8, and a file mended by
    // hand (CR LF, a byte-order mark, other letter case, a key of its own) reads as meant. A
    // block that cannot be used is left out, the others stay, and the file as it was is kept
    // beside before anything writes over it.
    void TheFileIsReadableAndMendable()
    {
        TOutbox outbox(FDir);
        QVERIFY(outbox.Add(Entry("0000AAAA", QStringLiteral("Hallo\r\nWelt"))));
        const QString written = QString::fromUtf8(ReadBytes(outbox.Filename()));
        QVERIFY(
            written.contains(QStringLiteral("[Nachricht]\nID=0000AAAA\nAn=bert\nName=Bert Böhm\n"
                                            "PC=PCB\nGeschrieben=01.12.2026 09:30:15\n"
                                            "Text=Hallo\\nWelt\n")));
        // The attempts are written once there were any, and read back; an earlier version's
        // file has none, and what is not a count is none.
        QVERIFY(outbox.SetVersuche(QStringLiteral("0000AAAA"), QStringLiteral("pcb"), 3));
        QVERIFY(QString::fromUtf8(ReadBytes(outbox.Filename()))
                    .contains(QStringLiteral("Text=Hallo\\nWelt\nVersuche=3\n")));
        QVERIFY(outbox.Load());
        QCOMPARE(outbox.Entries().at(0).Versuche, 3);
        QCOMPARE(TOutbox::Parse(QStringLiteral("[Nachricht]\nID=1\nPC=P\nGeschrieben=01.12.2026 "
                                               "09:30:15\nText=x\nVersuche=viele\n"))
                     .at(0)
                     .Versuche,
                 0);

        const QByteArray mended =
            "\xEF\xBB\xBF# von Hand\r\n"
            "[nachricht]\r\nid=0000CCCC\r\nAN=anna\r\nPC=PCA\r\nGeschrieben=02.12.2026 08:00:00\r\n"
            "Gelesen=nein\r\nText=eins|zwei\r\n\r\n"
            "[Nachricht]\r\nID=0000DDDD\r\nGeschrieben=02.12.2026 08:00:00\r\nText=ohne PC\r\n"
            "[Nachricht]\r\nID=0000EEEE\r\nPC=PCE\r\nGeschrieben=32.12.2026 08:00:00\r\nText=x\r\n"
            "[Nachricht]\r\nID=0000FFFF\r\nPC=PCF\r\nGeschrieben=03.12.2026 "
            "08:00:00\r\nText=gut\r\n";
        QFile file(outbox.Filename());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(mended);
        file.close();
        QVERIFY(outbox.Load());
        QCOMPARE(outbox.Count(), 2);
        QCOMPARE(outbox.Entries().at(0).MsgID, QStringLiteral("0000CCCC"));
        QCOMPARE(outbox.Entries().at(0).UserName, QStringLiteral("anna"));
        QCOMPARE(outbox.Entries().at(0).Text, QStringLiteral("eins/zwei")); // "|" cannot travel
        QCOMPARE(outbox.Entries().at(1).PC, QStringLiteral("PCF"));
        QCOMPARE(ReadBytes(outbox.Filename() + ".defekt"), mended);
        // The next change writes the two that could be read.
        QVERIFY(outbox.Remove(QStringLiteral("0000FFFF"), QStringLiteral("pcf")));
        QCOMPARE(TOutbox::Parse(QString::fromUtf8(ReadBytes(outbox.Filename()))).size(), 1);
        QCOMPARE(ReadBytes(outbox.Filename() + ".defekt"), mended);
    }

    // Blocks mended by hand: what names nobody a datagram can carry is left out, a "|" in a name
    // or a text is mended, bytes that are not UTF-8 are read as well as they can be; in each
    // case the file as it was is kept beside.
    void HandWrittenBlocks_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("copied");
        const QByteArray head = "[Nachricht]\nID=0000AAAA\nGeschrieben=01.12.2026 09:30:15\n";
        QTest::newRow("whole") << head + "An=bert\nName=Bert\nPC=PCB\nText=x\n"
                               << 1 << "Bert" << false;
        QTest::newRow("for whoever works there") << head + "PC=PCB\nText=x\n" << 1 << "" << false;
        QTest::newRow("| in the login") << head + "An=be|rt\nPC=PCB\nText=x\n" << 0 << "" << true;
        QTest::newRow("| in the computer") << head + "An=bert\nPC=P|CB\nText=x\n"
                                           << 0 << "" << true;
        QTest::newRow("| in the name") << head + "An=bert\nName=B|ert\nPC=PCB\nText=x\n"
                                       << 1 << "B/ert" << true;
        QTest::newRow("| in the text") << head + "An=bert\nPC=PCB\nText=a|b\n" << 1 << "" << true;
        QTest::newRow("not UTF-8") << head + "An=bert\nName=B\xF6hm\nPC=PCB\nText=x\n"
                                   << 1 << QString::fromUtf8("B\xEF\xBF\xBDhm") << true;
    }

    void HandWrittenBlocks()
    {
        QFETCH(QByteArray, block);
        QFETCH(int, kept);
        QFETCH(QString, name);
        QFETCH(bool, copied);
        TOutbox outbox(FDir);
        QFile file(outbox.Filename());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(block);
        file.close();
        QVERIFY(outbox.Load());
        QCOMPARE(outbox.Count(), kept);
        if (kept > 0) {
            QCOMPARE(outbox.Entries().at(0).Name, name);
            QVERIFY(!outbox.Entries().at(0).Text.contains(QLatin1Char('|')));
        }
        QCOMPARE(outbox.Skipped(), kept == 0 ? 1 : 0);
        QCOMPARE(QFile::exists(outbox.Filename() + ".defekt"), copied);
        if (copied)
            QCOMPARE(ReadBytes(outbox.Filename() + ".defekt"), block);
    }

    // A file that exists but cannot be read is never written over; a change the disk could not
    // take is known, so that it is written later.
    void UnreadableIsNeverOverwritten()
    {
        TOutbox outbox(FDir);
        QVERIFY(outbox.Add(Entry("0000AAAA", "eins")));
        const QByteArray before = ReadBytes(outbox.Filename());
        // A folder in the file's place: neither readable nor writable as a file.
        TOutbox blocked(FDir + "sub/");
        QVERIFY(QDir().mkpath(FDir + "sub/Ausgang.txt"));
        QVERIFY(!blocked.Load());
        QVERIFY(!blocked.Add(Entry("0000BBBB", "zwei")));
        QVERIFY(QFileInfo(FDir + "sub/Ausgang.txt").isDir());
        QCOMPARE(ReadBytes(outbox.Filename()), before);

        QVERIFY(outbox.Add(Entry("0000CCCC", "drei")));
        QVERIFY(QFile::remove(outbox.Filename()));
        QVERIFY(QDir().mkpath(outbox.Filename())); // the disk refuses the next save
        QVERIFY(outbox.Remove(QStringLiteral("0000AAAA"), QStringLiteral("PCB")));
        QVERIFY(outbox.Dirty());
        QVERIFY(QDir(outbox.Filename()).removeRecursively());
        QVERIFY(outbox.Save());
        QVERIFY(!outbox.Dirty());
        QCOMPARE(TOutbox::Parse(QString::fromUtf8(ReadBytes(outbox.Filename()))).size(), 1);
    }

    // One message is kept once; what cannot be written down is not kept either.
    void AddAndRemove()
    {
        TOutbox outbox(FDir);
        QVERIFY(outbox.Load()); // no file yet
        QVERIFY(outbox.Add(Entry("0000AAAA", "eins")));
        QVERIFY(!outbox.Add(Entry("0000AAAA", "noch einmal", "bert", "pcb")));
        QVERIFY(outbox.Add(Entry("0000AAAA", "an Cleo", "cleo", "PCC")));
        QCOMPARE(outbox.CountFor(Entry("", "", "BERT", "pcb").User()), 1);
        QVERIFY(!outbox.Remove(QStringLiteral("0000AAAA"), QStringLiteral("PCX")));
        QVERIFY(outbox.Remove(QStringLiteral("0000AAAA"), QStringLiteral("PCB")));
        QCOMPARE(outbox.Count(), 1);

        TOutbox nowhere(FDir + QStringLiteral("fehlt/nicht/"));
        QVERIFY(!nowhere.Add(Entry("0000AAAA", "eins")));
        QCOMPARE(nowhere.Count(), 0);
    }

    // A program killed at random moments while it rewrites the outbox again and again leaves a
    // whole file every time: every block complete, none lost.
    void KilledWhileWriting()
    {
        for (int round = 0; round < 10; ++round) {
            bool begun = false;
            KillWriterAtRandom(QStringLiteral("outbox"), FDir, 0, 400, begun);
            QVERIFY(begun);
            TOutbox outbox(FDir);
            QVERIFY(outbox.Load());
            QVERIFY2(!QFile::exists(outbox.Filename() + ".defekt"),
                     qPrintable(QString::number(round)));
            // The writer keeps 40 or 41 messages, numbered without a gap, each ending "ENDE".
            QVERIFY2(outbox.Count() == 40 || outbox.Count() == 41,
                     qPrintable(QString::number(outbox.Count())));
            for (int i = 0; i < outbox.Count(); ++i) {
                QVERIFY(outbox.Entries().at(i).Text.endsWith(QStringLiteral("ENDE")));
                QCOMPARE(outbox.Entries().at(i).MsgID.toUInt(nullptr, 16),
                         outbox.Entries().at(0).MsgID.toUInt(nullptr, 16) + i);
            }
        }
    }
};

QUILLON_TEST(TestOutbox)
#include "tst_Outbox.moc"
