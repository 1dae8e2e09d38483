/*
 * Turns signals of the window and its parts into JSON events, and JSON commands into actions on
 * the window. The constructor wires the signals to Report, which passes each event on as Reported;
 * Attach joins that signal, and the commands coming back, to a test entry. Command picks a branch
 * by the "cmd" field. Some branches answer with an event of their own, while others act on the
 * window and leave it to the wired signals to tell what came of it. Clicks are posted through
 * timers, so that Command has returned before their effects begin.
 */
#include "TestProbe.h"

#include "RecipientChoice.h"

#include "MainWindow.h"
#include "OptionenDlgC.h"
#include "TestEntry.h"
#include "WaitingDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTimer>

namespace {
// Builds one event from its name and fields: Event("tray", {{"hidden", true}}) gives
// {"event":"tray","hidden":true}. Inserting replaces an existing key, so a field must not itself
// be called "event". An undefined value leaves its key out altogether.
QJsonObject Event(const char* AName,
                  std::initializer_list<std::pair<const char*, QJsonValue>> AFields = {})
{
    QJsonObject event{{QStringLiteral("event"), QString::fromLatin1(AName)}};
    for (const auto& [key, value] : AFields)
        event.insert(QString::fromLatin1(key), value);
    return event;
}

// Packs a rectangle into one string in the order x, y, width, height: QRect(10, 20, 640, 480)
// becomes "10 20 640 480". A null rectangle gives "0 0 0 0".
QString Rect(const QRect& ARect)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(ARect.x())
        .arg(ARect.y())
        .arg(ARect.width())
        .arg(ARect.height());
}
} // namespace

// Each connection has the probe as its receiver or context object, so Qt cuts them all when the
// probe is destroyed and no lambda runs with a dangling this. A signal emitted before this
// constructor runs is not reported.
TTestProbe::TTestProbe(TMainWindow& AForm, QObject* AParent)
    : QObject(AParent)
    , FForm(AForm)
{
    TMainWindow* form = &AForm;
    const TProcessValues& values = AForm.Values();
    // The lambda captures the values by copy, although the local is a reference. The event
    // therefore shows them as they stood when the probe was built, not when the window started.
    connect(form, &TMainWindow::Started, this, [this, values](bool AShownS) {
        // mid(1) drops the program's own path from the arguments, which "program" covers: a start
        // with one switch reports an array of one.
        Report(Event("started",
                     {{"pc", values.PCName},
                      {"login", values.LoginName},
                      {"shown", AShownS},
                      {"program", values.ProgramFile},
                      {"args", QJsonArray::fromStringList(QCoreApplication::arguments().mid(1))}}));
    });
    // Sends the same "liste" event that the command of that name asks for, so a test reads both in
    // one way.
    connect(form, &TMainWindow::ListeShown, this, &TTestProbe::ReportListe);
    connect(form, &TMainWindow::Closing, this, [this] { Report(Event("closing")); });
    connect(form, &TMainWindow::Suspended, this, [this] { Report(Event("suspended")); });
    connect(form, &TMainWindow::Resumed, this, [this] { Report(Event("resumed")); });
    connect(form, &TMainWindow::BroughtToFront, this, [this] { Report(Event("front")); });
    connect(form, &TMainWindow::TrayChanged, this, [this](bool AHiddenS) {
        Report(Event("tray", {{"hidden", AHiddenS}}));
    });
    connect(form, &TMainWindow::BalloonShown, this,
            [this](const QString& ATitle, const QString& AText) {
                Report(Event("balloon", {{"title", ATitle}, {"text", AText}}));
            });
    connect(form, &TMainWindow::Beeped, this, [this] { Report(Event("beep")); });
    connect(form, &TMainWindow::InfoShown, this, [this](const QString& AText) {
        Report(Event("info", {{"text", AText}}));
    });
    // The id goes out as the window emits it, with no translation into a name.
    connect(form, &TMainWindow::HotKeyHandled, this, [this](int AId) {
        Report(Event("hotkey", {{"id", AId}}));
    });
    // The addresses of the window's parts are taken here, once. They must exist before the probe
    // is built, and a part exchanged for another object later would no longer be reported.
    TWindowDialogs& dialogs = AForm.Dialogs();
    connect(
        &dialogs, &TWindowDialogs::OptionsShown, this, [this](TOptionenDlg* ADialog, double AMs) {
            // The dialog is read while the signal is being handled, so the event holds the voices
            // and the name as they are at that moment and keeps no pointer to the dialog.
            const QTableWidget* voices = ADialog->Lv1Stimmen();
            const QTableWidgetItem* chosen = voices->currentItem();
            // With five rows this is the item in row 4. An empty table has no last row, and the
            // event then carries an empty text for it.
            const QTableWidgetItem* last =
                voices->rowCount() > 0 ? voices->item(voices->rowCount() - 1, 0) : nullptr;
            // A table can have a current cell without a selected one, so "voice" is filled only if
            // the current item is selected as well. A dialog with nothing chosen can thus be told
            // from one with a chosen voice.
            Report(Event(
                "optionsShown",
                {{"voices", voices->rowCount()},
                 {"voice", chosen != nullptr && chosen->isSelected() ? chosen->text() : QString()},
                 {"lastVoice", last != nullptr ? last->text() : QString()},
                 {"name", ADialog->GetEinstellungen().Name},
                 {"ms", AMs}}));
        });
    connect(&dialogs, &TWindowDialogs::OptionsClosed, this, [this](bool AOkS) {
        Report(Event("options", {{"ok", AOkS}}));
    });
    connect(&dialogs, &TWindowDialogs::FontsShown, this, [this] { Report(Event("fontsShown")); });
    connect(&dialogs, &TWindowDialogs::FontsClosed, this, [this](bool AOkS) {
        Report(Event("fonts", {{"ok", AOkS}}));
    });
    // Tells a test that a question has come up, which it can then settle with the "answer"
    // command.
    connect(form, &TMainWindow::QuestionAsked, this, [this](const QString& AText) {
        Report(Event("question", {{"text", AText}}));
    });
    // Reported whether or not the text was announced; the flag tells the two cases apart.
    connect(form, &TMainWindow::FocusAnnounced, this,
            [this](const QString& AText, bool AAnnouncedS) {
                Report(Event("focus", {{"text", AText}, {"announced", AAnnouncedS}}));
            });

    TAnnouncer& announcer = AForm.Announcer();
    connect(&announcer, &TAnnouncer::Played, this,
            [this](TSound ASound, const QString& APath, const QString& AFile) {
                Report(
                    Event("played",
                          {{"sound", SoundIdentifier(ASound)}, {"path", APath}, {"file", AFile}}));
            });
    // Reported as "ton", apart from "played", because this signal brings neither a path nor a
    // file.
    connect(&announcer, &TAnnouncer::Sounded, this, [this](TSound ASound) {
        Report(Event("ton", {{"sound", SoundIdentifier(ASound)}}));
    });
    // The request and the spoken text are separate events, "speak-request" and "speak", so that a
    // test can see a request that was not followed by speech.
    connect(&announcer, &TAnnouncer::SpeakRequested, this,
            [this](const QString& AText, bool AMerkenS) {
                Report(Event("speak-request", {{"text", AText}, {"merken", AMerkenS}}));
            });
    connect(&announcer, &TAnnouncer::Spoken, this, [this](const QString& AText) {
        Report(Event("speak", {{"text", AText}}));
    });
    connect(&announcer, &TAnnouncer::Stopped, this, [this] { Report(Event("speech-stopped")); });

    TPresence& presence = AForm.Presence();
    // The targets go out as an array in the order of the list, and a failed broadcast is reported
    // too, with "failed" set.
    connect(&presence, &TPresence::Broadcast, this,
            [this](const QString& AData, const QStringList& ATargets, bool AFailedS) {
                Report(Event("broadcast", {{"data", AData},
                                           {"targets", QJsonArray::fromStringList(ATargets)},
                                           {"failed", AFailedS}}));
            });
    connect(&presence, &TPresence::Heard, this,
            [this](const QString& AData, const QHostAddress& APeer) {
                Report(Event("presence", {{"data", AData}, {"peer", APeer.toString()}}));
            });

    TConversation& conversation = AForm.Conversation();
    // One event for either outcome: "delivered" tells success from failure, and the round trip is
    // given in microseconds.
    connect(&conversation, &TConversation::SendFinished, this,
            [this](bool ADelivered, const QString& APC, qint64 ARoundTripUs) {
                Report(Event("send-result",
                             {{"delivered", ADelivered}, {"pc", APC}, {"rtt_us", ARoundTripUs}}));
            });
    // "sealed" tells only whether the item holds a Sealed value; nothing of its content goes into
    // the event.
    connect(&conversation, &TConversation::MessageHandled, this,
            [this](const TMessageItem& AItem, bool AFiledS, bool ACopyS) {
                Report(Event("message", {{"peer", AItem.PeerIP.toString()},
                                         {"user", AItem.UserNameR},
                                         {"name", AItem.NameR},
                                         {"pc", AItem.PCR},
                                         {"text", AItem.MsgText},
                                         {"id", AItem.MsgIDR},
                                         {"filed", AFiledS},
                                         {"copy", ACopyS},
                                         {"sealed", AItem.Sealed.has_value()}}));
            });
    // The reason is sent as the enumerator's name rather than its number, so tests do not depend
    // on the order of TRefusal. The lookup needs the enum to be registered with Qt's meta-object
    // system. A value without an enumerator has no key and gives an empty "why".
    connect(&conversation, &TConversation::MessageRefused, this,
            [this](const TMessageItem& AItem, TConversation::TRefusal AWhy) {
                Report(Event("message-refused",
                             {{"peer", AItem.PeerIP.toString()},
                              {"user", AItem.UserNameR},
                              {"pc", AItem.PCR},
                              {"id", AItem.MsgIDR},
                              {"sealed", AItem.Sealed.has_value()},
                              {"why", QString::fromLatin1(
                                          QMetaEnum::fromType<TConversation::TRefusal>().valueToKey(
                                              static_cast<int>(AWhy)))}}));
            });
    connect(&AForm.GroupSend(), &TGroupSend::Finished, this,
            [this](const QList<TGroupSend::TResult>& AResults, const QString& ASummary) {
                // One object for each recipient, in the order of AResults. The summary text is
                // sent beside them, so a test can compare the wording with the single results.
                QJsonArray results;
                for (const TGroupSend::TResult& result : AResults)
                    results.append(QJsonObject{{QStringLiteral("pc"), result.User.PC},
                                               {QStringLiteral("login"), result.User.UserName},
                                               {QStringLiteral("delivered"), result.Delivered},
                                               {QStringLiteral("absent"), result.Absent},
                                               {QStringLiteral("id"), result.MsgID}});
                Report(Event("group-result", {{"results", results}, {"summary", ASummary}}));
            });
    // Here "sealed" comes from a Seal that is not empty, while the message events ask whether an
    // optional value is present.
    connect(&conversation, &TConversation::ReceiptHeard, this, [this](const TReceiptItem& AItem) {
        Report(Event("receipt", {{"pc", AItem.AckPC},
                                 {"id", AItem.AckID},
                                 {"peer", AItem.PeerIP.toString()},
                                 {"sealed", !AItem.Seal.isEmpty()}}));
    });

    // The messages that wait for their recipients.
    TLaterDelivery& later = AForm.Later();
    // The fields that all events about a waiting message share. The lambda captures nothing, so it
    // can be copied freely into reportEntry.
    auto entryFields = [](const TOutboxEntry& AEntry) {
        return QJsonObject{{QStringLiteral("pc"), AEntry.PC},
                           {QStringLiteral("user"), AEntry.UserName},
                           {QStringLiteral("id"), AEntry.MsgID},
                           {QStringLiteral("text"), AEntry.Text}};
    };
    // Adds the event's name and then the extra fields, which win over a field of the same name.
    // For "later-attempt" with {"delivered": false} the event holds pc, user, id, text, event and
    // delivered. The connections below capture this lambda by copy, since the local itself is gone
    // once the constructor ends.
    auto reportEntry = [this, entryFields](const char* AName, const TOutboxEntry& AEntry,
                                           const QJsonObject& AMore = {}) {
        QJsonObject event = entryFields(AEntry);
        event.insert(QStringLiteral("event"), QString::fromLatin1(AName));
        for (auto it = AMore.begin(); it != AMore.end(); ++it)
            event.insert(it.key(), it.value());
        Report(event);
    };
    connect(&later, &TLaterDelivery::Queued, this,
            [reportEntry](const TOutboxEntry& AEntry) { reportEntry("queued", AEntry); });
    connect(&later, &TLaterDelivery::Withdrawn, this,
            [reportEntry](const TOutboxEntry& AEntry) { reportEntry("withdrawn", AEntry); });
    // The user record that comes with the signal is left out; the entry already names the PC and
    // the user.
    connect(&later, &TLaterDelivery::Delivered, this,
            [reportEntry](const TUserListeRec&, const TOutboxEntry& AEntry) {
                reportEntry("later-delivered", AEntry);
            });
    connect(&later, &TLaterDelivery::Expired, this,
            [reportEntry](const TUserListeRec&, const TOutboxEntry& AEntry) {
                reportEntry("expired", AEntry);
            });
    // Reports a single attempt with its outcome, so failed tries show up as well.
    // "later-delivered" and "expired" come from signals of their own.
    connect(&later, &TLaterDelivery::AttemptFinished, this,
            [reportEntry](const TOutboxEntry& AEntry, bool ADelivered) {
                reportEntry("later-attempt", AEntry, {{QStringLiteral("delivered"), ADelivered}});
            });

    // Refused commands are reported like accepted ones; "accepted" and "why" make the difference.
    connect(&AForm.RemoteCommands(), &TRemoteCommands::Handled, this,
            [this](const TCommandItem& AItem, bool AAccepted, const QString& AWhy) {
                Report(Event("command", {{"peer", AItem.PeerIP.toString()},
                                         {"cmd", AItem.Cmd},
                                         {"sek", AItem.Sek},
                                         {"accepted", AAccepted},
                                         {"why", AWhy},
                                         {"text", AItem.Text}}));
            });
}

// Accepts the nullptr that TTestEntry::FromEnvironment returns when no socket is named, and then
// connects nothing. Events reported before this call are not kept for later, so it has to come
// before the first event a test needs. A second call with the same entry would deliver every
// command and event twice.
void TTestProbe::Attach(TTestEntry* AEntry)
{
    if (AEntry == nullptr)
        return;
    // Queued: a command that opens a question runs outside the socket's read handler, so the
    // socket goes on delivering (the answer among them) while the question waits.
    connect(AEntry, &TTestEntry::CommandReceived, this, &TTestProbe::Command, Qt::QueuedConnection);
    // Not queued, unlike the commands: within one thread an event is handed to the entry before
    // the code that caused it goes on, which keeps the events in the order they happened.
    connect(this, &TTestProbe::Reported, AEntry, &TTestEntry::Report);
}

// Sends the drawn lines from the widget and the PCs from the user list side by side, so a test can
// see whether the display matches the data. "selected" is the current row, counted from 0, or -1
// when there is none.
void TTestProbe::ReportListe()
{
    // Found by object name, here and in the other branches that use findChild. These names are
    // part of what the tests rely on, so a renamed widget has to be renamed here too.
    const auto* list = FForm.findChild<QListWidget*>(QStringLiteral("Lb1Liste"));
    QJsonArray lines;
    QJsonArray pcs;
    for (int i = 0; i < list->count(); ++i)
        lines.append(list->item(i)->text());
    for (const TUserListeRec& user : FForm.UserListe().GetListe())
        pcs.append(user.PC);
    Report(Event("liste", {{"lines", lines}, {"pcs", pcs}, {"selected", list->currentRow()}}));
}

// Takes one snapshot of the window, its lists and the tray icon. Everything is read in one go
// without returning to the event loop, so the fields belong together.
void TTestProbe::ReportState()
{
    const auto* tray = FForm.findChild<QSystemTrayIcon*>(QStringLiteral("Cti"));
    // "held" counts the outbox entries for which IsHeld is true: with three entries, one of them
    // held, it is 1. The casts give QJsonValue a plain int where the library returns a wider type.
    // "tray" is the window's own state, "tray_icon" whether the icon is shown, and
    // "tray_available" whether the desktop has a tray at all. "focus" holds the object name of the
    // focused widget and is empty when no widget of this program has the focus.
    Report(Event(
        "state",
        {{"akt_pc", FForm.AktUserName().PC},
         {"inbox", FForm.LogListe().Count(TLogListe::Eingang)},
         {"history", FForm.LogListe().Count(TLogListe::Verlauf)},
         {"tray", FForm.IsInTray()},
         {"visible", FForm.isVisible()},
         {"autostart", FForm.AutostartS()},
         {"outbox", FForm.Later().Count()},
         {"held", static_cast<int>(std::count_if(FForm.Later().Outbox().Entries().cbegin(),
                                                 FForm.Later().Outbox().Entries().cend(),
                                                 &TLaterDelivery::IsHeld))},
         {"fingerprint", FForm.Sealing().OwnFingerprint()},
         {"panel2", FForm.findChild<QLabel*>(QStringLiteral("Panel2"))->text()},
         {"panel3", FForm.findChild<QLabel*>(QStringLiteral("Panel3"))->text()},
         {"reachable", FForm.Presence().Reachable()},
         {"departments", static_cast<int>(FForm.PCListe().GetPCUserAbteilungListe().size())},
         {"memo", FForm.findChild<QPlainTextEdit*>(QStringLiteral("Memo1Text"))->toPlainText()},
         {"hint", tray->toolTip()},
         {"tray_icon", tray->isVisible()},
         {"frame", Rect(FForm.frameGeometry())},
         {"maximized", FForm.isMaximized()},
         {"minimized", FForm.isMinimized()},
         {"active", FForm.isActiveWindow()},
         {"focus", QApplication::focusWidget() != nullptr
                       ? QApplication::focusWidget()->objectName()
                       : QString()},
         {"tray_available", QSystemTrayIcon::isSystemTrayAvailable()},
         {"platform", QGuiApplication::platformName()},
         {"tray_geometry", Rect(tray->geometry())}}));
}

// Compares "cmd" with each known name in turn. A missing or unknown name matches no branch and is
// dropped without an answer, so a test should not wait for one.
void TTestProbe::Command(const QJsonObject& ACommand)
{
    const QString cmd = ACommand.value(QStringLiteral("cmd")).toString();
    if (cmd == QLatin1String("ping")) {
        Report(Event("pong"));
    } else if (cmd == QLatin1String("endpoints")) {
        TUdpEndpoints& endpoints = FForm.Endpoints();
        // Each field tells whether that one endpoint is active, so a single port that could not be
        // opened stands out.
        Report(Event("endpoints", {{"befehl", endpoints.UdpS1Befehl().Active()},
                                   {"liste", endpoints.UdpS1Liste().Active()},
                                   {"sender", endpoints.UdpC1Liste().Active()},
                                   {"text", endpoints.UdpS1Text().Active()},
                                   {"empfang", endpoints.UdpS1Empfang().Active()}}));
    } else if (cmd == QLatin1String("status")) {
        // 1 online, 2 away, 3 busy, as the status menu's entries count.
        const int tag = ACommand.value(QStringLiteral("tag")).toInt();
        if (tag >= 1 && tag <= 3)
            FForm.MenuStatusOnlineAbwesendBeschaeftigtClick(static_cast<TOwnStatus::TChoice>(tag));
    } else if (cmd == QLatin1String("liste")) {
        ReportListe();
    } else if (cmd == QLatin1String("close")) {
        FForm.MenuDateiBeendenClick(true);
    } else if (cmd == QLatin1String("answer")) {
        // Answers the open yes-or-no question as the user would.
        const bool yes = ACommand.value(QStringLiteral("yes")).toBool();
        // A message box is a top-level window even when it has a parent, so it is looked for among
        // these. Hidden boxes are passed over. The break leaves only the button loop, so each
        // visible box gets one click.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box == nullptr || !box->isVisible())
                continue;
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == (yes ? QMessageBox::YesRole : QMessageBox::NoRole)) {
                    // Posted rather than clicked directly, so Command returns before the box
                    // closes and the code waiting on it goes on. With the button as context, the
                    // click is dropped if the button is destroyed first.
                    QTimer::singleShot(0, button, &QAbstractButton::click);
                    break;
                }
        }
    } else if (cmd == QLatin1String("send")) {
        // Opens the conversation with the user of that PC (the one of that login there, when
        // one is given; or the given record) and sends.
        const QString login = ACommand.value(QStringLiteral("user")).toString();
        // The lookup goes by PC alone, and the login is compared afterwards. If the command names
        // PC7 and "anna" but the list gives "bert" for PC7, the found record is discarded and the
        // next step builds one for anna from the command.
        TUserListeRec user =
            FForm.UserListe().FindUser(ACommand.value(QStringLiteral("pc")).toString());
        if (!login.isEmpty() && user.UserName != login)
            user = {};
        if (user.PC.isEmpty()) {
            // An empty PC marks a record that was not found or was discarded. Filling it from the
            // command lets a test write to somebody who is not in the online list.
            user.PC = ACommand.value(QStringLiteral("pc")).toString();
            user.UserName = ACommand.value(QStringLiteral("user")).toString();
            user.Name = ACommand.value(QStringLiteral("name")).toString();
        }
        FForm.SetAktUserName(FForm.LogListe().Find(user, true));
        auto* memo = FForm.findChild<QPlainTextEdit*>(QStringLiteral("Memo1Text"));
        // Setting the text from code works on a read-only field as well; lifting the state leaves
        // the memo editable, as it would be for a person typing.
        memo->setReadOnly(false);
        memo->setPlainText(ACommand.value(QStringLiteral("text")).toString());
        // Enter comes a moment after the typing, as it does from a person: the window has drawn
        // the opened conversation and the text by then.
        QTimer::singleShot(20, &FForm, &TMainWindow::Btn1SendenClick);
    } else if (cmd == QLatin1String("group-send")) {
        // Chooses the recipients as the user does (the PCs marked in the online list, a
        // department or everyone) and sends the text to them.
        TRecipientChoice& choice = FForm.RecipientChoice();
        // The first of these that applies wins: "all" set to true, then the presence of
        // "department", then "pcs". A command that gives both a department and PCs goes to the
        // department.
        if (ACommand.value(QStringLiteral("all")).toBool()) {
            choice.ChooseAll();
        } else if (ACommand.contains(QStringLiteral("department"))) {
            choice.ChooseDepartment(ACommand.value(QStringLiteral("department")).toString());
        } else {
            // Keeps the order of "pcs" in the command. Without that field the list is empty, and
            // SetMarked is still called with it.
            QList<TUserListeRec> marked;
            for (const QJsonValue pc : ACommand.value(QStringLiteral("pcs")).toArray())
                marked << FForm.UserListe().FindUser(pc.toString());
            choice.SetMarked(marked, true);
        }
        auto* memo = FForm.findChild<QPlainTextEdit*>(QStringLiteral("Memo1Text"));
        memo->setPlainText(ACommand.value(QStringLiteral("text")).toString());
        // The same short wait as for "send", so the choice and the text are in place before the
        // click.
        QTimer::singleShot(20, &FForm, &TMainWindow::Btn1SendenClick);
    } else if (cmd == QLatin1String("group-later")) {
        // "Später zustellen" in the result of a send to several.
        if (auto* later = FForm.findChild<QAbstractButton*>(QStringLiteral("GroupLater")))
            QTimer::singleShot(0, later, &QAbstractButton::click);
    } else if (cmd == QLatin1String("ruhezustand")) {
        auto* list = FForm.findChild<QListWidget*>(QStringLiteral("Lb1Liste"));
        // Relies on the widget's rows and the user list having the same order, so that row i shows
        // FindItem(i). If several rows have that PC, the last one ends up current; if none has,
        // the current row stays.
        for (int i = 0; i < list->count(); ++i)
            if (FForm.UserListe().FindItem(i).PC == ACommand.value(QStringLiteral("pc")).toString())
                list->setCurrentRow(i);
        // As the context menu offers it.
        FForm.UpdateCommandStates();
        // Read only after UpdateCommandStates, because the action's state depends on the row just
        // selected. If the action is hidden or disabled, the command ends here without an event of
        // its own.
        const auto* action = FForm.findChild<QAction*>(QStringLiteral("PuLb1Ruhezustand"));
        if (action->isVisible() && action->isEnabled())
            FForm.PuLb1RuhezustandClick();
    } else if (cmd == QLatin1String("withdraw")) {
        // As the user does it: "Wartende Nachrichten", the message's line, "Zurückziehen".
        FForm.findChild<QAction*>(QStringLiteral("MenuAktWartend"))->trigger();
        // This works only if trigger() returns while the dialog is still open. If no dialog is
        // found, the command ends.
        auto* dialog = FForm.findChild<TWaitingDialog*>(QStringLiteral("WaitingDialog"));
        if (dialog == nullptr)
            return;
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("WaitingList"));
        const QString id = ACommand.value(QStringLiteral("id")).toString();
        // TWaitingDialog::Fill adds its lines in the order of these entries, so an entry's index
        // is also its row. A change to that order there has to be followed here.
        const QList<TOutboxEntry>& entries = FForm.Later().Outbox().Entries();
        for (int i = 0; i < entries.size(); ++i)
            if (entries.at(i).MsgID == id)
                list->setCurrentRow(i);
        // Clicks the dialog's own button, so the withdrawal takes the same path as the user's,
        // through WithdrawSelected, after Command has returned.
        QTimer::singleShot(0,
                           dialog->findChild<QAbstractButton*>(QStringLiteral("WaitingWithdraw")),
                           &QAbstractButton::click);
    } else if (cmd == QLatin1String("update-menu")) {
        FForm.MenuHilfeUpdateClick();
    } else if (cmd == QLatin1String("focus")) {
        // The control of that name takes the focus, as a click into it would give it.
        if (auto* w = FForm.findChild<QWidget*>(ACommand.value(QStringLiteral("name")).toString()))
            w->setFocus(Qt::MouseFocusReason);
    } else if (cmd == QLatin1String("minimize")) {
        FForm.FensterMinimierenWiederherstellen(true);
    } else if (cmd == QLatin1String("restore")) {
        FForm.FensterMinimierenWiederherstellen(false);
    } else if (cmd == QLatin1String("maximize")) {
        FForm.showMaximized(); // as the title bar's button does
    } else if (cmd == QLatin1String("normal")) {
        FForm.showNormal();
    } else if (cmd == QLatin1String("state")) {
        ReportState();
    } else if (cmd == QLatin1String("saved")) {
        // Answers once every log and inbox file asked for so far is on disk.
        FForm.LogListe().Flush();
        // Sent only after Flush has returned. The id is handed back unchanged, whatever its JSON
        // type, so a test can match the answer to its request: 7 comes back as 7. Without an id
        // the field is left out.
        Report(Event("saved", {{"id", ACommand.value(QStringLiteral("id"))}}));
    } else if (cmd == QLatin1String("screenshot")) {
        // A picture of the window as it is, for the documentation.
        const bool saved = FForm.grab().save(ACommand.value(QStringLiteral("path")).toString());
        Report(Event("screenshot", {{"saved", saved}}));
    }
}
