#include "FormFixture.h"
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
        QTRY_VERIFY(f.Form->SchonGestartetS());
        QCOMPARE(f.Form->Lb1Eingang()->count(), 1);
        QCOMPARE(f.Form->Lb1Eingang()->item(0)->text(),
                 QStringLiteral("Anna (Verwaltung) auf PCA (07.03.2025 09:30:00)"));
        QCOMPARE(f.Form->Lb1Verlauf()->count(), 1);
        QCOMPARE(f.Form->Lb1Verlauf()->item(0)->text(),
                 QStringLiteral("Bert auf PCB (07.03.2025 09:30:00)"));
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PCA"));
        QCOMPARE(f.Form->Le1Name()->text(), QStringLiteral("Anna"));
        // Received text is shown as it is: no markup, line by line, caret at the start.
        QCOMPARE(
            f.Form->Re1Log()->toPlainText(),
            QStringLiteral("Nachricht von Anna (07.03.2025 09:00:00):\n<b>Hallo</b> & tschüß\n"));
        QCOMPARE(f.Form->Re1Log()->textCursor().position(), 0);
        QVERIFY(f.Form->Memo1Text()->isReadOnly()); // Anna is not online
        QCOMPARE(f.Form->IconHint(), QStringLiteral("Quillon V1.13; Ungelesen: 1"));
    }

    void PresenceRefreshesNamesAndOpensTheTextField()
    {
        TFormFixture f({}, {}, Prepare);
        QTRY_VERIFY(f.Form->SchonGestartetS());
        f.SendPresence("QL1|anna|Anna Neu|PCA|0|1|09:00:00|1|2");
        QTRY_COMPARE(f.Form->Lb1Liste()->count(), 2);
        QCOMPARE(f.Form->Lb1Liste()->item(0)->text(),
                 QStringLiteral("Anna Neu (Verwaltung) auf PCA (Online seit 09:00:00)"));
        QCOMPARE(f.Form->Lb1Eingang()->item(0)->text().left(9), QStringLiteral("Anna Neu "));
        QCOMPARE(f.Form->Le1Name()->text(), QStringLiteral("Anna Neu"));
        QCOMPARE(f.Form->AktUserName().Name, QStringLiteral("Anna Neu"));
        // The file keeps the old name until the next save.
        QVERIFY(ReadTextFile(f.Form->Values().AppDataDir + QStringLiteral("anna_PCA.log"))
                    .startsWith(QStringLiteral("anna|Anna|PCA")));
    }

    void NoLogsNoConversation()
    {
        TFormFixture f;
        QTRY_VERIFY(f.Form->SchonGestartetS());
        QCOMPARE(f.Form->Lb1Eingang()->count(), 0);
        QCOMPARE(f.Form->AktUserName(), TUserListeRec{});
        QCOMPARE(f.Form->Re1Log()->toPlainText(), QString());
        QCOMPARE(f.Form->Le1Name()->text(), QString());
    }
};

QUILLON_TEST(TestViews)
#include "tst_Views.moc"
