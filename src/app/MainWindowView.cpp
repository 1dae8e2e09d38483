// The main window's controls, layout, menus, message views and tray: everything the user sees
// of TMainWindow. The program's state and its network work are in MainWindow.cpp.
#include "MainWindow.h"

#include "AccessibleViews.h"
#include "ProgramIcon.h"
#include "RecipientChoice.h"
#include "Settings.h"
#include "ViewLook.h"
#include <QElapsedTimer>

#include "MainLayout.h"
#include "Shell.h"
#include "StatusBarText.h"
#include "TextUtils.h"
#include "UiTexts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>

// --- Controls and menus -------------------------------------------------------------------------

QAction* TMainWindow::ActionNamed(const char* AName) const
{
    return findChild<QAction*>(QString::fromLatin1(AName));
}

void TMainWindow::PuCtiAutostartClick()
{
    SetAutostartS(!AutostartS());
    if (QAction* item = FUi.PuCti->findChild<QAction*>(QStringLiteral("PuCtiAutostart")))
        item->setChecked(AutostartS());
    if (QAction* item = findChild<QAction*>(QStringLiteral("PuCtiAutostart")))
        item->setChecked(AutostartS());
}

// --- Font, layout and placement ------------------------------------------------------------------

void TMainWindow::showEvent(QShowEvent* AEvent)
{
    QMainWindow::showEvent(AEvent);
    ShowFirstTime();
}

void TMainWindow::ShowFirstTime()
{
    if (FIsRunning)
        return;
    SchriftartZuweisen();
    FensterEinrichten();
    FIsRunning = true;
    if (FWantedOuterSize.isValid())
        QTimer::singleShot(0, this, &TMainWindow::ApplyOuterSize);
}

QSize TMainWindow::FrameExtra() const
{
    const QMargins m = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    // While the window manager is still framing the window, the toolkit may work the margins
    // out from where the window sits before it is framed: negative, or as large as the window
    // itself. Such a frame is not known yet.
    const QSize extra(m.left() + m.right(), m.top() + m.bottom());
    if (m.left() < 0 || m.right() < 0 || m.top() < 0 || m.bottom() < 0 ||
        extra.width() > MaxFrameExtra || extra.height() > MaxFrameExtra)
        return {};
    return extra;
}

QSize TMainWindow::OuterNormalSize() const
{
    // Not yet given to the window (it stayed hidden or maximised): still the stored size.
    if (FWantedOuterSize.isValid())
        return FWantedOuterSize;
    const QSize inner = isMaximized() || isMinimized() ? normalGeometry().size() : size();
    return (inner.isValid() ? inner : size()) + FrameExtra();
}

void TMainWindow::ApplyOuterSize()
{
    // The window manager tells the frame's size a moment after the window appears; until it
    // does, the window keeps the stored size as its inner size.
    // A maximised window gets it when the user makes it normal.
    if (!FWantedOuterSize.isValid() || !isVisible() || FIsClosing || isMaximized())
        return;
    const QSize extra = FrameExtra();
    if (extra.isNull() && ++FOuterSizeTries < 20) {
        QTimer::singleShot(50, this, &TMainWindow::ApplyOuterSize);
        return;
    }
    const QSize wanted = FWantedOuterSize;
    FWantedOuterSize = QSize();
    if (!extra.isNull()) {
        resize((wanted - extra).expandedTo(minimumSize()));
        FensterEinrichten();
    }
}

void TMainWindow::SchriftartZuweisen()
{
    const QColor fontColor =
        WindowsColor(FAktFontStored.Color, palette().color(QPalette::WindowText));
    const QColor back = WindowsColor(FAktBackColorStored, palette().color(QPalette::Base));
    auto style = [&](QWidget* AWidget) {
        ApplyViewLook(AWidget, FAktFont, fontColor, back);
    };
    for (QWidget* w : {static_cast<QWidget*>(FUi.Lbl1Liste), static_cast<QWidget*>(FUi.Lbl1Eingang),
                       static_cast<QWidget*>(FUi.Lbl1Verlauf), static_cast<QWidget*>(FUi.Lbl1Text),
                       static_cast<QWidget*>(FUi.Lbl1Log), static_cast<QWidget*>(FUi.Lbl1Name),
                       static_cast<QWidget*>(FUi.Le1Name), static_cast<QWidget*>(FUi.Memo1Text),
                       static_cast<QWidget*>(FUi.Re1Log), static_cast<QWidget*>(FUi.Lb1Liste),
                       static_cast<QWidget*>(FUi.Lb1Eingang), static_cast<QWidget*>(FUi.Lb1Verlauf),
                       FUi.StatusBar1})
        style(w);
    for (QLabel* panel : FUi.Panels)
        style(panel);
    // Buttons take the font's name, size and style; their text keeps the system's colour.
    for (QPushButton* b : {FUi.Btn1Gelesen, FUi.Btn1Senden, FUi.Btn1Status, FUi.Btn1Optionen,
                           FUi.Btn1Minimieren, FUi.Btn1Beenden})
        b->setFont(FAktFont);
    SchalterEinrichten();
}

void TMainWindow::SchalterEinrichten()
{
    if (centralWidget() == nullptr || FIsClosing)
        return;
    using Metrics::TKind;
    TMainLayoutInput in;
    in.ClientWidth = centralWidget()->width();
    in.ClientHeight = centralWidget()->height();
    in.StatusBarHeight = Metrics::ControlHeight(FUi.StatusBar1->font(), TKind::StatusBar);
    in.ButtonHeight = Metrics::ControlHeight(FUi.Btn1Beenden->font(), TKind::Button);
    // Every button is as wide as the longest caption (the status captions counted) plus "MM".
    QString longest;
    for (const QString& caption :
         {FUi.Btn1Gelesen->text(), FUi.Btn1Senden->text(), FUi.Btn1Optionen->text(),
          FUi.Btn1Minimieren->text(), FUi.Btn1Beenden->text(),
          TMainWindowUi::StatusCaption(*this, 0), TMainWindowUi::StatusCaption(*this, 1),
          TMainWindowUi::StatusCaption(*this, 2)}) {
        if (StripAmpersands(caption).size() > StripAmpersands(longest).size())
            longest = caption;
    }
    in.ButtonWidth = Metrics::TextWidth(FUi.Btn1Beenden->font(),
                                        StripAmpersands(longest) + QStringLiteral("MM"));
    in.ListCaptionHeight = Metrics::TextHeight(FUi.Lbl1Liste->font());
    in.EditHeight = Metrics::ControlHeight(FUi.Le1Name->font(), TKind::Edit);
    in.NameLabelWidth = Metrics::CaptionWidth(FUi.Lbl1Name->font(), FUi.Lbl1Name->text());
    in.NameLabelHeight = Metrics::TextHeight(FUi.Lbl1Name->font());
    in.TextLabelWidth = Metrics::CaptionWidth(FUi.Lbl1Text->font(), FUi.Lbl1Text->text());
    in.TextLabelHeight = Metrics::TextHeight(FUi.Lbl1Text->font());
    in.LogLabelWidth = Metrics::CaptionWidth(FUi.Lbl1Log->font(), FUi.Lbl1Log->text());
    in.LogLabelHeight = Metrics::TextHeight(FUi.Lbl1Log->font());
    const TMainLayout L = ComputeMainLayout(in);
    // A pane whose computed size comes out negative (a huge font on a small screen) is kept at 0.
    auto place = [](QWidget* AWidget, const QRect& ARect) {
        AWidget->setGeometry(ARect.x(), ARect.y(), qMax(0, ARect.width()), qMax(0, ARect.height()));
    };
    place(FUi.StatusBar1, L.StatusBar);
    place(FUi.Lbl1Liste, L.Lbl1Liste);
    place(FUi.Lb1Liste, L.Lb1Liste);
    place(FUi.Btn1Status, L.Btn1Status);
    place(FUi.Btn1Optionen, L.Btn1Optionen);
    place(FUi.Btn1Minimieren, L.Btn1Minimieren);
    place(FUi.Btn1Beenden, L.Btn1Beenden);
    place(FUi.Lbl1Eingang, L.Lbl1Eingang);
    place(FUi.Lb1Eingang, L.Lb1Eingang);
    place(FUi.Lbl1Verlauf, L.Lbl1Verlauf);
    place(FUi.Lb1Verlauf, L.Lb1Verlauf);
    place(FUi.Btn1Gelesen, L.Btn1Gelesen);
    place(FUi.Btn1Senden, L.Btn1Senden);
    place(FUi.Le1Name, L.Le1Name);
    place(FUi.Lbl1Name, L.NameLabel);
    place(FUi.Lbl1Text, L.Lbl1Text);
    place(FUi.Memo1Text, L.Memo1Text);
    place(FUi.Lbl1Log, L.Lbl1Log);
    place(FUi.Re1Log, L.Re1Log);
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        FUi.Panels[static_cast<size_t>(i)]->setGeometry(x, 0, L.Panels[static_cast<size_t>(i)],
                                                        L.StatusBar.height());
        x += L.Panels[static_cast<size_t>(i)];
    }
}

void TMainWindow::resizeEvent(QResizeEvent* AEvent)
{
    QMainWindow::resizeEvent(AEvent);
    if (isVisible() && !isMinimized() && !FIsClosing)
        SchalterEinrichten();
}

void TMainWindow::FensterEinrichten()
{
    const QRect work =
        screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, width(), height());
    if (isMaximized()) {
        move(work.topLeft());
        return;
    }
    const QRect frame = frameGeometry();
    move(work.left() + (work.width() - frame.width()) / 2,
         work.top() + (work.height() - frame.height()) / 2);
}

// --- Status bar
// ------------------------------------------------------------------------------------

void TMainWindow::UpdateStatusBar()
{
    FTimer1StatusBar->stop();
    if (FPresence->StandByS())
        return;
    FTimer1StatusBar->setInterval(500);
    auto set = [this](int AIndex, const QString& AText) {
        QLabel* panel = FUi.Panels[static_cast<size_t>(AIndex)];
        if (panel->text() != AText)
            panel->setText(AText);
    };
    set(0,
        FUi.Texts->Tr(QT_TRANSLATE_NOOP("TMainWindow", "Online: %1")).arg(FUi.Lb1Liste->count()));
    set(1, FUi.Texts->Tr(QT_TRANSLATE_NOOP("TMainWindow", "Ungelesen: %1"))
               .arg(FUi.Lb1Eingang->count()));
    const int waiting = FLater->Count();
    set(2, waiting > 0 ? FUi.Texts->Tr(QT_TRANSLATE_NOOP("TMainWindow", "Gelesen: %1, wartend: %2"))
                             .arg(FUi.Lb1Verlauf->count())
                             .arg(waiting)
                       : FUi.Texts->Tr(QT_TRANSLATE_NOOP("TMainWindow", "Gelesen: %1"))
                             .arg(FUi.Lb1Verlauf->count()));
    if (FUserListe->Status().ChangeS()) {
        FTimer1StatusBar->setInterval(2000);
        set(3, FUserListe->Status().Text());
    } else if (!FNotice.isEmpty() && TickDiff(FNoticeUntil, FClock->Tick()) <= NoticeMs) {
        set(3, FNotice);
    } else {
        FNotice.clear();
        UpdateCommandStates();
        TKeyHintState state;
        state.NaechsteEnabled = ActionNamed("MenuAktNachrichtNaechste")->isEnabled();
        state.Naechste = ActionNamed("MenuAktNachrichtNaechste")->shortcut();
        state.VorherigeEnabled = ActionNamed("MenuAktNachrichtVorherige")->isEnabled();
        state.Vorherige = ActionNamed("MenuAktNachrichtVorherige")->shortcut();
        state.GelesenEnabled = FUi.Btn1Gelesen->isEnabled();
        state.Gelesen = ActionNamed("MenuAktGelesen")->shortcut();
        state.SendenEnabled = FUi.Btn1Senden->isEnabled();
        state.Senden = FUi.MenuAktSenden->shortcut();
        state.Optionen = ActionNamed("MenuAktOptionen")->shortcut();
        state.Minimieren = ActionNamed("MenuDateiMinimieren")->shortcut();
        set(3, KeyHintText(state));
    }
    if (!FUi.Cti->isVisible() && !FPresence->StandByS() && !IsInTray())
        FTimer1StatusBar->start();
}

void TMainWindow::ShowNotice(const QString& AText)
{
    FNotice = AText;
    FNoticeUntil = FClock->Tick() + NoticeMs;
    UpdateStatusBar();
}

// --- Message views
// ---------------------------------------------------------------------------------

void TMainWindow::UpdateCommandStates()
{
    // The open conversation's commands: read, next and previous unread, close, send.
    const bool sending = FConversation->IsSending() || FGroup->IsSending();
    const bool text = !TrimBlanksAndControls(FUi.Memo1Text->toPlainText()).isEmpty();
    TOpenConversation::TCommands commands = FOpen->Commands(text, sending);
    // A choice of several recipients sends to those of it who are online.
    if (const TAddressing::TTarget target = FAddressing->Target(); target.SeveralS)
        commands.Send = text && !sending && !target.Recipients.isEmpty();
    FUi.Btn1Gelesen->setEnabled(commands.Read);
    ActionNamed("MenuDateiClose")->setEnabled(commands.Close);
    ActionNamed("MenuAktGelesen")->setEnabled(commands.Read);
    ActionNamed("MenuAktNachrichtNaechste")->setEnabled(commands.Next);
    ActionNamed("MenuAktNachrichtVorherige")->setEnabled(commands.Previous);
    FUi.Btn1Senden->setEnabled(commands.Send);
    // While a send is under way Ctrl+S beeps, as Enter does: the item stays enabled and the send
    // it asks for is refused.
    FUi.MenuAktSenden->setEnabled(commands.Send || sending);

    // The speech commands need a voice.
    const bool voice = FAnnouncer->VoiceInUse();
    SpracheAction("MenuSpracheStoppen")->setEnabled(voice);
    SpracheAction("MenuSpracheWiederholen")
        ->setEnabled(voice && !FAnnouncer->LetzteMeldung().isEmpty());
    for (const char* name :
         {"MenuSpracheUngelesen", "MenuSpracheUngelesenJaws", "MenuSpracheLauter",
          "MenuSpracheLeiser", "MenuSpracheSchneller", "MenuSpracheLangsamer"})
        SpracheAction(name)->setEnabled(voice);

    // The online list's popup: hibernation where the administrator allows it, for a selection.
    FUi.PuLb1Ruhezustand->setVisible(FRuhezustandS);
    FUi.PuLb1Ruhezustand->setEnabled(FRuhezustandS && FUi.Lb1Liste->currentRow() >= 0);
}

void TMainWindow::OpenFromList(QListWidget* AList)
{
    // The log takes the focus first and then shows the conversation, so that a screen reader
    // names the log and then reads the conversation's first line.
    const int row = AList->currentRow();
    if (AList == FUi.Lb1Liste) {
        FUi.Re1Log->setFocus();
        if (row >= 0)
            SetAktUserName(FLogListe->Find(FUserListe->FindItem(row), true));
    } else if (row >= 0) {
        const TUserListeRec user =
            FLogListe->Get(AList == FUi.Lb1Eingang ? TLogListe::Eingang : TLogListe::Verlauf, row);
        FUi.Re1Log->setFocus();
        SetAktUserName(user);
    }
}

void TMainWindow::MenuAktNachrichtNaechsteVorherigeClick(bool ANextS)
{
    if (const auto target = FOpen->Step(ANextS)) {
        FUi.Re1Log->setFocus();
        SetAktUserName(*target);
    }
}

void TMainWindow::Btn1GelesenClick()
{
    const auto next = FOpen->MarkRead();
    if (!next)
        return;
    if (!next->PC.isEmpty()) {
        FUi.Re1Log->setFocus();
        SetAktUserName(*next);
    } else {
        SetAktUserName(TUserListeRec{});
        FUi.Lb1Eingang->setFocus();
    }
}

void TMainWindow::PuLb2GelesenClick()
{
    if (!FOpen->MarkRead(FUi.Lb1Eingang->currentRow()))
        return;
    // The screen reader announces the inbox anew.
    FUi.Lb1Verlauf->setFocus();
    FUi.Lb1Eingang->setFocus();
    UpdateCommandStates();
}

void TMainWindow::PuLb3LoeschenClick()
{
    const int row = FUi.Lb1Verlauf->currentRow();
    if (row < 0)
        return;
    const TUserListeRec entry = FLogListe->Get(TLogListe::Verlauf, row);
    if (!Ask(tr("Soll die Nachricht \"%1\" wirklich gelöscht werden?")
                 .arg(FUi.Lb1Verlauf->item(row)->text())))
        return;
    // The question waited for the answer while messages went on arriving: the entry chosen is
    // deleted only as it was when asked, wherever it stands now.
    if (FIsClosing || !FOpen->DeleteHistory(entry))
        return;
    FUi.Lb1Verlauf->setCurrentRow(qMax(0, qMin(row, FUi.Lb1Verlauf->count() - 1)));
    FUi.Lb1Eingang->setFocus();
    FUi.Lb1Verlauf->setFocus();
}

void TMainWindow::PuEditLogLeerenClick()
{
    if (!FOpen->IsOpen())
        return;
    const TUserListeRec shown = FOpen->Log();
    if (!Ask(tr("Soll das Log mit \"%1\" wirklich geleert werden?").arg(AktUserName().Name)))
        return;
    // Only what the log held when asked goes; a message that arrived meanwhile stays.
    if (!FIsClosing)
        FOpen->ClearLog(shown);
}

void TMainWindow::MenuDateiCloseClick()
{
    FOpen->Close();
    FUi.Lb1Eingang->setFocus();
}

void TMainWindow::MenuAktOrdnerClick()
{
    ShellOpen(FValues.AppDataDir);
}

void TMainWindow::MenuHilfeHistoryClick()
{
    OpenTextFileInEditor(FValues.ProgramDir + QStringLiteral("History.txt"), false, *FWindows);
}

void TMainWindow::MenuHilfeInfoClick()
{
    ShowInfo(ProductName +
             tr("\r\nDieses Programm kann Nachrichten über das Netzwerk versenden.\r\n\r\n"
                "Quillon ist freie Software ohne Gewähr.\r\n"
                "Fragen und Hinweise an die Betreuung Ihrer Organisation.\r\n\r\n"
                "Erstellt mit C++20 und Qt 6.4."));
}

void TMainWindow::MakeSpareOptionenDlg()
{
    FDialogs->MakeSpareOptions();
}

void TMainWindow::Btn1OptionenClick()
{
    QElapsedTimer took;
    took.start();
    FAnnouncer->Silence();
    if (FIsClosing || FDialogs->RaiseOpen())
        return;
    FEinstellungen.AutostartS = AutostartS();
    FDialogs->OpenOptions(took);
}

void TMainWindow::OptionenClosed(bool AOkS, const TEinstellungen& AEinstellungen)
{
    if (!AOkS)
        return;
    FEinstellungen = AEinstellungen;
    SetAutostartS(FEinstellungen.AutostartS);
    SetFormCaption(false);
    WriteSettings();
    SendBroadcastListe(true);
    SetStimme();
}

void TMainWindow::MenuAnsSchrifteinstellungenClick()
{
    if (FIsClosing || FDialogs->RaiseOpen())
        return;
    FMerkActiveControl = QApplication::focusWidget();
    FDialogs->OpenFonts([this](const QString& AQuestion) { return Ask(AQuestion); },
                        [this] { Beep(); });
}

void TMainWindow::FontsClosed(bool AOkS, const TStoredFont& AFont, quint32 ABackColor)
{
    if (AOkS) {
        FAktBackColorStored = ABackColor;
        FAktFontStored = AFont;
        FAktFont = StoredFontToQFont(FAktFontStored);
        SchriftartZuweisen();
        WriteSettings();
    }
    SetActiveControl();
}

bool TMainWindow::RaiseOpenDialog()
{
    return FDialogs->RaiseOpen();
}

void TMainWindow::SetActiveControl()
{
    // The focus leaves and comes back, so the control is announced anew.
    if (QWidget* current = QApplication::focusWidget();
        current != nullptr && window() == current->window())
        current->clearFocus();
    FLastFocused = nullptr;
    QWidget* control = FMerkActiveControl;
    if (control != nullptr && control->window() == this && control->isVisible() &&
        control->isEnabled() && control->focusPolicy() != Qt::NoFocus) {
        // The window is active again once its modal dialog is gone.
        if (isVisible())
            activateWindow();
        control->setFocus(Qt::OtherFocusReason);
    }
}

bool TMainWindow::Ask(const QString& AQuestion)
{
    if (FAsk)
        return FAsk(this, AQuestion);
    Q_EMIT QuestionAsked(AQuestion);
    return AskYesNo(this, tr("Bestätigen"), AQuestion, true);
}

// --- Keys and focus
// ----------------------------------------------------------------------------------

void TMainWindow::Announce(QWidget* AControl)
{
    const char* name = nullptr;
    if (AControl == FUi.Lb1Liste)
        name = QT_TRANSLATE_NOOP("TMainWindow", "Online");
    else if (AControl == FUi.Lb1Eingang)
        name = QT_TRANSLATE_NOOP("TMainWindow", "Eingang");
    else if (AControl == FUi.Lb1Verlauf)
        name = QT_TRANSLATE_NOOP("TMainWindow", "Verlauf");
    else if (AControl == FUi.Le1Name)
        name = QT_TRANSLATE_NOOP("TMainWindow", "Empfänger");
    else if (AControl == FUi.Memo1Text)
        name = QT_TRANSLATE_NOOP("TMainWindow", "Text");
    else if (AControl == FUi.Re1Log)
        name = QT_TRANSLATE_NOOP("TMainWindow", "Nachrichtenlog");
    if (name == nullptr)
        return;
    const QString text = FUi.Texts->Tr(name);
    // For screen readers that do not follow the focus; one that does says the name itself.
    const bool itself = FSharedScreenReaders->ReadsFocusItself();
    if (!itself)
        FSharedScreenReaders->Output(text, false);
    Q_EMIT FocusAnnounced(text, !itself);
}

bool TMainWindow::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    auto* widget = qobject_cast<QWidget*>(AWatched);
    switch (AEvent->type()) {
    case QEvent::FocusIn:
        if (!IsReturningFocus(AEvent, AWatched, FLastFocused))
            Announce(widget);
        if (AWatched == FUi.Le1Name)
            FUi.Le1Name->selectAll();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        if (AWatched == FUi.Memo1Text)
            return MemoKeyPress(key);
        if (AWatched == FUi.Le1Name || AWatched == FUi.Re1Log)
            return Le1NameKeyPress(key);
        auto* list = qobject_cast<QListWidget*>(AWatched);
        if (list != nullptr &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
             key->key() == Qt::Key_Space) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Enter or the blank opens; in the online list the log takes the focus in any case.
            // With several marked there, the text for them is written next.
            if (list == FUi.Lb1Liste && FChoice->Kind() == TRecipientChoice::TKind::Marked)
                FUi.Memo1Text->setFocus();
            else if (list == FUi.Lb1Liste && list->currentRow() < 0)
                FUi.Re1Log->setFocus();
            else
                OpenFromList(list);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(AEvent);
        if (auto* label = qobject_cast<QLabel*>(AWatched);
            label != nullptr && mouse->button() == Qt::LeftButton) {
            if (label->buddy() != nullptr)
                label->buddy()->setFocus();
            return true;
        }
        // A left press on a list opens the line under the mouse; in the online list, with Ctrl
        // or Shift, it marks.
        for (QListWidget* list : {FUi.Lb1Liste, FUi.Lb1Eingang, FUi.Lb1Verlauf}) {
            if (AWatched == list->viewport() && mouse->button() == Qt::LeftButton) {
                if (list == FUi.Lb1Liste &&
                    (mouse->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
                    break;
                if (QListWidgetItem* item = list->itemAt(mouse->position().toPoint()))
                    list->setCurrentItem(item);
                list->setFocus();
                OpenFromList(list);
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(AWatched, AEvent);
}

namespace {
// Whether a key types a character: Delete carries U+007F on X11, and no control character is
// one, whatever its code.
bool IsPrintableKey(const QKeyEvent* AKey)
{
    const QString text = AKey->text();
    return !text.isEmpty() && text.at(0).isPrint() && AKey->key() != Qt::Key_Delete;
}
} // namespace

bool TMainWindow::MemoKeyPress(QKeyEvent* AKey)
{
    const bool enter = AKey->key() == Qt::Key_Return || AKey->key() == Qt::Key_Enter;
    const bool printable = IsPrintableKey(AKey);
    if (FUi.Memo1Text->isReadOnly()) {
        // Pasting and cutting count as typing: the display sends them as control characters.
        if (enter || printable || AKey->key() == Qt::Key_Backspace ||
            AKey->key() == Qt::Key_Delete || AKey->matches(QKeySequence::Paste) ||
            AKey->matches(QKeySequence::Cut)) {
            Beep();
            return true;
        }
        return false;
    }
    if (enter) {
        if (AKey->modifiers() & Qt::ShiftModifier)
            FUi.Memo1Text->insertPlainText(QStringLiteral("\n"));
        else if (FUi.Btn1Senden->isEnabled())
            Btn1SendenClick();
        else
            Beep();
        return true;
    }
    if (printable || AKey->key() == Qt::Key_Backspace)
        Ton(TSound::sTyping);
    return false;
}

bool TMainWindow::Le1NameKeyPress(QKeyEvent* AKey)
{
    // The recipient field and the log are read-only: a character typed there goes on into the
    // text field when that is writable.
    const QString text = AKey->text();
    const bool printable =
        IsPrintableKey(AKey) && !(AKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool blank = text == QLatin1String(" ");
    if (!FUi.Memo1Text->isReadOnly() && printable && !blank) {
        Ton(TSound::sTyping);
        QTextCursor cursor = FUi.Memo1Text->textCursor();
        cursor.clearSelection();
        FUi.Memo1Text->setTextCursor(cursor);
        FUi.Memo1Text->insertPlainText(text);
        FUi.Memo1Text->setFocus();
        return true;
    }
    const bool enter = AKey->key() == Qt::Key_Return || AKey->key() == Qt::Key_Enter;
    if (AKey->key() == Qt::Key_Backspace || enter || blank || printable) {
        Beep();
        return true;
    }
    return false;
}

// --- Window state and tray -----------------------------------------------------------------------

void TMainWindow::changeEvent(QEvent* AEvent)
{
    QMainWindow::changeEvent(AEvent);
    // Maximised or not, as the user last left the shown window; kept while it is in the tray.
    if (AEvent->type() == QEvent::WindowStateChange && isVisible() && !isMinimized() &&
        !IsInTray()) {
        FWindowMaximizedS = isMaximized();
        if (!FWindowMaximizedS && FWantedOuterSize.isValid()) {
            FOuterSizeTries = 0;
            QTimer::singleShot(0, this, &TMainWindow::ApplyOuterSize);
        }
    }
    // Minimised to the task bar (there is no tray) and brought back from there by the user:
    // the window is shown again, with everything that belongs to that. While the window
    // manager minimises the window, the toolkit may report it unminimised for a moment (the
    // window manager's state properties change one after the other): only a window that stays
    // so counts.
    if (AEvent->type() == QEvent::WindowStateChange &&
        (static_cast<QWindowStateChangeEvent*>(AEvent)->oldState() & Qt::WindowMinimized) &&
        !isMinimized() && isVisible() && IsInTray()) {
        QTimer::singleShot(400, this, [this] {
            if (IsInTray() && isVisible() && !isMinimized())
                FensterMinimierenWiederherstellen(false);
        });
    }
    // The window's own minimise goes to the tray like "&Minimieren".
    if (AEvent->type() == QEvent::WindowStateChange && isMinimized() && !IsInTray()) {
        QTimer::singleShot(0, this, [this] {
            // Into the tray the window goes unminimised; without one it stays in the task bar.
            if (!FTrayAvailable || FTrayAvailable())
                setWindowState(windowState() & ~Qt::WindowMinimized);
            if (!IsInTray())
                FensterMinimierenWiederherstellen(true);
        });
    }
}
