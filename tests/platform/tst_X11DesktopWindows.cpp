#include "LinuxPlatform.h"
#include "TestRegistry.h"

#include <QTest>

class TestX11DesktopWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without an X display nothing is found and nothing is activated, and nothing fails.
    void WithoutADisplay()
    {
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        const auto windows = MakeX11DesktopWindows();
        QCOMPARE(windows->FindByTitleEnd(QStringLiteral("Quillon V1.13")), TWindowId(0));
        QVERIFY(!windows->BringToFront(42));
        QVERIFY(!windows->RequestActivation(42));
        if (!display.isEmpty())
            qputenv("DISPLAY", display);
    }
};

QUILLON_TEST(TestX11DesktopWindows)
#include "tst_X11DesktopWindows.moc"
