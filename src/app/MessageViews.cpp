#include "MessageViews.h"

#include "Sealing.h"

#include "DateTime.h"
#include "OwnStatus.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

TMessageViews::TMessageViews(QListWidget* AListe, QListWidget* AEingang, QListWidget* AVerlauf,
                             QPlainTextEdit* ALog, const TUserListe& AUsers, const TLogListe& ALogs,
                             const TPCListe& ADirectory, TScreenReaders& AScreenReaders)
    : FListe(AListe)
    , FEingang(AEingang)
    , FVerlauf(AVerlauf)
    , FLog(ALog)
    , FUsers(AUsers)
    , FLogs(ALogs)
    , FDirectory(ADirectory)
    , FScreenReaders(AScreenReaders)
{
}

void TMessageViews::ShowListe(const QString& APC,
                              const std::function<bool(const TUserListeRec&)>& AMarked)
{
    // Drawing again is no choice of the user's: the list says nothing of it.
    const QSignalBlocker blocker(FListe);
    FListe->setUpdatesEnabled(false);
    FListe->clearSelection();
    QList<int> marked;
    // The lines are rewritten in place: only those whose text changed are touched, and only
    // the difference in number is added or taken away. With thousands of users, building every
    // line anew at each change was most of the cost of a change.
    int selectRow = 0;
    int row = 0;
    FShownPCs.clear();
    const QString format = QCoreApplication::translate("TMessageViews", "%1 %2auf %3 %4");
    const TOnlineStatusWords words = TOnlineStatusWords::Current();
    for (int i = 0; i < FUsers.Count(); ++i) {
        const TUserListeRec& user = FUsers.At(i);
        if (user.PC.isEmpty())
            continue;
        if (user.PC == APC)
            selectRow = row;
        if (AMarked && AMarked(user))
            marked << row;
        FShownPCs << user.PC;
        const QString text =
            format.arg(user.Name, FDirectory.GetAbteilungText(user.PC, user.UserName), user.PC,
                       OnlineStatusText(user.StatusNr, user.Onlinezeit, words));
        if (row < FListe->count()) {
            QListWidgetItem* item = FListe->item(row);
            if (item->text() != text)
                item->setText(text);
        } else {
            FListe->addItem(text);
        }
        ++row;
    }
    while (FListe->count() > row)
        delete FListe->takeItem(FListe->count() - 1);
    if (AMarked) {
        if (FListe->count() > 0)
            FListe->setCurrentRow(selectRow, QItemSelectionModel::NoUpdate);
        for (const int r : std::as_const(marked))
            FListe->item(r)->setSelected(true);
    } else if (FListe->count() > 0) {
        FListe->setCurrentRow(selectRow);
    }
    FListe->setUpdatesEnabled(true);
}

void TMessageViews::ShowLogs(TLogListe::TListNr ANr)
{
    QListWidget* list = ANr == TLogListe::Eingang ? FEingang : FVerlauf;
    int selected = list->currentRow();
    list->setUpdatesEnabled(false);
    list->clearSelection();
    list->clear();
    const QString format = QCoreApplication::translate("TMessageViews", "%1 %2auf %3 (%4)");
    for (const TUserListeRec& log : FLogs.Liste(ANr)) {
        QString line = format.arg(log.Name, FDirectory.GetAbteilungText(log.PC, log.UserName),
                                  log.PC, FormatDateTimeText(log.Zeit));
        const int waiting = ANr == TLogListe::Verlauf && FWaiting ? FWaiting(log) : 0;
        if (waiting == 1)
            line += QCoreApplication::translate("TMessageViews", ", 1 Nachricht wartet");
        else if (waiting > 1)
            line += QCoreApplication::translate("TMessageViews", ", %1 Nachrichten warten")
                        .arg(waiting);
        list->addItem(line);
    }
    // A selection beyond the last line goes back by one; when several lines went at once the
    // list ends up on its last line rather than on none.
    if (selected >= list->count())
        selected = list->count() - 1;
    if (selected < 0)
        selected = 0;
    if (list->count() > 0)
        list->setCurrentRow(selected);
    list->setUpdatesEnabled(true);
}

void TMessageViews::ShowLog(const QString& AText)
{
    QString text = AText;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    // The log is plain text: nothing in a message is taken as markup. Line breaks of every kind
    // show as lines, and a last empty line follows the text.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString shown = text.isEmpty() ? QString() : text + QLatin1Char('\n');
    const QString before = FLog->toPlainText();
    const int caretBefore = FLog->textCursor().position();
    const bool added = !before.isEmpty() && shown.size() > before.size() && shown.endsWith(before);
    if (added) {
        // New messages come first: only they are added, so that a screen reader does not read
        // the whole log again.
        QTextCursor top(FLog->document());
        top.insertText(shown.left(shown.size() - before.size()));
    } else if (shown != before) {
        FLog->setPlainText(shown);
    }
    QTextCursor cursor = FLog->textCursor();
    cursor.movePosition(QTextCursor::Start);
    // With the focus in the log, a screen reader reads the caret's line when the caret moves,
    // but not when it stays at the start: the caret then goes to the end of the first line,
    // so the newest message's first line is read.
    if (shown != before && FLog->hasFocus() && caretBefore == 0)
        cursor.movePosition(QTextCursor::EndOfBlock);
    FLog->setTextCursor(cursor);
    // A message added while the user reads the log: a screen reader that follows the caret
    // does not read a line the program moved to, so it is told the new message's first line.
    // A message whose sender is not verified says so in its first text line: that line is told
    // as well, so that the user does not take it for its sender's.
    if (added && FLog->hasFocus() && FScreenReaders.ReadsFocusItself()) {
        const QString second = shown.section(QLatin1Char('\n'), 1, 1);
        const QString first = shown.section(QLatin1Char('\n'), 0, 0);
        FScreenReaders.Output(
            TSealing::StartsWithWarning(second) ? first + QLatin1Char(' ') + second : first, true);
    }
}
