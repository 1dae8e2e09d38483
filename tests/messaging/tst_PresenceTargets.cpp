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

        targets.Heard(QHostAddress(QStringLiteral("198.18.0.12")), Own, 0); // own subnet
        targets.Heard(QHostAddress(QStringLiteral("127.0.0.1")), Own, 0);
        targets.Heard(QHostAddress(QStringLiteral("255.255.255.255")), Own, 0);
        targets.Heard(QHostAddress(QStringLiteral("198.18.2.7")), Own, 0); // also an extra
        targets.Heard(QHostAddress(QStringLiteral("198.18.3.9")), Own, 1000);
        QCOMPARE(Texts(targets.Targets(Own, 2000)),
                 (QStringList{QStringLiteral("198.18.1.255"), QStringLiteral("198.18.2.7"),
                              QStringLiteral("198.18.3.9")}));
        // Silent for longer than the answer lasts: no longer answered.
        QCOMPARE(Texts(targets.Targets(Own, 1000 + TPresenceTargets::AnswerForMs + 1)),
                 (QStringList{QStringLiteral("198.18.1.255"), QStringLiteral("198.18.2.7")}));
    }

    // Forged senders by the thousand get at most MaxAnswered answers per beacon, and a real
    // sender finds room again once the forged ones have gone quiet.
    void AnswersAreBounded()
    {
        TPresenceTargets targets;
        for (quint32 i = 0; i < 5000; ++i)
            targets.Heard(QHostAddress(0xC6120000u + 0x100u + i), Own, 0); // 198.18.1.0 and on
        QCOMPARE(targets.Targets(Own, 0).size(), TPresenceTargets::MaxAnswered);
        const QHostAddress real(QStringLiteral("198.18.200.1"));
        targets.Heard(real, Own, 100);
        QVERIFY(!targets.Targets(Own, 100).contains(real));
        targets.Heard(real, Own, TPresenceTargets::AnswerForMs + 1);
        QCOMPARE(targets.Targets(Own, TPresenceTargets::AnswerForMs + 1),
                 QList<QHostAddress>{real});
    }
};

QUILLON_TEST(TestPresenceTargets)
#include "tst_PresenceTargets.moc"
