#pragma once

#include "GroupSend.h"

#include <QDialog>
#include <QObject>
#include <functional>

class QListWidget;
class QMenu;
class QPushButton;
class TAddressing;
class TLaterDelivery;
class TRecipientChoice;
class TUserListe;

// How a message to several shows in the window: the marks of the online list (Ctrl+Space,
// Shift with the arrows, Ctrl or Shift with the mouse), each said as it is made; the menu that
// offers everyone online and the departments of the directory; and the result of a send.
class TGroupMessages : public QObject {
    Q_OBJECT
public:
    TGroupMessages(QListWidget* AListe, TRecipientChoice& AChoice, TAddressing& AAddressing,
                   const TUserListe& AUsers, TLaterDelivery& ALater, QWidget* AWindow);

    // While the online list's marks make the choice: whether it shows a user marked when it is
    // drawn again (exactly those lines are selected). Empty otherwise: the list selects the
    // line it stands on.
    std::function<bool(const TUserListeRec&)> Marks() const;
    // The online list was drawn again: the choice knows what it shows selected now; marks of
    // users who are gone from it are said.
    void ListeShown();
    // The choice of recipients as a menu at AAnchor: the open conversation alone, everyone
    // online, and each department with how many of it are online.
    void ShowChoiceMenu(QWidget* AAnchor);
    // The end of a send to several: the summary is shown with a line for each recipient, and
    // those not reached may wait in the outbox. Emitted Shown with the dialog.
    void ShowResult(const QList<TGroupSend::TResult>& AResults, const QString& ASummary);

Q_SIGNALS:
    void ResultShown(QDialog* ADialog);
    // Those not reached wait now; ACount of them could not be written down.
    void KeptForLater(int AKept, int AFailed);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void SelectionChanged();
    QList<TUserListeRec> Selected() const;
    void ChoiceChanged();

    QListWidget* FListe;
    TRecipientChoice& FChoice;
    TAddressing& FAddressing;
    const TUserListe& FUsers;
    TLaterDelivery& FLater;
    QWidget* FWindow;
    QMenu* FMenu;
    bool FMarkInput = false; // the selection changes under a key or click that marks
};

// The result of a send to several: the summary, a line for each recipient, "Später zustellen"
// for those not reached, and "Schließen".
class TGroupResultDialog : public QDialog {
    Q_OBJECT
public:
    TGroupResultDialog(const QList<TGroupSend::TResult>& AResults, const QString& ASummary,
                       QWidget* AParent);

    // The line of one recipient.
    static QString Line(const TGroupSend::TResult& AResult);

Q_SIGNALS:
    void Later();
};
