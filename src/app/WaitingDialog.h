#pragma once

#include "Outbox.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class TLaterDelivery;

// "Wartende Nachrichten": the messages that wait for their recipient, oldest first, one line
// each. "Zurückziehen" (or Del in the list) takes the selected one back before it goes out; the
// dialog then closes and the window gives its text back to the user.
class TWaitingDialog : public QDialog {
    Q_OBJECT
public:
    TWaitingDialog(TLaterDelivery& ALater, QWidget* AParent);

    // The line a waiting message shows.
    static QString Line(const TOutboxEntry& AEntry);

Q_SIGNALS:
    // The user took AEntry back; it no longer waits.
    void Withdrawn(const TOutboxEntry& AEntry);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void Fill();
    void WithdrawSelected();
    void RetrySelected();
    // Retry only for a held message.
    void UpdateButtons();

    TLaterDelivery& FLater;
    QListWidget* FList;
    QPushButton* FWithdraw;
    QPushButton* FRetry;
    QList<TOutboxEntry> FShown;
};
