#include "HauptQLS.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTest>

class TestStarterWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The helper's tray icon shows the programs' icon, not an empty square.
    void TrayIconHasAnImage()
    {
        TQLS_Form1 form({});
        QVERIFY(!form.TrayIcon()->icon().isNull());
        QVERIFY(!form.TrayIcon()->icon().pixmap(32, 32).isNull());
        QVERIFY(!QApplication::windowIcon().isNull());
    }
};

QUILLON_TEST(TestStarterWindow)
#include "tst_StarterWindow.moc"
