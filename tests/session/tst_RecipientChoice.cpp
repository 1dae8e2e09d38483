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
// spelt twice, a user of a department who is not online, and Fritz of another department who
// shares Anna's PC.
struct TChoiceFixture {
    TChoiceFixture()
    {
        QFile file(Dir.filePath(QStringLiteral("User.txt")));
        file.open(QIODevice::WriteOnly);
        file.write("anna|PCA|Einkauf\nbert|PCB|Verkauf\ncarl|PCC|einkauf\n"
                   "dora|PCD|Einkauf\nich|PCI|Einkauf\neva|PCE|\nfritz|pca|Verkauf\n");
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
    // Once two are marked the marks are the choice until a move selects another line or the
    // last mark goes: never does the open conversation take over while marks are left.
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
            // Shift back to the start: one mark is left, and it is the choice, by name.
            {{a}, true, QStringLiteral("1 markiert"), QStringLiteral("1 Empfänger: Anna")},
            // The last mark taken away ends the choice.
            {{}, true, QStringLiteral("Anna nicht markiert"), {}},
            {{a, b}, true, QStringLiteral("2 markiert"), QStringLiteral("2 Empfänger")},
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
        // A marked user who goes offline is no recipient any more; the caption follows at once,
        // and when the list is drawn without him, that he went is said. The choice holds.
        QSignalSpy changed(&f.Choice, &TRecipientChoice::Changed);
        f.Users.Add(c, false);
        f.Choice.Refresh();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.Choice.Caption(), QStringLiteral("1 Empfänger: Anna"));
        QCOMPARE(f.Names(f.Choice.Recipients()), QStringList{"Anna"});
        QCOMPARE(f.Choice.ListeShown({a}),
                 QStringLiteral("Carl ist nicht mehr angemeldet; 1 Empfänger"));
        QCOMPARE(f.Choice.ListeShown({a}), QString());
        f.Users.Add(a, false);
        QCOMPARE(f.Choice.ListeShown({}),
                 QStringLiteral("Anna ist nicht mehr angemeldet; 0 Empfänger"));
        QCOMPARE(f.Choice.Kind(), TRecipientChoice::TKind::Marked);
        QVERIFY(f.Choice.Recipients().isEmpty());
        // Carl comes back: he is not marked again by himself.
        f.Users.Add(c, true);
        QCOMPARE(f.Choice.ListeShown({}), QString());
        QVERIFY(f.Choice.Recipients().isEmpty());
        // Without a marked choice the list's selection is only where the user stands.
        f.Choice.Clear();
        QCOMPARE(f.Choice.ListeShown({b}), QString());
        QVERIFY(!f.Choice.IsActive());
        // Choosing a department ends the marks.
        f.Choice.SetMarked({b, c}, true);
        f.Choice.ChooseDepartment(QStringLiteral("Einkauf"));
        QVERIFY(!f.Choice.IsMarked(b));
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
        // A department is its people: Fritz works at Anna's PC for Verkauf. While Anna is logged
        // on there, Fritz is not, and Anna is no recipient of Verkauf.
        f.Choice.ChooseDepartment(QStringLiteral("Verkauf"));
        QCOMPARE(f.Names(f.Choice.Recipients()), QStringList{"Bert"});
        QCOMPARE(f.Choice.Absent().size(), 1);
        QCOMPARE(f.Choice.Absent().first().UserName, QStringLiteral("fritz"));
        QCOMPARE(f.Choice.Absent().first().PC, QStringLiteral("PCA"));
        QCOMPARE(f.Choice.Caption(),
                 QStringLiteral("Abteilung Verkauf, 2 Empfänger, 1 nicht angemeldet"));
        QCOMPARE(f.Choice.OnlineCount(QStringLiteral("Verkauf")), 1);
        // Anna signs off and Fritz signs on at the same PC: now he is the recipient there, and
        // Anna is not logged on for Einkauf.
        f.Users.Add(TChoiceFixture::User(QStringLiteral("Anna|PCA|anna")), false);
        f.Users.Add(TChoiceFixture::User(QStringLiteral("Fritz|PCA|Fritz")), true);
        QCOMPARE(f.Names(f.Choice.Recipients()), (QStringList{"Bert", "Fritz"}));
        QVERIFY(f.Choice.Absent().isEmpty());
        f.Choice.ChooseDepartment(QStringLiteral("Einkauf"));
        QCOMPARE(f.Names(f.Choice.Recipients()), (QStringList{"Carl", "Dora"}));
        QCOMPARE(f.Choice.Absent().size(), 1);
        QCOMPARE(f.Choice.Absent().first().UserName, QStringLiteral("anna"));
        f.Users.Add(TChoiceFixture::User(QStringLiteral("Fritz|PCA|Fritz")), false);
        f.Users.Add(TChoiceFixture::User(QStringLiteral("Anna|PCA|anna")), true);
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
