#include "PresenceTargets.h"
#include "TestRegistry.h"

#include <QTest>

namespace {
// A workstation on 198.18.0.0/24.
const TBroadcastList Own{{QStringLiteral("198.18.0.11"), QStringLiteral("255.255.255.0"),
                          QStringLiteral("198.18.0.255"), QStringLiteral("00-00-00-00-00-01")}};

QStringList Texts(const QList<QHostAddress>& AAddresses)
{
    QStringList result;
    for (const QHostAddress& address : AAddresses)
        result << address.toString();
    result.sort();
    return result;
}
} // namespace

// A sender heard as a workstation announcing itself does: twice, a beacon apart.
void HeardTwice(TPresenceTargets& ATargets, const QHostAddress& APeer, qint64 AAt)
{
    ATargets.Heard(APeer, Own, AAt, true);
    ATargets.Heard(APeer, Own, AAt + 3000, true);
}

class TestPresenceTargets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The extra targets go once each and never twice with the own broadcast; a sender beyond
    // the own subnets is answered while it keeps announcing, one of the own subnets never.
    void ExtraTargetsAndAnswers()
    {
        TPresenceTargets targets;
        targets.SetExtra({QHostAddress(QStringLiteral("198.18.1.255")),
                          QHostAddress(QStringLiteral("198.18.0.255")),
                          QHostAddress(QStringLiteral("198.18.2.7")),
                          QHostAddress(QStringLiteral("198.18.2.7"))});
        QCOMPARE(Texts(targets.Targets(Own, 0)),
                 (QStringList{QStringLiteral("198.18.1.255"), QStringLiteral("198.18.2.7")}));

        HeardTwice(targets, QHostAddress(QStringLiteral("198.18.0.12")), 0); // own subnet
        HeardTwice(targets, QHostAddress(QStringLiteral("127.0.0.1")), 0);
        HeardTwice(targets, QHostAddress(QStringLiteral("255.255.255.255")), 0);
        HeardTwice(targets, QHostAddress(QStringLiteral("198.18.2.7")), 0); // also an extra
        HeardTwice(targets, QHostAddress(QStringLiteral("198.18.3.9")), 1000);
        QCOMPARE(Texts(targets.Targets(Own, 4000)),
                 (QStringList{QStringLiteral("198.18.1.255"), QStringLiteral("198.18.2.7"),
                              QStringLiteral("198.18.3.9")}));
        // Silent for longer than the answer lasts: no longer answered.
        QCOMPARE(Texts(targets.Targets(Own, 4000 + TPresenceTargets::AnswerForMs + 1)),
                 (QStringList{QStringLiteral("198.18.1.255"), QStringLiteral("198.18.2.7")}));
    }

    // What a forger sends from a made-up address earns no answer: one datagram, a burst within
    // a moment, an announcement that came to a broadcast address or is not a whole online one.
    void ForgedSendersAreNotAnswered_data()
    {
        QTest::addColumn<QList<qint64>>("heardAt");
        QTest::addColumn<bool>("answerable");
        QTest::addColumn<bool>("answered");
        QTest::newRow("once") << QList<qint64>{0} << true << false;
        QTest::newRow("a burst") << QList<qint64>{0, 10, 20, 500, 900} << true << false;
        QTest::newRow("to a broadcast address") << QList<qint64>{0, 3000, 6000} << false << false;
        QTest::newRow("twice, too far apart")
            << QList<qint64>{0, TPresenceTargets::AnswerForMs + 1} << true << false;
        QTest::newRow("a workstation announcing") << QList<qint64>{0, 3000} << true << true;
    }

    void ForgedSendersAreNotAnswered()
    {
        QFETCH(QList<qint64>, heardAt);
        QFETCH(bool, answerable);
        QFETCH(bool, answered);
        TPresenceTargets targets;
        const QHostAddress victim(QStringLiteral("198.18.7.7"));
        for (const qint64 at : heardAt)
            targets.Heard(victim, Own, at, answerable);
        QCOMPARE(targets.Targets(Own, heardAt.last()).contains(victim), answered);
    }

    // Forged senders by the thousand, each heard twice, get at most MaxPerBeacon answers per
    // beacon; every kept sender is answered in turn; a real sender finds room again once the
    // forged ones have gone quiet, also after a flood of single datagrams.
    void AnswersAreBounded()
    {
        TPresenceTargets targets;
        for (quint32 i = 0; i < 5000; ++i)
            HeardTwice(targets, QHostAddress(0xC6120000u + 0x100u + i), 0); // 198.18.1.0 and on
        QSet<quint32> answered;
        for (int beacon = 0; beacon < 8; ++beacon) {
            const QList<QHostAddress> round = targets.Targets(Own, 3000 + beacon);
            QCOMPARE(round.size(), TPresenceTargets::MaxPerBeacon);
            for (const QHostAddress& address : round)
                answered.insert(address.toIPv4Address());
        }
        QCOMPARE(answered.size(), TPresenceTargets::MaxAnswered);
        const QHostAddress real(QStringLiteral("198.18.200.1"));
        HeardTwice(targets, real, 100);
        QVERIFY(!targets.Targets(Own, 3100).contains(real));
        const qint64 later = 3000 + TPresenceTargets::AnswerForMs + 1;
        for (quint32 i = 0; i < 5000; ++i)
            targets.Heard(QHostAddress(0xC6130000u + i), Own, later, true); // heard once each
        HeardTwice(targets, real, later + 10);
        QCOMPARE(targets.Targets(Own, later + 3010), QList<QHostAddress>{real});
    }
};

QUILLON_TEST(TestPresenceTargets)
#include "tst_PresenceTargets.moc"
