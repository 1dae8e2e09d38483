#include "RecentMessages.h"
#include "TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestRecentMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A message is known by its sender, identifier and text; each copy keeps it known for
    // another while; memory stays bounded and keeps the newest.
    void KnownForAWhile()
    {
        TRecentMessages recent;
        const QString bert = QStringLiteral("bert"), pcb = QStringLiteral("PCB");
        const QString text = QStringLiteral("Hallo");
        QVERIFY(!recent.SeenBefore(bert, pcb, QStringLiteral("0001"), text, 0));
        QVERIFY(recent.SeenBefore(bert, pcb, QStringLiteral("0001"), text, 1000));
        QVERIFY(!recent.SeenBefore(bert, pcb, QStringLiteral("0002"), text, 1000));
        QVERIFY(
            !recent.SeenBefore(QStringLiteral("anna"), pcb, QStringLiteral("0001"), text, 1000));
        QVERIFY(
            !recent.SeenBefore(bert, QStringLiteral("PCC"), QStringLiteral("0001"), text, 1000));
        // The same identifier with another text is another message.
        QVERIFY(
            !recent.SeenBefore(bert, pcb, QStringLiteral("0001"), QStringLiteral("Hallo!"), 1000));
        // A copy now and then keeps it known for ever; silence for longer than KeepMs does not.
        qint64 at = 1000;
        for (int i = 0; i < 5; ++i) {
            at += TRecentMessages::KeepMs;
            QVERIFY(recent.SeenBefore(bert, pcb, QStringLiteral("0001"), text, at));
        }
        QVERIFY(!recent.SeenBefore(bert, pcb, QStringLiteral("0001"), text,
                                   at + TRecentMessages::KeepMs + 1));

        for (int i = 0; i < 3 * TRecentMessages::MaxKept; ++i)
            recent.SeenBefore(bert, pcb, QString::number(i), text, at + 2);
        QVERIFY(recent.Count() <= TRecentMessages::MaxKept);
        // The newest are the ones kept.
        QVERIFY(recent.SeenBefore(bert, pcb, QString::number(3 * TRecentMessages::MaxKept - 1),
                                  text, at + 2));
    }

    // A message without an identifier (a datagram that ends after the text) is never a copy:
    // the same short answer twice is two messages.
    void NoIdentifierNeverACopy()
    {
        TRecentMessages recent;
        for (int i = 0; i < 3; ++i)
            QVERIFY(!recent.SeenBefore(QStringLiteral("bert"), QStringLiteral("PCB"), QString(),
                                       QStringLiteral("ok"), 1000 + i));
        QCOMPARE(recent.Count(), 0);
    }

    // The memory survives a restart, copies included; a broken file loses only its broken
    // lines; entries older than KeepMs are forgotten at the start.
    void SurvivesARestart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QLatin1String(TRecentMessages::FileName));
        const QString bert = QStringLiteral("bert"), pcb = QStringLiteral("PCB");
        {
            TRecentMessages recent(file);
            QVERIFY(!recent.SeenBefore(bert, pcb, QStringLiteral("A"), QStringLiteral("a"), 0));
            QVERIFY(!recent.SeenBefore(bert, pcb, QStringLiteral("B"), QStringLiteral("b"), 0));
            // B is heard again later: it is known from then on.
            QVERIFY(recent.SeenBefore(bert, pcb, QStringLiteral("B"), QStringLiteral("b"),
                                      TRecentMessages::KeepMs / 2));
        }
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::Append));
        broken.write("zz not a line\n0123");
        broken.close();
        TRecentMessages again;
        again.SetFileName(file);
        const qint64 later = TRecentMessages::KeepMs + 10;
        QVERIFY(again.SeenBefore(bert, pcb, QStringLiteral("B"), QStringLiteral("b"), later));
        QVERIFY(!again.SeenBefore(bert, pcb, QStringLiteral("A"), QStringLiteral("a"), later));
        QVERIFY(!again.SeenBefore(bert, pcb, QStringLiteral("C"), QStringLiteral("c"), later));
    }
};

QUILLON_TEST(TestRecentMessages)
#include "tst_RecentMessages.moc"
