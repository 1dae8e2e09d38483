#include "RecentMessages.h"
#include "TestRegistry.h"

#include <QTest>

class TestRecentMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A message is known by its sender and identifier for a while; memory stays bounded.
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
        QVERIFY(
            recent.SeenBefore(bert, pcb, QStringLiteral("0001"), text, TRecentMessages::KeepMs));
        QVERIFY(!recent.SeenBefore(bert, pcb, QStringLiteral("0001"), text,
                                   TRecentMessages::KeepMs + 1));

        for (int i = 0; i < 3 * TRecentMessages::MaxKept; ++i)
            recent.SeenBefore(bert, pcb, QString::number(i), text, 2 * TRecentMessages::KeepMs);
        QVERIFY(recent.Count() <= TRecentMessages::MaxKept);
        // The newest are the ones kept.
        QVERIFY(recent.SeenBefore(bert, pcb, QString::number(3 * TRecentMessages::MaxKept - 1),
                                  text, 2 * TRecentMessages::KeepMs));
    }
};

QUILLON_TEST(TestRecentMessages)
#include "tst_RecentMessages.moc"
