/*
 * Lists the messages still waiting for delivery and lets the user withdraw one or have a held one
 * tried again. FShown is the copy of the outbox that the rows were drawn from, and a row number is
 * an index into it. Fill renews both whenever the delivery object signals a change, and the button
 * handlers check the row against FShown before they act. A successful withdrawal emits Withdrawn
 * and closes the dialog.
 */
#include "WaitingDialog.h"

#include "LaterDelivery.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TWaitingDialog::TWaitingDialog(TLaterDelivery& ALater, QWidget* AParent)
    : QDialog(AParent)
    , FLater(ALater)
{
    setObjectName(QStringLiteral("WaitingDialog"));
    setWindowTitle(tr("Wartende Nachrichten"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("&Nachrichten, die auf Zustellung warten:"), this);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("WaitingList"));
    // Lets eventFilter catch the Delete key while the list has the focus.
    FList->installEventFilter(this);
    label->setBuddy(FList);
    layout->addWidget(label);
    layout->addWidget(FList);
    auto* buttons = new QDialogButtonBox(this);
    FWithdraw = buttons->addButton(tr("&Zurückziehen"), QDialogButtonBox::ActionRole);
    FWithdraw->setObjectName(QStringLiteral("WaitingWithdraw"));
    // A message held after its attempts is tried again at the user's word.
    FRetry = buttons->addButton(tr("Erneut &versuchen"), QDialogButtonBox::ActionRole);
    FRetry->setObjectName(QStringLiteral("WaitingRetry"));
    QPushButton* close = buttons->addButton(tr("&Schließen"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("WaitingClose"));
    // Enter in the list closes the dialog and does not withdraw anything.
    close->setDefault(true);
    layout->addWidget(buttons);
    connect(FWithdraw, &QPushButton::clicked, this, &TWaitingDialog::WithdrawSelected);
    connect(FRetry, &QPushButton::clicked, this, &TWaitingDialog::RetrySelected);
    connect(FList, &QListWidget::currentRowChanged, this, &TWaitingDialog::UpdateButtons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A message delivered while the dialog is open leaves the list.
    connect(&FLater, &TLaterDelivery::Changed, this, &TWaitingDialog::Fill);
    resize(640, 320);
    Fill();
    FList->setFocus();
}

QString TWaitingDialog::Line(const TOutboxEntry& AEntry)
{
    // Joins the lines of the message, so each entry stays one line in the list: "Hi\r\nthere"
    // becomes "Hi there".
    QString text = AEntry.Text;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    // The four texts go in with one arg call, so a "%1" typed in the message is not taken for a
    // placeholder.
    const QString line = tr("An %1 auf %2, geschrieben am %3: %4")
                             .arg(AEntry.Name.isEmpty() ? AEntry.UserName : AEntry.Name, AEntry.PC,
                                  FormatDateTimeText(AEntry.Geschrieben), text);
    // Held: said first, so that a screen reader says it before the text.
    if (TLaterDelivery::IsHeld(AEntry))
        return tr("Angehalten nach %1 Versuchen: %2").arg(AEntry.Versuche).arg(line);
    return line;
}

void TWaitingDialog::Fill()
{
    // Id and PC together identify an entry, as in Withdraw and Retry. The key must be taken before
    // FShown is replaced.
    const QString selectedId = FList->currentRow() >= 0 && FList->currentRow() < FShown.size()
                                   ? FShown.at(FList->currentRow()).MsgID + QLatin1Char('|') +
                                         FShown.at(FList->currentRow()).PC
                                   : QString();
    FShown = FLater.Outbox().Entries();
    FList->clear();
    int row = 0;
    for (int i = 0; i < FShown.size(); ++i) {
        FList->addItem(Line(FShown.at(i)));
        if (FShown.at(i).MsgID + QLatin1Char('|') + FShown.at(i).PC == selectedId)
            row = i;
    }
    // This line has no entry behind it: the list then has one row while FShown has none, which is
    // why rows are checked against FShown.
    if (FShown.isEmpty())
        FList->addItem(tr("Keine Nachricht wartet."));
    // Falls back to the first row when the selected message has gone.
    FList->setCurrentRow(qMin(row, FList->count() - 1));
    UpdateButtons();
}

void TWaitingDialog::UpdateButtons()
{
    const int row = FList->currentRow();
    FWithdraw->setEnabled(!FShown.isEmpty());
    FRetry->setEnabled(row >= 0 && row < FShown.size() && TLaterDelivery::IsHeld(FShown.at(row)));
}

void TWaitingDialog::RetrySelected()
{
    const int row = FList->currentRow();
    if (row >= 0 && row < FShown.size() && TLaterDelivery::IsHeld(FShown.at(row)))
        FLater.Retry(FShown.at(row).MsgID, FShown.at(row).PC);
}

void TWaitingDialog::WithdrawSelected()
{
    const int row = FList->currentRow();
    if (row < 0 || row >= FShown.size())
        return;
    // A copy, because a Changed signal during Withdraw would run Fill and replace FShown, and the
    // entry is still needed for the signal below.
    const TOutboxEntry entry = FShown.at(row);
    if (!FLater.Withdraw(entry.MsgID, entry.PC)) {
        Fill(); // delivered meanwhile
        return;
    }
    Q_EMIT Withdrawn(entry);
    accept();
}

bool TWaitingDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FList && AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Delete) {
        WithdrawSelected();
        return true;
    }
    return QDialog::eventFilter(AWatched, AEvent);
}
