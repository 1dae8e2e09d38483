#include "Clock.h"
#include "FakeClock.h"
#include "PCListe.h"
#include "ProcessValues.h"
#include "RecipientChoice.h"
#include "TestRegistry.h"
#include "UserListe.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Five users online (the own one among them), a directory with two departments, one of them
// spelt twice, and a user of a department who is not online.
struct TChoiceFixture {
    TChoiceFixture()
    {
        QFile file(Dir.filePath(QStringLiteral("User.txt")));
        file.open(QIODevice::WriteOnly);
        file.write("anna|PCA|Einkauf\nbert|PCB|Verkauf\ncarl|PCC|einkauf\n"
                   "dora|PCD|Einkauf\nich|PCI|Einkauf\neva|PCE|\n");
        file.close();
        Directory.LoadUser();
        Values.PCName = QStringLiteral("PCI");
        Values.LoginName = QStringLiteral("ich");
        for (const char* who :
             {"Anna|PCA|anna", "Bert|PCB|bert", "Carl|PCC|carl", "Ich|PCI|ich", "Eva|PCE|eva"})
            Users.Add(User(QString::fromLatin1(who)), true);
    }
    static TUserListeRec User(const QString& AFields)
    {
        TUserListeRec rec;
        rec.Name = AFields.section(u'|', 0, 0);
        rec.PC = AFields.section(u'|', 1, 1);
        rec.UserName = AFields.section(u'|', 2, 2);
        return rec;
    }
    QStringList Names(const QList<TUserListeRec>& ARecords) const
    {
        QStringList names;
        for (const TUserListeRec& rec : ARecords)
            names << rec.Name;
        names.sort();
        return names;
    }

    QTemporaryDir Dir;
    TFakeClock Clock;
    TUserListe Users{Clock};
    TPCListe Directory{Dir.filePath(QStringLiteral("User.txt"))};
    TProcessValues Values;
    TRecipientChoice Choice{Users, Directory, Values};
};

} // namespace

class TestRecipientChoice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What the online list's marks do, step by step: the words said and the choice they leave.
    void MarksAndWhatIsSaid()
    {
        TChoiceFixture f;
        auto user = [](const char* AFields) {
            return TChoiceFixture::User(QString::fromLatin1(AFields));
        };
        const TUserListeRec a = user("Anna|PCA|anna"), b = user("Bert|PCB|bert"),
                            c = user("Carl|PCC|carl"), e = user("Eva|PCE|eva");
        const struct {
            QList<TUserListeRec> Marked;
            bool ByKey;
            QString Said;
            QString Caption;
        } steps[] = {
            // Moving with the arrows selects one line: nothing to say, no choice.
            {{a}, false, {}, {}},
            // Ctrl+Space on a second line.
            {{a, b},
             true,
             QStringLiteral("Bert markiert, 2 Empfänger"),
             QStringLiteral("2 Empfänger")},
            {{a, b, c},
             true,
             QStringLiteral("Carl markiert, 3 Empfänger"),
             QStringLiteral("3 Empfänger")},
            // Ctrl+Space again on a marked line.
            {{a, c},
             true,
             QStringLiteral("Bert nicht markiert, 2 Empfänger"),
             QStringLiteral("2 Empfänger")},
            // Shift+End: several at once.
            {{a, b, c, e}, true, QStringLiteral("4 markiert"), QStringLiteral("4 Empfänger")},
            // An arrow alone ends the marks.
            {{e}, false, QStringLiteral("Markierungen aufgehoben"), {}},
            {{b}, false, {}, {}},
        };
        for (const auto& step : steps) {
            QCOMPARE(f.Choice.SetMarked(step.Marked, step.ByKey), step.Said);
            QCOMPARE(f.Choice.Caption(), step.Caption);
            QCOMPARE(f.Choice.IsActive(), !step.Caption.isEmpty());
        }
        f.Choice.SetMarked({a, c}, true);
        QCOMPARE(f.Names(f.Choice.Recipients()), (QStringList{"Anna", "Carl"}));
        QVERIFY(f.Choice.IsMarked(c));
        // A marked user who goes offline is no recipient any more; the caption follows.
        QSignalSpy changed(&f.Choice, &TRecipientChoice::Changed);
        TUserListeRec gone = c;
        f.Users.Add(gone, false);
        f.Choice.Refresh();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.Choice.Caption(), QStringLiteral("1 Empfänger"));
        QCOMPARE(f.Names(f.Choice.Recipients()), QStringList{"Anna"});
        // Choosing a department ends the marks.
        f.Choice.ChooseDepartment(QStringLiteral("Einkauf"));
        QVERIFY(!f.Choice.IsMarked(a));
    }

    // A department: those of it online, whatever the case of its spelling, and those of the
    // directory not logged on, never the own user; everyone: all online but the own user. The
    // menu's counts agree with what is sent.
    void DepartmentsAndEveryone()
    {
        TChoiceFixture f;
        QCOMPARE(f.Choice.Departments(), (QStringList{"Einkauf", "Verkauf"}));
        QSignalSpy changed(&f.Choice, &TRecipientChoice::Changed);
        f.Choice.ChooseDepartment(QStringLiteral("Einkauf"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.Names(f.Choice.Recipients()), (QStringList{"Anna", "Carl"}));
        const QList<TUserListeRec> absent = f.Choice.Absent();
        QCOMPARE(absent.size(), 1);
        QCOMPARE(absent.first().PC, QStringLiteral("PCD"));
        QCOMPARE(absent.first().UserName, QStringLiteral("dora"));
        QCOMPARE(f.Choice.Caption(),
                 QStringLiteral("Abteilung Einkauf, 3 Empfänger, 1 nicht angemeldet"));
        QCOMPARE(f.Choice.OnlineCount(QStringLiteral("EINKAUF")), 2);
        // Dora of the department comes online.
        f.Users.Add(TChoiceFixture::User(QStringLiteral("Dora|PCD|dora")), true);
        f.Choice.Refresh();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(f.Choice.Caption(), QStringLiteral("Abteilung Einkauf, 3 Empfänger"));
        QVERIFY(f.Choice.Absent().isEmpty());
        f.Choice.ChooseAll();
        QCOMPARE(f.Names(f.Choice.Recipients()),
                 (QStringList{"Anna", "Bert", "Carl", "Dora", "Eva"}));
        QCOMPARE(f.Choice.Caption(), QStringLiteral("Alle, 5 Empfänger"));
        QCOMPARE(f.Choice.OnlineCount({}), 5);
        QVERIFY(f.Choice.Absent().isEmpty()); // everyone means everyone online
        // Marking in the list does not end a department or everyone until two are marked.
        QCOMPARE(f.Choice.SetMarked({TChoiceFixture::User(QStringLiteral("Anna|PCA|anna"))}, false),
                 QString());
        QCOMPARE(f.Choice.Kind(), TRecipientChoice::TKind::All);
        f.Choice.Clear();
        QVERIFY(!f.Choice.IsActive());
        QVERIFY(f.Choice.Recipients().isEmpty());
        QCOMPARE(f.Choice.Caption(), QString());
    }
};

QUILLON_TEST(TestRecipientChoice)
#include "tst_RecipientChoice.moc"
