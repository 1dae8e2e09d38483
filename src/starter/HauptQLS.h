#pragma once

#include "StarterArgs.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

class QSystemTrayIcon;
class TDesktopNotifier;

// The restart helper's hidden window: a tray icon with a countdown balloon, then the start.
class TQLS_Form1 : public QWidget {
    Q_OBJECT
public:
    static inline const QString ProductName = QStringLiteral("QuillonStarter V1.02");

    explicit TQLS_Form1(const QStringList& AArguments);
    const QSystemTrayIcon* TrayIcon() const { return FCti; }

private:
    void Timer1MinimierenTimer();
    void Timer1StarteTimer();

    QStringList FArguments;
    std::optional<TStarterPlan> FPlan;
    QTimer FTimer1Minimieren;
    QTimer FTimer1Starte;
    QSystemTrayIcon* FCti = nullptr;
    TDesktopNotifier* FNotifier = nullptr;
};
