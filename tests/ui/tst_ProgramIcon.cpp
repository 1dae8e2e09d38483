#include "ProgramIcon.h"
#include "TestRegistry.h"

#include <QTest>

class TestProgramIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The tray tells the status apart by colour and by the badge's shape: online has none, away
    // a clock's hands, busy a bar; every size is drawn, not left empty.
    void EachStatusItsLook()
    {
        const QImage online = ProgramImage(64, TIconKind::Online);
        const QImage away = ProgramImage(64, TIconKind::Away);
        const QImage busy = ProgramImage(64, TIconKind::Busy);
        QCOMPARE(QColor(online.pixel(10, 10)), QColor(0x1f, 0x5f, 0xa8));
        QCOMPARE(QColor(away.pixel(10, 10)), QColor(0xb8, 0x6e, 0x00));
        QCOMPARE(QColor(busy.pixel(10, 10)), QColor(0xb3, 0x26, 0x1e));
        // The badge: white where the hands are not, the status colour on the bar.
        QCOMPARE(QColor(away.pixel(44, 50)), QColor(Qt::white));
        QCOMPARE(QColor(busy.pixel(44, 50)).red(), 0xb3);
        QCOMPARE(qAlpha(online.pixel(56, 56)), 0); // no badge
        for (int size : {16, 256}) {
            const QImage image = ProgramImage(size);
            QCOMPARE(image.size(), QSize(size, size));
            QCOMPARE(qAlpha(image.pixel(size / 2, size / 4)), 255);
        }
    }
};

QUILLON_TEST(TestProgramIcon)
#include "tst_ProgramIcon.moc"
