/*
 * Shows the description TKeyCheck gives for one user and offers to accept the key. The constructor
 * builds the controls and calls Fill. A successful accept fills them again before Accepted goes
 * out, so a listener finds the dialog already up to date.
 */
#include "KeyDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// FUser is a copy of the record; FCheck is a reference and must outlive the dialog.
TKeyDialog::TKeyDialog(TKeyCheck& ACheck, const TUserListeRec& AUser, QWidget* AParent)
    : QDialog(AParent)
    , FCheck(ACheck)
    , FUser(AUser)
    , FText(new QPlainTextEdit(this))
    , FAccept(new QPushButton(tr("Neuen Schlüssel &annehmen"), this))
{
    setObjectName(QStringLiteral("KeyDialog"));
    setWindowTitle(tr("Schlüssel prüfen"));
    FText->setObjectName(QStringLiteral("KeyText"));
    FText->setReadOnly(true);
    // Read-only, yet in the tab order: the screen reader reads it, line by line and digit by
    // digit, as the user moves through it.
    FText->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    FText->setAccessibleName(tr("Fingerabdrücke"));
    FText->setMinimumSize(520, 160);
    FAccept->setObjectName(QStringLiteral("KeyAccept"));
    auto* buttons = new QDialogButtonBox(this);
    // ActionRole makes the button box neither accept nor reject, so the dialog stays open to show
    // the new state.
    buttons->addButton(FAccept, QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(tr("&Schließen"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("KeyClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(FAccept, &QPushButton::clicked, this, [this] {
        if (!FCheck.Accept(FUser))
            return;
        Fill();
        Q_EMIT Accepted(FUser);
        // Fill may have disabled the focused button; the focus goes to the renewed text.
        FText->setFocus();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FText);
    layout->addWidget(buttons);
    Fill();
    FText->setFocus();
}

void TKeyDialog::Fill()
{
    const TKeyCheck::TView view = FCheck.Describe(FUser);
    FText->setPlainText(view.Text);
    FText->setAccessibleDescription(view.Text);
    FAccept->setEnabled(view.CanAccept);
}
