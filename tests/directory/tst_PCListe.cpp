/*
 * Checks how directory text turns into rows of login, PC and department, and how a loaded list
 * answers questions about departments. Lines() feeds single lines to the static ParseUserText,
 * while LoadAndDepartments() goes through a real file in a temporary folder. The steps of that
 * second test share one list and one path: the file is rewritten, loaded again and then deleted,
 * so each later check depends on what the steps before it left loaded.
 */
#include "PCListe.h"
#include "TestRegistry.h"
#include "TextFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPCListe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void Lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("row"); // user, PC, department; empty: no row
        QTest::newRow("full") << "mmeier|PC-SEK-07|Sekretariat"
                              << QStringList{"mmeier", "PC-SEK-07", "Sekretariat"};
        QTest::newRow("pc upper-cased")
            << "mmeier|pc-sek-07" << QStringList{"mmeier", "PC-SEK-07", ""};
        // Empty parts are dropped before the fields are given out, so what follows moves up:
        // "mmeier||Sekretariat" has two parts, Sekretariat becomes the PC and is upper-cased, and
        // the department stays empty.
        QTest::newRow("empty field does not count")
            << "mmeier||Sekretariat" << QStringList{"mmeier", "SEKRETARIAT", ""};
        QTest::newRow("blanks trimmed, inner kept")
            << "  m meier \t|  pc 7 | Haus A  " << QStringList{"m meier", "PC 7", "Haus A"};
        QTest::newRow("umlaut upper-cased")
            << "jürgen|büro-1|Bau" << QStringList{"jürgen", "BÜRO-1", "Bau"};
        // A row needs at least a login and a PC. With fewer filled parts there is no row at all,
        // not one with blanks in it.
        QTest::newRow("login only") << "mmeier" << QStringList{};
        QTest::newRow("blank line") << "   " << QStringList{};
        QTest::newRow("separators only") << "||||" << QStringList{};
        QTest::newRow("further fields ignored") << "a|b|c|d|e" << QStringList{"a", "B", "c"};
    }
    void Lines()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, row);
        const TPCUserAbteilungListeListe rows = TPCListe::ParseUserText(line);
        // The cases without a row end here, because row.at(0) below must not be called on an empty
        // list.
        if (row.isEmpty()) {
            QVERIFY(rows.isEmpty());
            return;
        }
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0), (TPCUserAbteilungListeRec{row.at(0), row.at(1), row.at(2)}));
    }

    void LoadAndDepartments()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("User.txt"));
        // UTF-16 with mark, lines ending every way.
        WriteTextFile(file, QStringLiteral("a|PC1|Verwaltung\r\nb|PC2\nc|PC1|Bau\rd|PC3|Küche"), 2);
        // The constructor loads the file itself; the queries below run without a call of LoadUser.
        TPCListe liste(file);
        QCOMPARE(liste.GetPCUserAbteilungListe().size(), 4);
        QCOMPARE(liste.GetAbteilungText(QStringLiteral("PC1")),
                 QStringLiteral("(Verwaltung) ")); // the first row
        QCOMPARE(liste.GetAbteilungText(QStringLiteral("PC2")), QString());
        QCOMPARE(liste.GetAbteilungText(QStringLiteral("pc3")), QString()); // exact comparison
        QCOMPARE(liste.GetAbteilungText(QStringLiteral("PC3")), QStringLiteral("(Küche) "));
        // Two people of PC1 in two departments: each is shown and counted in his own, whatever
        // the case of his login; somebody the directory does not know at PC1 shows PC1's first.
        QCOMPARE(liste.GetAbteilungText(QStringLiteral("PC1"), QStringLiteral("C")),
                 QStringLiteral("(Bau) "));
        QCOMPARE(liste.GetAbteilungText(QStringLiteral("PC1"), QStringLiteral("x")),
                 QStringLiteral("(Verwaltung) "));
        QVERIFY(liste.IsMember(QStringLiteral("PC1"), QStringLiteral("c"), QStringLiteral("bau")));
        QVERIFY(!liste.IsMember(QStringLiteral("PC1"), QStringLiteral("a"), QStringLiteral("Bau")));
        QVERIFY(!liste.IsMember(QStringLiteral("PC1"), QStringLiteral("x"), QStringLiteral("Bau")));
        // b at PC2 does have an empty department, yet asking for the empty one makes nobody a
        // member.
        QVERIFY(!liste.IsMember(QStringLiteral("PC2"), QStringLiteral("b"), QString()));
        QCOMPARE(liste.Members(QStringLiteral("Bau")),
                 (TPCUserAbteilungListeListe{
                     {QStringLiteral("c"), QStringLiteral("PC1"), QStringLiteral("Bau")}}));

        // The first row wins even when its department is empty.
        WriteTextFile(file, QStringLiteral("a|PC1\r\nb|PC1|Bau\r\n"), 4);
        // Loading replaces the rows instead of adding to them: the size of 2 checked further down
        // is this file alone, not 4 + 2.
        liste.LoadUser();
        QCOMPARE(liste.GetAbteilungText(QStringLiteral("PC1")), QString());

        // A missing file keeps what was loaded.
        QFile::remove(file);
        liste.LoadUser();
        QCOMPARE(liste.GetPCUserAbteilungListe().size(), 2);
        TPCListe none(file);
        QVERIFY(none.GetPCUserAbteilungListe().isEmpty());
    }
};

QUILLON_TEST(TestPCListe)
#include "tst_PCListe.moc"
