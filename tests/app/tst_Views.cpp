#include "FakePeer.h"
#include "TestRegistry.h"
#include "TextFiles.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

namespace {
void Prepare(const TProcessValues& AValues)
{
    WriteTextFile(AValues.ProgramDir + QStringLiteral("User.txt"),
                  QStringLiteral("anna|pca|Verwaltung\r\n"), 1);
    WriteTextFile(
        AValues.AppDataDir + QStringLiteral("anna_PCA.log"),
        QStringLiteral(
            "anna|Anna|PCA\r\nNachricht von Anna (07.03.2025 09:00:00):\r\n<b>Hallo</b> & "
            "tsch\u00FC\u00DF\r\n"),
        1);
    WriteTextFile(
        AValues.AppDataDir + QStringLiteral("bert_PCB.log"),
        QStringLiteral("bert|Bert|PCB\r\nNachricht an Bert (06.03.2025 09:00:00):\r\nAlt\r\n"), 1);
    WriteTextFile(AValues.AppDataDir + QStringLiteral("Eingang.txt"),
                  QStringLiteral("anna_PCA\r\n"), 1);
    const QDateTime when(QDate(2025, 3, 7), QTime(9, 30, 0));
    QFile(AValues.AppDataDir + QStringLiteral("anna_PCA.log")).open(QIODevice::ReadWrite);
    for (const char* name : {"anna_PCA.log", "bert_PCB.log"}) {
        QFile file(AValues.AppDataDir + QString::fromLatin1(name));
        file.open(QIODevice::ReadWrite);
        file.setFileTime(when, QFileDevice::FileModificationTime);
    }
}
} // namespace

class TestViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void StartupShowsTheFirstUnreadConversation()
    {
        TFormFixture f({}, {}, Prepare);
        QTRY_VERIFY(f.Started());
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Eingang")->count(), 1);
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Eingang")->item(0)->text(),
                 QStringLiteral("Anna (Verwaltung) auf PCA (07.03.2025 09:30:00)"));
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Verlauf")->count(), 1);
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Verlauf")->item(0)->text(),
                 QStringLiteral("Bert auf PCB (07.03.2025 09:30:00)"));
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PCA"));
        QCOMPARE(Child<QLineEdit>(*f.Form, "Le1Name")->text(), QStringLiteral("Anna"));
        // Received text is shown as it is: no markup, line by line, caret at the start.
        QCOMPARE(
            Child<QPlainTextEdit>(*f.Form, "Re1Log")->toPlainText(),
            QStringLiteral("Nachricht von Anna (07.03.2025 09:00:00):\n<b>Hallo</b> & tschüß\n"));
        QCOMPARE(Child<QPlainTextEdit>(*f.Form, "Re1Log")->textCursor().position(), 0);
        // Anna is not online: what is written to her waits for her.
        QVERIFY(!Child<QPlainTextEdit>(*f.Form, "Memo1Text")->isReadOnly());
        QCOMPARE(Child<QSystemTrayIcon>(*f.Form, "Cti")->toolTip(),
                 QStringLiteral("Quillon V1.13; Ungelesen: 1"));
    }

    void PresenceRefreshesNames()
    {
        TFormFixture f({}, {}, Prepare);
        QTRY_VERIFY(f.Started());
        f.SendPresence("QL1|anna|Anna Neu|PCA|0|1|09:00:00|1|2");
        QTRY_COMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 2);
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->item(0)->text(),
                 QStringLiteral("Anna Neu (Verwaltung) auf PCA (Online seit 09:00:00)"));
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Eingang")->item(0)->text().left(9),
                 QStringLiteral("Anna Neu "));
        // Anna announces no key: her conversation goes in plain text.
        QCOMPARE(Child<QLineEdit>(*f.Form, "Le1Name")->text(),
                 QStringLiteral("Anna Neu (unverschlüsselt)"));
        QCOMPARE(f.Form->AktUserName().Name, QStringLiteral("Anna Neu"));
        f.Form->LogListe().Flush(); // the files are written in the background
        // The file keeps the old name until the next save.
        QVERIFY(ReadTextFile(f.Form->Values().AppDataDir + QStringLiteral("anna_PCA.log"))
                    .startsWith(QStringLiteral("anna|Anna|PCA")));
    }

    // Messages go on arriving while a question waits for its answer: the command acts on the
    // conversation chosen, as it was when asked, and never on what arrived meanwhile.
    void DeletingWhileMessagesArrive()
    {
        TFormFixture f({}, {}, [](const TProcessValues& AValues) {
            Prepare(AValues);
            WriteTextFile(AValues.AppDataDir + QStringLiteral("cleo_PCC.log"),
                          QStringLiteral("cleo|Cleo|PCC\r\nNachricht an Cleo (07.03.2025 "
                                         "08:00:00):\r\nFrüher\r\n"),
                          1);
        });
        TFakePeer peer(f);
        QTRY_VERIFY(f.Started());
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Verlauf")->count(), 2);
        const QString bertFile = f.Form->Values().AppDataDir + QStringLiteral("bert_PCB.log");
        const QString cleoFile = f.Form->Values().AppDataDir + QStringLiteral("cleo_PCC.log");
        auto row = [&](const char* APC) {
            for (int i = 0; i < f.Form->LogListe().Count(TLogListe::Verlauf); ++i)
                if (f.Form->LogListe().Get(TLogListe::Verlauf, i).PC == QLatin1String(APC))
                    return i;
            return -1;
        };
        // A message from AUser on APC, waited for until its conversation holds it.
        auto arrives = [&](const QString& AUser, const QString& APC, const QString& AText) {
            return [&f, &peer, AUser, APC, AText] {
                peer.SendMessage(
                    QStringLiteral("QL1|%1|%1|%2|%3|1").arg(AUser, APC, AText).toUtf8());
                TUserListeRec from;
                from.PC = APC;
                from.UserName = AUser;
                QVERIFY(QTest::qWaitFor(
                    [&] { return f.Form->LogListe().Find(from, false).Text.contains(AText); }));
            };
        };

        // Bert writes while his entry's deletion is asked: his log, now unread, stays whole.
        Child<QListWidget>(*f.Form, "Lb1Verlauf")->setFocus();
        Child<QListWidget>(*f.Form, "Lb1Verlauf")->setCurrentRow(row("PCB"));
        f.WhileAsking =
            arrives(QStringLiteral("bert"), QStringLiteral("PCB"), QStringLiteral("Neu von Bert"));
        QTest::keyClick(Child<QListWidget>(*f.Form, "Lb1Verlauf"), Qt::Key_Delete);
        f.Form->LogListe().Flush(); // the files are written in the background
        QVERIFY(QFile::exists(bertFile));
        QVERIFY(ReadTextFile(bertFile).contains(QStringLiteral("Neu von Bert")));
        QVERIFY(ReadTextFile(bertFile).contains(QStringLiteral("Alt")));
        QVERIFY(!f.Sounds().contains(QStringLiteral("sDelete")));

        // Mark Bert read again; Cleo's message moves her out of the history above him while
        // his deletion is asked: Bert goes, Cleo stays.
        f.WhileAsking = nullptr;
        f.Form->SetAktUserName(f.Form->LogListe().Find(peer.Record(), false));
        QVERIFY(Trigger(*f.Form, "MenuAktGelesen"));
        QVERIFY(row("PCB") >= 0 && row("PCC") >= 0);
        Child<QListWidget>(*f.Form, "Lb1Verlauf")->setFocus();
        Child<QListWidget>(*f.Form, "Lb1Verlauf")->setCurrentRow(row("PCB"));
        f.WhileAsking =
            arrives(QStringLiteral("cleo"), QStringLiteral("PCC"), QStringLiteral("Neu von Cleo"));
        QTest::keyClick(Child<QListWidget>(*f.Form, "Lb1Verlauf"), Qt::Key_Delete);
        f.Form->LogListe().Flush(); // the files are written in the background
        QVERIFY(!QFile::exists(bertFile));
        QVERIFY(ReadTextFile(cleoFile).contains(QStringLiteral("Neu von Cleo")));
        QVERIFY(ReadTextFile(cleoFile).contains(QStringLiteral("Früher")));
        QCOMPARE(row("PCB"), -1);

        // Clearing Cleo's log while she writes again keeps what she wrote meanwhile.
        f.Form->SetAktUserName(f.Form->LogListe().Get(TLogListe::Eingang, 0));
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PCC"));
        f.WhileAsking = arrives(QStringLiteral("cleo"), QStringLiteral("PCC"),
                                QStringLiteral("Noch einmal Cleo"));
        QVERIFY(Trigger(*f.Form, "PuEditLogLeeren"));
        f.Form->LogListe().Flush(); // the files are written in the background
        const QString cleo = ReadTextFile(cleoFile);
        QVERIFY(cleo.contains(QStringLiteral("Noch einmal Cleo")));
        QVERIFY(!cleo.contains(QStringLiteral("Neu von Cleo")) &&
                !cleo.contains(QStringLiteral("Früher")));
        QVERIFY(Child<QPlainTextEdit>(*f.Form, "Re1Log")
                    ->toPlainText()
                    .contains(QStringLiteral("Noch einmal Cleo")));
    }

    void NoLogsNoConversation()
    {
        TFormFixture f;
        QTRY_VERIFY(f.Started());
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Eingang")->count(), 0);
        QCOMPARE(f.Form->AktUserName(), TUserListeRec{});
        QCOMPARE(Child<QPlainTextEdit>(*f.Form, "Re1Log")->toPlainText(), QString());
        QCOMPARE(Child<QLineEdit>(*f.Form, "Le1Name")->text(), QString());
    }
};

QUILLON_TEST(TestViews)
#include "tst_Views.moc"
