#pragma once

#include <QObject>
#include <QString>

// Balloons as desktop notifications (org.freedesktop.Notifications on the session bus), so
// that they appear whether or not a tray exists. Without a notification service nothing is
// shown and Notify reports false.
class TDesktopNotifier : public QObject {
    Q_OBJECT
public:
    explicit TDesktopNotifier(const QString& AAppName, QObject* AParent = nullptr);

    // Shows a notification with the information icon for ATimeoutSeconds and asks the server to
    // play the notification sound. Replaces the one shown before. False when none could be shown.
    bool Notify(const QString& ATitle, const QString& AText, int ATimeoutSeconds);
    // Hides the notification shown last.
    void Hide();
    bool Visible() const { return FId != 0; }

Q_SIGNALS:
    // The user clicked the notification.
    void Clicked();
    // It disappeared: timed out, dismissed or hidden.
    void Closed();

private Q_SLOTS:
    void OnClosed(uint AId, uint AReason);
    void OnAction(uint AId, const QString& AKey);

private:
    QString FAppName;
    uint FId = 0;
};
