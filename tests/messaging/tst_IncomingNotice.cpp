/*
 * Checks what an incoming message sets off: speech, a restored window or a tray balloon. Each data
 * row holds four inputs and the three expected flags, and Qt runs the test method once for each
 * row. Sender and text are the same throughout, so only the inputs can change the flags.
 */
#include "IncomingNotice.h"
#include "TestRegistry.h"

#include <QTest>

class TestIncomingNotice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void WhatTheUserGets_data()
    {
        QTest::addColumn<bool>("readAloud");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("speak");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("balloon");
        QTest::newRow("window shown") << true << false << false << true << true << false << false;
        QTest::newRow("not read aloud")
            << false << false << false << false << false << false << false;
        // In the tray the restore input decides: without it a balloon appears, with it the window
        // comes back and the balloon is left out.
        QTest::newRow("tray, balloon") << true << false << true << false << true << false << true;
        QTest::newRow("tray, restore") << false << false << true << true << false << true << false;
        // Busy: the message waits in the inbox without a word.
        QTest::newRow("busy") << true << true << false << false << false << false << false;
        QTest::newRow("busy in the tray")
            << true << true << true << true << false << false << false;
    }

    void WhatTheUserGets()
    {
        QFETCH(bool, readAloud);
        QFETCH(bool, busy);
        QFETCH(bool, inTray);
        QFETCH(bool, restore);
        const TIncomingNotice notice =
            IncomingNotice(QStringLiteral("Anna Berg"), QStringLiteral("Kaffee?\r\nUm drei"),
                           readAloud, busy, inTray, restore);
        QTEST(notice.Speak, "speak");
        QTEST(notice.Restore, "restored");
        QTEST(notice.Balloon, "balloon");
        // The texts are expected in the busy rows too, so filled texts do not mean that anything
        // is spoken or shown; only the flags tell that.
        QCOMPARE(notice.Spoken, QStringLiteral("Nachricht von Anna Berg:\r\nKaffee?\r\nUm drei"));
        QCOMPARE(notice.BalloonTitle, QStringLiteral("Nachricht von Anna Berg"));
    }
};

QUILLON_TEST(TestIncomingNotice)
#include "tst_IncomingNotice.moc"
