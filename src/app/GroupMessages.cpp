/*
 * Turns lines marked in the user list, or a group picked from a menu, into the choice of
 * recipients, and shows how a group send went. An event filter notes whether the last press
 * carried Ctrl or Shift; the selection change that follows uses up that note and passes the
 * selected users to the addressing. When the choice becomes anything but marked users, the list
 * falls back to a single line. The result dialog lists the outcome for each recipient and signals
 * when those who may wait are to be kept for later delivery.
 */
#include "GroupMessages.h"

#include "Addressing.h"
#include "LaterDelivery.h"
#include "RecipientChoice.h"
#include "UserListe.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

TGroupMessages::TGroupMessages(QListWidget* AListe, TRecipientChoice& AChoice,
                               TAddressing& AAddressing, const TUserListe& AUsers,
                               TLaterDelivery& ALater, QWidget* AWindow)
    : QObject(AWindow)
    , FListe(AListe)
    , FChoice(AChoice)
    , FAddressing(AAddressing)
    , FUsers(AUsers)
    , FLater(ALater)
    , FWindow(AWindow)
    , FMenu(new QMenu(AWindow))
{
    FMenu->setObjectName(QStringLiteral("PuEmpfaenger"));
    // Ctrl+Space marks, Shift with the arrows marks a range, the arrows alone move and select
    // one line, as in every list of several.
    FListe->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FListe->installEventFilter(this);
    // Key presses reach the list itself but mouse presses its viewport, so both need the filter.
    FListe->viewport()->installEventFilter(this);
    connect(FListe, &QListWidget::itemSelectionChanged, this, &TGroupMessages::SelectionChanged);
    connect(&FChoice, &TRecipientChoice::Changed, this, &TGroupMessages::ChoiceChanged);
}

bool TGroupMessages::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only a key or click with Ctrl or Shift marks; what it changes is said.
    if (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::MouseButtonPress) {
        const auto modifiers = static_cast<QInputEvent*>(AEvent)->modifiers();
        // Each press overwrites the flag: Ctrl+Space sets it, a plain arrow key afterwards clears
        // it.
        FMarkInput = (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
    }
    return QObject::eventFilter(AWatched, AEvent);
}

std::function<bool(const TUserListeRec&)> TGroupMessages::Marks() const
{
    // An empty function means there are no marks, so callers must test it before calling. The
    // other one asks the choice afresh at each call and must not outlive this object.
    if (FChoice.Kind() != TRecipientChoice::TKind::Marked)
        return {};
    return [this](const TUserListeRec& AUser) {
        return FChoice.IsMarked(AUser);
    };
}

QList<TUserListeRec> TGroupMessages::Selected() const
{
    // A line's row serves as the index into the user list, so both must hold the same users in the
    // same order.
    QList<TUserListeRec> marked;
    for (QListWidgetItem* item : FListe->selectedItems())
        marked << FUsers.FindItem(FListe->row(item));
    return marked;
}

void TGroupMessages::ListeShown()
{
    FAddressing.ListeShown(Selected());
}

void TGroupMessages::SelectionChanged()
{
    // Read and reset before the call, so that a later selection change made by the program is not
    // taken for the user's marking.
    const bool byMarkKey = FMarkInput;
    FMarkInput = false;
    FAddressing.ListeSelected(Selected(), byMarkKey);
}

void TGroupMessages::ChoiceChanged()
{
    if (FChoice.Kind() == TRecipientChoice::TKind::Marked)
        return;
    // Another choice ends the marks: the list selects its current line alone again.
    if (FListe->selectedItems().size() >= 2) {
        // Keeps the list from reporting the steps below through SelectionChanged, which would pass
        // them on as new selections. It ends with this block, before ListeShown.
        const QSignalBlocker blocker(FListe);
        const int row = FListe->currentRow();
        FListe->clearSelection();
        if (row >= 0)
            FListe->item(row)->setSelected(true);
    }
    // The next mark counts from the line the list shows selected.
    ListeShown();
}

void TGroupMessages::ShowChoiceMenu(QWidget* AAnchor)
{
    // Rebuilt at every opening, so the online counts and the check mark fit the present choice.
    FMenu->clear();
    auto add = [this](const QString& ACaption, auto AChoose, bool AChecked) {
        QAction* action = FMenu->addAction(ACaption);
        action->setCheckable(true);
        action->setChecked(AChecked);
        connect(action, &QAction::triggered, this, AChoose);
        return action;
    };
    using TKind = TRecipientChoice::TKind;
    add(
        tr("Nur die &offene Unterhaltung"), [this] { FChoice.Clear(); },
        FChoice.Kind() == TKind::None)
        ->setObjectName(QStringLiteral("PuEmpfaengerEinzeln"));
    add(
        tr("&Alle (%1 online)").arg(FChoice.OnlineCount({})), [this] { FChoice.ChooseAll(); },
        FChoice.Kind() == TKind::All)
        ->setObjectName(QStringLiteral("PuEmpfaengerAlle"));
    // Marks are made in the list, not here: this entry only shows that they are in force, and
    // picking it changes nothing.
    if (FChoice.Kind() == TKind::Marked)
        add(
            FChoice.Caption(), [] {}, true);
    const QStringList departments = FChoice.Departments();
    if (!departments.isEmpty())
        FMenu->addSeparator();
    for (const QString& name : departments) {
        QString caption = tr("Abteilung %1 (%2 online)").arg(name).arg(FChoice.OnlineCount(name));
        // A single ampersand would become a shortcut mark: "Einkauf & Lager" must be passed as
        // "Einkauf && Lager" to show as written.
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        add(
            caption, [this, name] { FChoice.ChooseDepartment(name); },
            FChoice.Kind() == TKind::Department &&
                FChoice.Department().compare(name, Qt::CaseInsensitive) == 0);
    }
    FMenu->setActiveAction(FMenu->actions().value(0));
    FMenu->popup(AAnchor->mapToGlobal(QPoint(0, AAnchor->height())));
}

void TGroupMessages::ShowResult(const QList<TGroupSend::TResult>& AResults, const QString& ASummary)
{
    auto* dialog = new TGroupResultDialog(AResults, ASummary, FWindow);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The results are captured by value, because the button is pressed long after ShowResult has
    // returned. With three that may wait and one that could not be kept, the signal carries 2 and
    // 1.
    connect(dialog, &TGroupResultDialog::Later, this, [this, AResults] {
        const auto kept = std::ranges::count_if(AResults, &TGroupSend::TResult::MayWait);
        const int failed = TGroupSend::KeepForLater(AResults, FLater);
        Q_EMIT KeptForLater(static_cast<int>(kept) - failed, failed);
    });
    // Returns at once, so ResultShown goes out while the dialog is still open.
    dialog->open();
    Q_EMIT ResultShown(dialog);
}

TGroupResultDialog::TGroupResultDialog(const QList<TGroupSend::TResult>& AResults,
                                       const QString& ASummary, QWidget* AParent)
    : QDialog(AParent)
{
    setObjectName(QStringLiteral("GroupResultDialog"));
    // The title carries the summary: a screen reader says it as the dialog opens.
    setWindowTitle(tr("Nachricht an mehrere: %1").arg(ASummary));
    auto* layout = new QVBoxLayout(this);
    auto* summary = new QLabel(ASummary, this);
    summary->setObjectName(QStringLiteral("GroupSummary"));
    // Without this the label could take markup in the summary for rich text.
    summary->setTextFormat(Qt::PlainText);
    auto* label = new QLabel(tr("&Empfänger:"), this);
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("GroupResults"));
    label->setBuddy(list);
    int waiting = 0;
    // Those not reached first: they are what the user may act on.
    for (const bool delivered : {false, true})
        for (const TGroupSend::TResult& result : AResults)
            if (result.Delivered == delivered) {
                // Within each pass the order of the results stays: A delivered, B failed, C
                // delivered gives B, A, C.
                list->addItem(Line(result));
                waiting += result.MayWait() ? 1 : 0;
            }
    list->setCurrentRow(0);
    layout->addWidget(summary);
    layout->addWidget(label);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(this);
    // The button exists only if at least one result may wait, so Later is not emitted for nothing.
    if (waiting > 0) {
        QPushButton* later =
            buttons->addButton(tr("&Später zustellen"), QDialogButtonBox::AcceptRole);
        later->setObjectName(QStringLiteral("GroupLater"));
        connect(later, &QPushButton::clicked, this, [this] {
            Q_EMIT Later();
            accept();
        });
    }
    // Enter and Esc close; Alt+S is "Später zustellen", as in the box after a failed send.
    QPushButton* close = buttons->addButton(tr("Schließen"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("GroupClose"));
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 360);
    list->setFocus();
}

QString TGroupResultDialog::Line(const TGroupSend::TResult& AResult)
{
    // The user name stands in for an empty name. Both values go in with one call, so a "%2" inside
    // a name stays as it is.
    const QString who = QStringLiteral("%1 (%2)").arg(
        AResult.User.Name.isEmpty() ? AResult.User.UserName : AResult.User.Name, AResult.User.PC);
    if (AResult.Delivered)
        return tr("%1: zugestellt").arg(who);
    // The order of the tests decides: a stated reason wins over absence, and "nicht erreicht" is
    // left for a failure with neither.
    if (!AResult.Why.isEmpty())
        return tr("%1: nicht gesendet, %2").arg(who, AResult.Why);
    if (AResult.Absent)
        return tr("%1: nicht angemeldet").arg(who);
    return tr("%1: nicht erreicht").arg(who);
}
