// The main window's controls, layout, menus, message views and tray: everything the user sees
// of TQL_Form1. The program's state and its network work are in Haupt.cpp.
#include "Haupt.h"

#include "AccessibleViews.h"
#include "BackFontDlg.h"
#include "OptionenDlgC.h"
#include "ProgramIcon.h"
#include "Settings.h"
#include "ViewLook.h"
#include <QElapsedTimer>
#include <QTableWidget>

#include "MainLayout.h"
#include "Shell.h"
#include "StatusBarText.h"
#include "TextUtils.h"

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

void TQL_Form1::CreateControls()
{
    // Has to run before CreateMenus, which hangs the delete action on FLb1Verlauf and connects to
    // the context-menu signals of the lists and fields made here. The other direction needs no
    // order: the status button's handler reads FPuBtnStatus only when it is clicked.
    InstallAccessibleViews();
    setWindowIcon(ProgramIcon());
    QApplication::setWindowIcon(windowIcon());
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Client"));
    setCentralWidget(central);

    // The three helpers give every widget the central widget as parent, so Qt frees them with it.
    // No Qt layout is attached; positions and sizes come from SchalterEinrichten, and a new
    // control needs a place there as well.
    auto label = [central](const QString& ACaption, const char* AName, int ATag) {
        auto* l = new QLabel(ACaption, central);
        l->setObjectName(QString::fromLatin1(AName));
        l->setProperty("Tag", ATag);
        return l;
    };
    auto list = [central, this](const char* AName, const QString& AAccessible, int ATag) {
        auto* l = new TQuietListWidget(central);
        l->setObjectName(QString::fromLatin1(AName));
        l->setAccessibleName(AAccessible);
        l->setProperty("Tag", ATag);
        // Both objects are watched because Qt delivers keys and focus to the list itself but mouse
        // presses to its viewport. eventFilter tells the two apart by comparing with
        // list->viewport(); with only one of them filtered, either the keyboard or the mouse path
        // would be dead.
        l->installEventFilter(this);
        l->viewport()->installEventFilter(this);
        // Every line is one line of one font: the view need not measure each one whenever the
        // list changes, which with thousands of users online was most of a change's cost.
        l->setUniformItemSizes(true);
        return l;
    };
    auto button = [central](const QString& ACaption, const char* AName) {
        auto* b = new QPushButton(ACaption, central);
        b->setObjectName(QString::fromLatin1(AName));
        // The ampersand marks the access key in the caption only. It is taken out of the
        // accessible name so that a screen reader gets the plain word.
        b->setAccessibleName(StripAmpersands(ACaption));
        b->setAutoDefault(false);
        return b;
    };

    FLb1Eingang = list("Lb1Eingang", QStringLiteral("Nachrichteneingang"), 2);
    FLb1Liste = list("Lb1Liste", QStringLiteral("Online"), 1);
    FLe1Name = new QLineEdit(central);
    FLe1Name->setObjectName(QStringLiteral("Le1Name"));
    FLe1Name->setReadOnly(true);
    FLe1Name->setAccessibleName(QStringLiteral("Empfänger"));
    FLe1Name->setProperty("Tag", 1);
    FMemo1Text = new QPlainTextEdit(central);
    FMemo1Text->setObjectName(QStringLiteral("Memo1Text"));
    FMemo1Text->setAccessibleName(QStringLiteral("Text"));
    FMemo1Text->setProperty("Tag", 2);
    // Tab has to leave the field instead of inserting a tab character; otherwise keyboard users
    // could not get past the text in the tab order set up below.
    FMemo1Text->setTabChangesFocus(true);
    FMemo1Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FRe1Log = new QPlainTextEdit(central);
    FRe1Log->setObjectName(QStringLiteral("Re1Log"));
    FRe1Log->setReadOnly(true);
    FRe1Log->setAccessibleName(QStringLiteral("Nachrichtenlog"));
    FRe1Log->setProperty("Tag", 3);
    FRe1Log->setTabChangesFocus(true);
    // Stands after setReadOnly, because that call resets the interaction flags to mouse selection.
    // The keyboard flag gives the read-only log a text cursor, so that it can be walked through
    // and selected with the arrow keys.
    FRe1Log->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    FRe1Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Zero means no limit: old lines are not dropped from the top however long a conversation
    // grows.
    FRe1Log->document()->setMaximumBlockCount(0);
    for (QWidget* w : {static_cast<QWidget*>(FLe1Name), static_cast<QWidget*>(FMemo1Text),
                       static_cast<QWidget*>(FRe1Log)}) {
        w->installEventFilter(this);
        // Suppresses Qt's built-in edit menus and raises customContextMenuRequested instead, which
        // CreateMenus answers with FPuEdit.
        w->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    FBtn1Gelesen = button(QStringLiteral("&Gelesen"), "Btn1Gelesen");
    FBtn1Senden = button(QStringLiteral("&Senden"), "Btn1Senden");
    // FMenuAktSenden starts disabled in the same way. The button's enabled state is also what
    // MemoKeyPress asks to decide whether Enter sends or only beeps, so the state must be right
    // even when nobody uses the mouse.
    FBtn1Senden->setEnabled(false);
    FBtn1Status = button(QStringLiteral("Online..."), "Btn1Status");
    FBtn1Status->setAccessibleDescription(QStringLiteral("Status"));
    FBtn1Optionen = button(QStringLiteral("O&ptionen..."), "Btn1Optionen");
    FBtn1Minimieren = button(QStringLiteral("&Minimieren"), "Btn1Minimieren");
    FBtn1Beenden = button(QStringLiteral("&Beenden"), "Btn1Beenden");
    FLb1Verlauf = list("Lb1Verlauf", QStringLiteral("Nachrichtenverlauf"), 3);

    FLbl1Liste = label(QStringLiteral("&Online"), "Lbl1Liste", 1);
    FLbl1Liste->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    FLbl1Text = label(QStringLiteral("&Text:"), "Lbl1Text", 2);
    FLbl1Log = label(QStringLiteral("&Nachrichtenlog:"), "Lbl1Log", 3);
    FLbl1Eingang = label(QStringLiteral("Nachrichten&eingang"), "Lbl1Eingang", 4);
    FLbl1Eingang->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    FLbl1Verlauf = label(QStringLiteral("Nachrichten&verlauf"), "Lbl1Verlauf", 5);
    FLbl1Verlauf->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    FLbl1Name = label(QStringLiteral("Emp&fänger:"), "Lbl1Name", 0);
    // Labels lead to their panes: by their letter (buddy) and by a click.
    const std::pair<QLabel*, QWidget*> buddies[6] = {
        {FLbl1Liste, FLb1Liste},     {FLbl1Text, FMemo1Text},     {FLbl1Log, FRe1Log},
        {FLbl1Eingang, FLb1Eingang}, {FLbl1Verlauf, FLb1Verlauf}, {FLbl1Name, FLe1Name}};
    // A label's access key works only through its buddy. Qt does nothing on a click, so
    // eventFilter looks up the same buddy and focuses it; a pair added here gets both ways at
    // once.
    for (const auto& [l, pane] : buddies) {
        l->setBuddy(pane);
        l->installEventFilter(this);
    }

    // The status bar: four centred panels, no size grip.
    FStatusBar1 = new TStatusBarWidget(central);
    FStatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    FStatusBar1->setAccessibleName(QStringLiteral("Statusleiste"));
    // Panels 0 to 2 show the counts of the three lists and panel 3 the presence text or the key
    // hints, all filled by Timer1StatusBarTimer. Their geometry is set by hand in
    // SchalterEinrichten.
    for (int i = 0; i < 4; ++i) {
        FPanels[static_cast<size_t>(i)] = new QLabel(FStatusBar1);
        FPanels[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Panel%1").arg(i));
        FPanels[static_cast<size_t>(i)]->setAlignment(Qt::AlignCenter);
        FPanels[static_cast<size_t>(i)]->setFrameShape(QFrame::StyledPanel);
        // Peers' names are shown here: nothing they send is taken as markup.
        FPanels[static_cast<size_t>(i)]->setTextFormat(Qt::PlainText);
    }

    // Tab order from the inbox through the online list and the fields to the buttons.
    const QList<QWidget*> order{FLb1Eingang,   FLb1Liste,       FLe1Name,     FMemo1Text,
                                FRe1Log,       FBtn1Gelesen,    FBtn1Senden,  FBtn1Status,
                                FBtn1Optionen, FBtn1Minimieren, FBtn1Beenden, FLb1Verlauf};
    // setTabOrder links two widgets at a time, so each pair has to begin where the last one ended:
    // twelve entries make eleven calls. Stopping at i + 1 < size keeps the second index inside the
    // list.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));
    FMemo1Text->installEventFilter(this);

    connect(FBtn1Senden, &QPushButton::clicked, this, &TQL_Form1::Btn1SendenClick);
    connect(FMemo1Text, &QPlainTextEdit::textChanged, this, &TQL_Form1::Memo1TextChange);
    connect(FBtn1Gelesen, &QPushButton::clicked, this, &TQL_Form1::Btn1GelesenClick);
    connect(FBtn1Optionen, &QPushButton::clicked, this, &TQL_Form1::Btn1OptionenClick);
    connect(FBtn1Minimieren, &QPushButton::clicked, this,
            [this] { FensterMinimierenWiederherstellen(true); });
    connect(FBtn1Beenden, &QPushButton::clicked, this, [this] { MenuDateiBeendenClick(true); });
    // exec returns only when the menu has closed. The focus is read after that and handed to
    // SetActiveControl, which takes it away and gives it back so that the control is announced
    // again.
    connect(FBtn1Status, &QPushButton::clicked, this, [this] {
        FPuBtnStatus->exec(FBtn1Status->mapToGlobal(QPoint(0, 0)));
        FMerkActiveControl = QApplication::focusWidget();
        SetActiveControl();
    });
    // A plain Enter does not come this way: eventFilter consumes it and calls OpenFromList itself,
    // so an entry is not opened twice. This signal covers the other ways in which the platform
    // activates an item.
    for (QListWidget* l : {FLb1Liste, FLb1Eingang, FLb1Verlauf})
        connect(l, &QListWidget::itemActivated, this, [this, l] { OpenFromList(l); });

    FTimer1StatusBar = new QTimer(this);
    FTimer1StatusBar->setObjectName(QStringLiteral("Timer1StatusBar"));
    // Single shot, so that Timer1StatusBarTimer decides at the end of each run whether there is a
    // next one and how long it waits. A repeating timer would go on while the window is in the
    // tray.
    FTimer1StatusBar->setSingleShot(true);
    FTimer1StatusBar->setInterval(500);
    connect(FTimer1StatusBar, &QTimer::timeout, this, &TQL_Form1::Timer1StatusBarTimer);
    setFocusProxy(nullptr);
    FLb1Eingang->setFocus();
}

QAction* TQL_Form1::ActionNamed(const char* AName) const
{
    // Searches all descendants of the window by object name and gives null when none matches. The
    // names passed to the helper in CreateMenus are therefore more than labels: MenuAktClick and
    // Timer1StatusBarTimer use the result at once, so a renamed action must be renamed there too.
    return findChild<QAction*>(QString::fromLatin1(AName));
}

void TQL_Form1::CreateMenus()
{
    auto add = [this](QMenu* AMenu, const char* AName, const QString& ACaption,
                      const QKeySequence& AKey = {}) {
        // The window is the parent even of actions shown in a menu, since QMenu::addAction with an
        // existing action does not take ownership. The action lives as long as the window and
        // ActionNamed can find it.
        auto* action = new QAction(ACaption, this);
        action->setObjectName(QString::fromLatin1(AName));
        if (!AKey.isEmpty())
            action->setShortcut(AKey);
        // A hidden item carries only its shortcut: it belongs to the window, not to a menu.
        if (AMenu != nullptr)
            AMenu->addAction(action);
        else
            addAction(action);
        return action;
    };
    auto menu = [this](const char* AName, const QString& ACaption) {
        QMenu* m = menuBar()->addMenu(ACaption);
        m->setObjectName(QString::fromLatin1(AName));
        return m;
    };

    QMenu* datei = menu("MenuDatei", QStringLiteral("&Datei"));
    connect(add(datei, "MenuDateiMinimieren", QStringLiteral("&Minimieren"),
                QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_PageDown)),
            &QAction::triggered, this, [this] { FensterMinimierenWiederherstellen(true); });
    connect(add(nullptr, "MenuDateiMinimierenJaws", QStringLiteral("Minimieren (&Jaws)"),
                QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F1)),
            &QAction::triggered, this, [this] { FensterMinimierenWiederherstellen(true); });
    QAction* close = add(datei, "MenuDateiClose", QStringLiteral("Nachricht s&chließen"),
                         QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(close, &QAction::triggered, this, &TQL_Form1::MenuDateiCloseClick);
    connect(add(datei, "MenuDateiBeenden", QStringLiteral("&Beenden"),
                QKeySequence(Qt::ALT | Qt::Key_F4)),
            &QAction::triggered, this, [this] { MenuDateiBeendenClick(true); });
    // MenuAktClick enables this entry once a conversation is open. Qt ignores the shortcut of a
    // disabled action, so refreshing it when the menu opens would not be enough for keyboard use;
    // the status bar timer calls MenuAktClick too.
    close->setEnabled(false);
    connect(datei, &QMenu::aboutToShow, this, &TQL_Form1::MenuAktClick);

    QMenu* akt = menu("MenuAkt", QStringLiteral("A&ktionen"));
    FMenuAktSenden = add(akt, "MenuAktSenden", QStringLiteral("&Sende Nachricht"),
                         QKeySequence(Qt::CTRL | Qt::Key_S));
    FMenuAktSenden->setEnabled(false);
    connect(FMenuAktSenden, &QAction::triggered, this, &TQL_Form1::Btn1SendenClick);
    // The handler's argument gives the direction: 1 goes to the following inbox entry, 2 to the
    // one before. The handler checks the bounds again, because the enabled state is only as fresh
    // as the last MenuAktClick.
    QAction* next =
        add(akt, "MenuAktNachrichtNaechste", QStringLiteral("&Nächste ungelesene Nachricht"),
            QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    next->setData(1);
    connect(next, &QAction::triggered, this, [this] { MenuAktNachrichtNaechsteVorherigeClick(1); });
    QAction* previous =
        add(akt, "MenuAktNachrichtVorherige", QStringLiteral("&Vorherige ungelesene Nachricht"),
            QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    previous->setData(2);
    connect(previous, &QAction::triggered, this,
            [this] { MenuAktNachrichtNaechsteVorherigeClick(2); });
    connect(add(akt, "MenuAktGelesen", QStringLiteral("Angezeigte Nachricht &gelesen"),
                QKeySequence(Qt::CTRL | Qt::Key_G)),
            &QAction::triggered, this, &TQL_Form1::Btn1GelesenClick);
    connect(add(akt, "MenuAktOrdner", QStringLiteral("Log-Ordner öffnen..."),
                QKeySequence(Qt::CTRL | Qt::Key_L)),
            &QAction::triggered, this, &TQL_Form1::MenuAktOrdnerClick);
    connect(add(akt, "MenuAktOptionen", QStringLiteral("&Optionen..."),
                QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, &TQL_Form1::Btn1OptionenClick);
    connect(akt, &QMenu::aboutToShow, this, &TQL_Form1::MenuAktClick);

    // Called here because the menu bar shows its menus in the order of their creation, which puts
    // Status between Aktionen and Ansicht. It also creates FPuCti, which CreateTray at the end of
    // this method fills further and must find in place.
    CreateStatusMenus();
    CreateSpeechMenu();

    QMenu* ansicht = menu("MenuAns", QStringLiteral("&Ansicht"));
    connect(add(ansicht, "MenuAnsSchrifteinstellungen", QStringLiteral("&Schrifteinstellungen...")),
            &QAction::triggered, this, &TQL_Form1::MenuAnsSchrifteinstellungenClick);

    QMenu* hilfe = menu("MenuHilfe", QStringLiteral("&Hilfe"));
    QAction* history = add(hilfe, "MenuHilfeHistory", QStringLiteral("&Änderungen..."));
    connect(history, &QAction::triggered, this, &TQL_Form1::MenuHilfeHistoryClick);
    // The organisation's addresses are settings; an entry without one is not offered.
    const struct {
        const char* Name;
        const char* Caption;
        // A pointer to member names the settings field that belongs to the entry, so that one loop
        // can build all three. Another link needs a row here, a larger array and a visibility line
        // in the aboutToShow handler below.
        QString TAdminSettings::*Address;
    } links[3] = {{"MenuHilfeMail", "&Mail an den Programmierer...", &TAdminSettings::Kontakt},
                  {"MenuHilfeHomepage", "Home&page...", &TAdminSettings::Homepage},
                  {"MenuHilfeSpenden", "&Spenden...", &TAdminSettings::Spenden}};
    for (const auto& link : links) {
        QAction* action = add(hilfe, link.Name, QString::fromUtf8(link.Caption));
        // The member pointer is captured by value, since the table is a local that is gone when
        // the menu is used. The settings are read anew at each click, so a changed address works
        // without a restart.
        connect(action, &QAction::triggered, this, [this, address = link.Address] {
            const QString target = TSettingsFile(FValues.ConfigDir).Admin().*address;
            if (address == &TAdminSettings::Kontakt)
                ShellOpen(QStringLiteral("mailto:%1?subject=%2").arg(target, ProductName));
            else
                ShellOpen(target);
        });
    }
    FMenuHilfeUpdate = add(hilfe, "MenuHilfeUpdate", QStringLiteral("&Aktualisierung..."));
    connect(FMenuHilfeUpdate, &QAction::triggered, this, &TQL_Form1::MenuHilfeUpdateClick);
    connect(add(hilfe, "MenuHilfeInfo", QStringLiteral("&Info")), &QAction::triggered, this,
            &TQL_Form1::MenuHilfeInfoClick);
    // What the entries depend on is looked up each time the menu opens. A missing History.txt
    // greys its entry out, while the update entry and the three links disappear altogether when
    // they have no target.
    connect(hilfe, &QMenu::aboutToShow, this, [this, history] {
        // The file name is appended directly, so ProgramDir has to end with a path separator.
        history->setEnabled(QFileInfo::exists(FValues.ProgramDir + QStringLiteral("History.txt")));
        FMenuHilfeUpdate->setVisible(
            QFileInfo::exists(FValues.ProgramDir + QStringLiteral("Upgradix")));
        const TAdminSettings admin = TSettingsFile(FValues.ConfigDir).Admin();
        ActionNamed("MenuHilfeMail")->setVisible(!admin.Kontakt.isEmpty());
        ActionNamed("MenuHilfeHomepage")->setVisible(!admin.Homepage.isEmpty());
        ActionNamed("MenuHilfeSpenden")->setVisible(!admin.Spenden.isEmpty());
    });

    // The lists' and fields' popup menus.
    FPuLb1 = new QMenu(this);
    FPuLb1->setObjectName(QStringLiteral("PuLb1"));
    FPuLb1Ruhezustand = add(FPuLb1, "PuLb1Ruhezustand", QStringLiteral("&Ruhezustand"));
    connect(FPuLb1Ruhezustand, &QAction::triggered, this, &TQL_Form1::PuLb1RuhezustandClick);
    connect(FPuLb1, &QMenu::aboutToShow, this, &TQL_Form1::PuLb1Popup);

    FPuLb2 = new QMenu(this);
    FPuLb2->setObjectName(QStringLiteral("PuLb2"));
    QAction* read = add(FPuLb2, "PuLb2Gelesen", QStringLiteral("&Gelesen"));
    connect(read, &QAction::triggered, this, &TQL_Form1::PuLb2GelesenClick);
    connect(add(FPuLb2, "PuLb2Ordner", QStringLiteral("Log-&Ordner öffnen...")),
            &QAction::triggered, this, &TQL_Form1::MenuAktOrdnerClick);
    // This entry acts on the selected inbox line, not on the conversation on display, so it asks
    // for a current row; without one currentRow is -1.
    connect(FPuLb2, &QMenu::aboutToShow, this,
            [this, read] { read->setEnabled(FLb1Eingang->currentRow() >= 0); });

    FPuLb3 = new QMenu(this);
    FPuLb3->setObjectName(QStringLiteral("PuLb3"));
    QAction* remove =
        add(FPuLb3, "PuLb3Loeschen", QStringLiteral("&Löschen"), QKeySequence(Qt::Key_Delete));
    // With the default window-wide context, Delete would also be caught while the user edits the
    // message text. Widget context limits it to the widgets the action was added to, which is why
    // it is added to FLb1Verlauf as well as to the popup.
    remove->setShortcutContext(Qt::WidgetShortcut);
    FLb1Verlauf->addAction(remove);
    connect(remove, &QAction::triggered, this, &TQL_Form1::PuLb3LoeschenClick);
    connect(add(FPuLb3, "PuLb3Ordner", QStringLiteral("Log-&Ordner öffnen...")),
            &QAction::triggered, this, &TQL_Form1::MenuAktOrdnerClick);
    connect(FPuLb3, &QMenu::aboutToShow, this,
            [this, remove] { remove->setEnabled(FLb1Verlauf->currentRow() >= 0); });

    const std::pair<QListWidget*, QMenu*> popups[3] = {
        {FLb1Liste, FPuLb1}, {FLb1Eingang, FPuLb2}, {FLb1Verlauf, FPuLb3}};
    for (const auto& [l, popup] : popups) {
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports the position in viewport coordinates, so the viewport has to map
        // it; mapping through the list itself would shift the menu by the frame.
        connect(l, &QWidget::customContextMenuRequested, this,
                [l, popup](const QPoint& APos) { popup->popup(l->viewport()->mapToGlobal(APos)); });
    }

    // The edit popup of the recipient, the text and the log; what it offers depends on the
    // focused control's tag (1 recipient, 2 text, 3 log).
    FPuEdit = new QMenu(this);
    FPuEdit->setObjectName(QStringLiteral("PuEdit"));
    QAction* copy = add(FPuEdit, "PuEditKopieren", QStringLiteral("&Kopieren"),
                        QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction* paste = add(FPuEdit, "PuEditEinfuegen", QStringLiteral("&Einfügen"),
                         QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction* all = add(FPuEdit, "PuEditAllesMarkieren", QStringLiteral("Alles &markieren"),
                       QKeySequence(Qt::CTRL | Qt::Key_A));
    QAction* readLog = add(FPuEdit, "PuEditLogVorlesen", QStringLiteral("Log &vorlesen"));
    QAction* clearLog = add(FPuEdit, "PuEditLogLeeren", QStringLiteral("&Log leeren"));
    QAction* clearText = add(FPuEdit, "PuEditTextLoeschen", QStringLiteral("Text löschen"));
    for (QAction* a : {copy, paste, all})
        a->setShortcutContext(Qt::WidgetShortcut); // the fields handle these keys themselves
    // Falls back to the log when the focus is elsewhere, so the result is never null. The handlers
    // below rely on it being one of three widgets: whatever is not FLe1Name is cast to
    // QPlainTextEdit without a check, and a fourth field would have to fit that.
    auto focused = [this]() -> QWidget* {
        QWidget* w = QApplication::focusWidget();
        return w == FLe1Name || w == FMemo1Text || w == FRe1Log ? w : FRe1Log;
    };
    // The actions are local pointers, so they are captured by value; a capture by reference would
    // dangle as soon as CreateMenus returns. The same goes for the copy and select-all handlers
    // below.
    connect(FPuEdit, &QMenu::aboutToShow, this, [=, this] {
        QWidget* w = focused();
        const int tag = w->property("Tag").toInt();
        const bool hasSelection =
            w == FLe1Name ? FLe1Name->hasSelectedText()
                          : static_cast<QPlainTextEdit*>(w)->textCursor().hasSelection();
        const bool hasText = w == FLe1Name
                                 ? !FLe1Name->text().isEmpty()
                                 : !static_cast<QPlainTextEdit*>(w)->toPlainText().isEmpty();
        copy->setEnabled(hasSelection);
        paste->setVisible(tag == 2);
        // mimeData can be null when the clipboard offers nothing, hence the test before hasText.
        // Text on the clipboard is not enough either: the field must be writable, which it is not
        // at all times.
        paste->setEnabled(QApplication::clipboard()->mimeData() != nullptr &&
                          QApplication::clipboard()->mimeData()->hasText() &&
                          !FMemo1Text->isReadOnly());
        all->setEnabled(hasText);
        readLog->setVisible(tag == 3);
        // Needs both a voice in use and something to read; a log of nothing but blanks and line
        // ends counts as empty.
        readLog->setEnabled(FAnnouncer->VoiceInUse() &&
                            !FRe1Log->toPlainText().trimmed().isEmpty());
        clearLog->setVisible(tag == 3);
        clearLog->setEnabled(!FAktUserName.Text.isEmpty());
        clearText->setVisible(tag == 2);
        clearText->setEnabled(!FMemo1Text->toPlainText().isEmpty());
    });
    connect(copy, &QAction::triggered, this, [=, this] {
        QWidget* w = focused();
        if (w == FLe1Name)
            FLe1Name->copy();
        else
            static_cast<QPlainTextEdit*>(w)->copy();
    });
    connect(paste, &QAction::triggered, this, [this] {
        FMemo1Text->setFocus();
        if (FMemo1Text->isReadOnly())
            Beep();
        else
            FMemo1Text->paste();
    });
    connect(all, &QAction::triggered, this, [=, this] {
        QWidget* w = focused();
        if (w == FLe1Name)
            FLe1Name->selectAll();
        else
            static_cast<QPlainTextEdit*>(w)->selectAll();
    });
    connect(readLog, &QAction::triggered, this, &TQL_Form1::LogVorlesen);
    connect(clearLog, &QAction::triggered, this, &TQL_Form1::PuEditLogLeerenClick);
    connect(clearText, &QAction::triggered, this, [this] { FMemo1Text->clear(); });
    for (QWidget* w : {static_cast<QWidget*>(FLe1Name), static_cast<QWidget*>(FMemo1Text),
                       static_cast<QWidget*>(FRe1Log)})
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& APos) {
            // The focus has to move before the popup opens, because its aboutToShow handler finds
            // its field through focusWidget. Without this, a right click into an unfocused field
            // would offer the entries of whichever field had the focus, or of the log.
            w->setFocus();
            FPuEdit->popup(w->mapToGlobal(APos));
        });

    // Comes last because it adds to FPuCti, which CreateStatusMenus made, and puts the autostart
    // entry in front of what is there by then.
    CreateTray();
}

void TQL_Form1::CreateStatusMenus()
{
    const QString captions[3] = {QStringLiteral("&Online"), QStringLiteral("&Abwesend"),
                                 QStringLiteral("&Beschäftigt")};
    // The rows follow the menus array below (menu bar, tray, button) and the columns the states 1
    // to 3. Both arrays must keep the same order, or the actions get the names of another menu.
    const char* names[3][3] = {
        {"MenuStatus1Online", "MenuStatus2Abwesend", "MenuStatus3Busy"},
        {"PuCtiStatus1Online", "PuCtiStatus2Abwesend", "PuCtiStatus3Beschaeftigt"},
        {"PuBtnStatus1Online", "PuBtnStatus2Abwesend", "PuBtnStatus3Busy"}};
    QMenu* menuStatus = menuBar()->addMenu(QStringLiteral("Stat&us"));
    menuStatus->setObjectName(QStringLiteral("MenuStatus"));
    FPuCti = new QMenu(this);
    FPuCti->setObjectName(QStringLiteral("PuCti"));
    QMenu* puCtiStatus = FPuCti->addMenu(QStringLiteral("&Status"));
    puCtiStatus->setObjectName(QStringLiteral("PuCtiStatus"));
    FPuBtnStatus = new QMenu(this);
    FPuBtnStatus->setObjectName(QStringLiteral("PuBtnStatus"));
    QMenu* menus[3] = {menuStatus, puCtiStatus, FPuBtnStatus};
    for (int group = 0; group < 3; ++group) {
        // An action group keeps a single check mark within its own menu only. Choosing a state in
        // one menu does not tick it in the other two, so all nine actions are kept in
        // FStatusActions, indexed by menu and by state minus one.
        auto* radio = new QActionGroup(this);
        radio->setExclusive(true);
        for (int tag = 1; tag <= 3; ++tag) {
            QAction* action = menus[group]->addAction(captions[tag - 1]);
            action->setObjectName(QString::fromLatin1(names[group][tag - 1]));
            action->setCheckable(true);
            action->setData(tag);
            radio->addAction(action);
            // Only the menu bar's actions get the keys: Qt treats a shortcut shared by several
            // active actions as ambiguous and triggers none of them. The key follows from the
            // state, so state 2 gives Key_0 + 2, that is Ctrl+2.
            if (group == 0)
                action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + tag)));
            connect(action, &QAction::triggered, this,
                    [this, tag] { MenuStatusOnlineAbwesendBeschaeftigtClick(tag); });
            FStatusActions[group][tag - 1] = action;
        }
    }
}

void TQL_Form1::CreateTray()
{
    // Creating the icon does not show it. Its visibility matters beyond the tray:
    // Timer1StatusBarTimer does not restart itself while the icon is visible.
    FCti = new QSystemTrayIcon(windowIcon(), this);
    FCti->setObjectName(QStringLiteral("Cti"));
    QAction* autostart = FPuCti->addAction(QStringLiteral("&Ausführen beim Desktop-Start"));
    autostart->setObjectName(QStringLiteral("PuCtiAutostart"));
    autostart->setCheckable(true);
    connect(autostart, &QAction::triggered, this, &TQL_Form1::PuCtiAutostartClick);
    // "&Status" and "S&ounds wiedergeben" are already there; the menu's order follows the table.
    FPuCti->insertAction(FPuCti->actions().value(0), autostart);
    QAction* restore = FPuCti->addAction(QStringLiteral("&Fenster wiederherstellen"));
    restore->setObjectName(QStringLiteral("PuCtiWiederherstellen"));
    connect(restore, &QAction::triggered, this,
            [this] { FensterMinimierenWiederherstellen(false); });
    QAction* update = FPuCti->addAction(QStringLiteral("&Update..."));
    update->setObjectName(QStringLiteral("PuCtiUpdate"));
    connect(update, &QAction::triggered, this, &TQL_Form1::MenuHilfeUpdateClick);
    QAction* quit = FPuCti->addAction(QStringLiteral("&Beenden"));
    quit->setObjectName(QStringLiteral("PuCtiBeenden"));
    connect(quit, &QAction::triggered, this, [this] {
        FAutoCloseS = true;
        MenuDateiBeendenClick(false);
    });
    // The autostart setting can also be changed in the options dialog, so the check mark is read
    // from the system's state at each opening instead of being remembered.
    connect(FPuCti, &QMenu::aboutToShow, this, [this, autostart, update] {
        autostart->setChecked(AutostartS());
        update->setVisible(QFileInfo::exists(FValues.ProgramDir + QStringLiteral("Upgradix")));
    });
    FCti->setContextMenu(FPuCti);
    // A single and a double click both bring the window back. The context reason is left out
    // because Qt opens the menu set above by itself.
    connect(FCti, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason AReason) {
                if (AReason == QSystemTrayIcon::Trigger || AReason == QSystemTrayIcon::DoubleClick)
                    FensterMinimierenWiederherstellen(false);
            });
    connect(FCti, &QSystemTrayIcon::messageClicked, this,
            [this] { FensterMinimierenWiederherstellen(false); });
}

void TQL_Form1::PuCtiAutostartClick()
{
    // Qt has already flipped the check mark when this runs. The new value is therefore derived
    // from the actual setting and the mark is then set from a second reading, so that it shows
    // what really holds even if the change did not succeed.
    SetAutostartS(!AutostartS());
    if (QAction* item = FPuCti->findChild<QAction*>(QStringLiteral("PuCtiAutostart")))
        item->setChecked(AutostartS());
    if (QAction* item = findChild<QAction*>(QStringLiteral("PuCtiAutostart")))
        item->setChecked(AutostartS());
}

// --- Font, layout and placement ------------------------------------------------------------------

void TQL_Form1::showEvent(QShowEvent* AEvent)
{
    // A show event comes each time the window appears, also on its return from the tray; FormShow
    // itself sees to it that its work is done once.
    QMainWindow::showEvent(AEvent);
    FormShow();
}

// First-time setup, guarded by FIsRunning. The fonts come first because SchriftartZuweisen ends
// with the layout, then the window is centred. A stored outer size still waiting is applied from
// the event loop, since the frame's margins are usually unknown at this moment.
void TQL_Form1::FormShow()
{
    if (FIsRunning)
        return;
    SchriftartZuweisen();
    FensterEinrichten();
    FIsRunning = true;
    if (FWantedOuterSize.isValid())
        QTimer::singleShot(0, this, &TQL_Form1::ApplyOuterSize);
}

// The frame's share of the outer size, for instance margins of 4 left, 4 right, 30 top and 4
// bottom make 8 by 34. Without a native window the result is 0 by 0, which ApplyOuterSize takes to
// mean that the margins are not known yet.
QSize TQL_Form1::FrameExtra() const
{
    const QMargins m = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    return {m.left() + m.right(), m.top() + m.bottom()};
}

// The counterpart of ApplyOuterSize: it adds the frame that the other subtracts, so a size stored
// and restored does not creep by the frame's width each time.
QSize TQL_Form1::OuterNormalSize() const
{
    // Not yet given to the window (it stayed hidden or maximised): still the stored size.
    if (FWantedOuterSize.isValid())
        return FWantedOuterSize;
    // While the window is maximised or minimised, size() is not the size the user chose, so the
    // normal geometry is asked. If Qt has none to give, the current size serves. An inner size of
    // 792 by 566 with a frame of 8 by 34 yields 800 by 600.
    const QSize inner = isMaximized() || isMinimized() ? normalGeometry().size() : size();
    return (inner.isValid() ? inner : size()) + FrameExtra();
}

// A valid FWantedOuterSize means that the stored size is still to be applied, an invalid one that
// this is settled. Returning early for a hidden or maximised window leaves it valid; changeEvent
// starts a new attempt when a maximised window becomes normal.
void TQL_Form1::ApplyOuterSize()
{
    // The window manager tells the frame's size a moment after the window appears; until it
    // does, the window keeps the stored size as its inner size.
    // A maximised window gets it when the user makes it normal.
    if (!FWantedOuterSize.isValid() || !isVisible() || FIsClosing || isMaximized())
        return;
    const QSize extra = FrameExtra();
    // Each attempt without margins counts. The first nineteen schedule another after 50 ms, so the
    // wait lasts a little under a second; the twentieth goes on with an empty frame and leaves the
    // window as it is.
    if (extra.isNull() && ++FOuterSizeTries < 20) {
        QTimer::singleShot(50, this, &TQL_Form1::ApplyOuterSize);
        return;
    }
    const QSize wanted = FWantedOuterSize;
    // Settled from here on, with or without margins, so OuterNormalSize measures the window again
    // instead of returning the stored value.
    FWantedOuterSize = QSize();
    if (!extra.isNull()) {
        // A wanted 800 by 600 with a frame of 8 by 34 becomes an inner 792 by 566, but not less
        // than the minimum size. The window was centred with its old size, so it is centred again
        // afterwards.
        resize((wanted - extra).expandedTo(minimumSize()));
        FensterEinrichten();
    }
}

// Has to run after each change of font or colours. The font is taken from FAktFont but its colour
// from FAktFontStored, so both must have been brought into step first, as the font dialog's
// handler does with StoredFontToQFont.
void TQL_Form1::SchriftartZuweisen()
{
    const QColor fontColor =
        WindowsColor(FAktFontStored.Color, palette().color(QPalette::WindowText));
    const QColor back = WindowsColor(FAktBackColorStored, palette().color(QPalette::Base));
    auto style = [&](QWidget* AWidget) {
        ApplyViewLook(AWidget, FAktFont, fontColor, back);
    };
    for (QWidget* w :
         {static_cast<QWidget*>(FLbl1Liste), static_cast<QWidget*>(FLbl1Eingang),
          static_cast<QWidget*>(FLbl1Verlauf), static_cast<QWidget*>(FLbl1Text),
          static_cast<QWidget*>(FLbl1Log), static_cast<QWidget*>(FLbl1Name),
          static_cast<QWidget*>(FLe1Name), static_cast<QWidget*>(FMemo1Text),
          static_cast<QWidget*>(FRe1Log), static_cast<QWidget*>(FLb1Liste),
          static_cast<QWidget*>(FLb1Eingang), static_cast<QWidget*>(FLb1Verlauf), FStatusBar1})
        style(w);
    for (QLabel* panel : FPanels)
        style(panel);
    // Buttons take the font's name, size and style; their text keeps the system's colour.
    for (QPushButton* b :
         {FBtn1Gelesen, FBtn1Senden, FBtn1Status, FBtn1Optionen, FBtn1Minimieren, FBtn1Beenden})
        b->setFont(FAktFont);
    // Heights, label widths and the button width are all measured from the fonts just set, so the
    // old layout no longer fits and is computed anew.
    SchalterEinrichten();
}

// Measures the texts in their current fonts, lets ComputeMainLayout turn the measures into
// rectangles and then moves the widgets. It holds no state of its own, so it can be called at any
// time after CreateControls; during closing it does nothing.
void TQL_Form1::SchalterEinrichten()
{
    if (centralWidget() == nullptr || FIsClosing)
        return;
    using Metrics::TKind;
    TMainLayoutInput in;
    in.ClientWidth = centralWidget()->width();
    in.ClientHeight = centralWidget()->height();
    in.StatusBarHeight = Metrics::ControlHeight(FStatusBar1->font(), TKind::StatusBar);
    in.ButtonHeight = Metrics::ControlHeight(FBtn1Beenden->font(), TKind::Button);
    // Every button is as wide as the longest caption (the status captions counted) plus "MM".
    QString longest;
    // The three status captions are listed in full instead of reading FBtn1Status, so the buttons
    // do not change width when the status changes. Length is counted in characters without
    // ampersands, and a tie keeps the earlier caption.
    for (const QString& caption :
         {FBtn1Gelesen->text(), FBtn1Senden->text(), FBtn1Optionen->text(), FBtn1Minimieren->text(),
          FBtn1Beenden->text(), QStringLiteral("Online..."), QStringLiteral("Abwesend..."),
          QStringLiteral("Beschäftigt...")}) {
        if (StripAmpersands(caption).size() > StripAmpersands(longest).size())
            longest = caption;
    }
    // With the captions from CreateControls the longest is "Beschäftigt..." with 14 characters, so
    // the width is that of "Beschäftigt...MM". One font is enough to measure with, since
    // SchriftartZuweisen gives all six buttons the same.
    in.ButtonWidth =
        Metrics::TextWidth(FBtn1Beenden->font(), StripAmpersands(longest) + QStringLiteral("MM"));
    in.ListCaptionHeight = Metrics::TextHeight(FLbl1Liste->font());
    in.EditHeight = Metrics::ControlHeight(FLe1Name->font(), TKind::Edit);
    in.NameLabelWidth = Metrics::CaptionWidth(FLbl1Name->font(), FLbl1Name->text());
    in.NameLabelHeight = Metrics::TextHeight(FLbl1Name->font());
    in.TextLabelWidth = Metrics::CaptionWidth(FLbl1Text->font(), FLbl1Text->text());
    in.TextLabelHeight = Metrics::TextHeight(FLbl1Text->font());
    in.LogLabelWidth = Metrics::CaptionWidth(FLbl1Log->font(), FLbl1Log->text());
    in.LogLabelHeight = Metrics::TextHeight(FLbl1Log->font());
    const TMainLayout L = ComputeMainLayout(in);
    // A pane whose computed size comes out negative (a huge font on a small screen) is kept at 0.
    auto place = [](QWidget* AWidget, const QRect& ARect) {
        AWidget->setGeometry(ARect.x(), ARect.y(), qMax(0, ARect.width()), qMax(0, ARect.height()));
    };
    place(FStatusBar1, L.StatusBar);
    place(FLbl1Liste, L.Lbl1Liste);
    place(FLb1Liste, L.Lb1Liste);
    place(FBtn1Status, L.Btn1Status);
    place(FBtn1Optionen, L.Btn1Optionen);
    place(FBtn1Minimieren, L.Btn1Minimieren);
    place(FBtn1Beenden, L.Btn1Beenden);
    place(FLbl1Eingang, L.Lbl1Eingang);
    place(FLb1Eingang, L.Lb1Eingang);
    place(FLbl1Verlauf, L.Lbl1Verlauf);
    place(FLb1Verlauf, L.Lb1Verlauf);
    place(FBtn1Gelesen, L.Btn1Gelesen);
    place(FBtn1Senden, L.Btn1Senden);
    place(FLe1Name, L.Le1Name);
    place(FLbl1Name, L.NameLabel);
    place(FLbl1Text, L.Lbl1Text);
    place(FMemo1Text, L.Memo1Text);
    place(FLbl1Log, L.Lbl1Log);
    place(FRe1Log, L.Re1Log);
    // The panels stand side by side, each starting where the widths before it end: widths of 100,
    // 120 and 110 put the fourth at 330. Positions are relative to the status bar, hence the 0 for
    // the top.
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        FPanels[static_cast<size_t>(i)]->setGeometry(x, 0, L.Panels[static_cast<size_t>(i)],
                                                     L.StatusBar.height());
        x += L.Panels[static_cast<size_t>(i)];
    }
}

void TQL_Form1::resizeEvent(QResizeEvent* AEvent)
{
    QMainWindow::resizeEvent(AEvent);
    // Resizes before the first showing are skipped, because FormShow lays everything out once the
    // fonts are set. A minimised window has no useful size to lay out for.
    if (isVisible() && !isMinimized() && !FIsClosing)
        SchalterEinrichten();
}

// Centres the window, frame included, in the screen area left free by taskbars and panels. With an
// area 1920 wide and a frame 808 wide the left edge goes to (1920 - 808) / 2 = 556 from the area's
// left. Without a screen the window's own size stands in.
void TQL_Form1::FensterEinrichten()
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

void TQL_Form1::Timer1StatusBarTimer()
{
    FTimer1StatusBar->stop();
    // Leaves with the timer stopped: during standby the status bar is not refreshed until the
    // timer is started again from elsewhere.
    if (FPresence->StandByS())
        return;
    // Goes back to the short interval on each run, since the last one may have set 2000 to keep a
    // status message readable for two seconds.
    FTimer1StatusBar->setInterval(500);
    auto set = [this](int AIndex, const QString& AText) {
        QLabel* panel = FPanels[static_cast<size_t>(AIndex)];
        if (panel->text() != AText)
            panel->setText(AText);
    };
    set(0, QStringLiteral("Online: %1").arg(FLb1Liste->count()));
    set(1, QStringLiteral("Ungelesen: %1").arg(FLb1Eingang->count()));
    set(2, QStringLiteral("Gelesen: %1").arg(FLb1Verlauf->count()));
    if (FUserListe->Status().ChangeS()) {
        FTimer1StatusBar->setInterval(2000);
        set(3, FUserListe->Status().Text());
    } else {
        // Runs before the hints are gathered, because they mention keys according to whether their
        // actions are enabled, and MenuAktClick is what sets that. The keys themselves come from
        // the actions, so a shortcut changed in CreateMenus shows up here by itself.
        MenuAktClick();
        TKeyHintState state;
        state.NaechsteEnabled = ActionNamed("MenuAktNachrichtNaechste")->isEnabled();
        state.Naechste = ActionNamed("MenuAktNachrichtNaechste")->shortcut();
        state.VorherigeEnabled = ActionNamed("MenuAktNachrichtVorherige")->isEnabled();
        state.Vorherige = ActionNamed("MenuAktNachrichtVorherige")->shortcut();
        state.GelesenEnabled = FBtn1Gelesen->isEnabled();
        state.Gelesen = ActionNamed("MenuAktGelesen")->shortcut();
        state.SendenEnabled = FBtn1Senden->isEnabled();
        state.Senden = FMenuAktSenden->shortcut();
        state.Optionen = ActionNamed("MenuAktOptionen")->shortcut();
        state.Minimieren = ActionNamed("MenuDateiMinimieren")->shortcut();
        set(3, KeyHintText(state));
    }
    // The next run is ordered only while the window is in use. In standby or with the tray icon
    // showing the chain ends here, and whoever brings the window back has to start the timer.
    if (!FCti->isVisible() && !FPresence->StandByS() && !IsInTray())
        FTimer1StatusBar->start();
}

// --- Message views
// ---------------------------------------------------------------------------------

void TQL_Form1::MenuAktClick()
{
    // Position of the open conversation in the inbox, or -1 when it is not there, for example
    // because it was opened from the history or none is open. "Gelesen" makes sense only for a
    // conversation found there.
    const int i = FLogListe->FindIndex(TLogListe::Eingang, FAktUserName);
    const int n = FLogListe->Count(TLogListe::Eingang);
    FBtn1Gelesen->setEnabled(i >= 0);
    ActionNamed("MenuDateiClose")->setEnabled(!FAktUserName.PC.isEmpty());
    ActionNamed("MenuAktGelesen")->setEnabled(i >= 0);
    // With three unread entries and the last open (i = 2), 2 < 2 fails and there is no next one.
    // With i = -1 both directions stay enabled as long as the inbox holds something, since
    // MenuAktNachrichtNaechsteVorherigeClick then starts with the first entry.
    ActionNamed("MenuAktNachrichtNaechste")->setEnabled(n > 0 && i < n - 1);
    ActionNamed("MenuAktNachrichtVorherige")->setEnabled(n > 0 && i != 0);
}

void TQL_Form1::OpenFromList(QListWidget* AList)
{
    // The log takes the focus first and then shows the conversation, so that a screen reader
    // names the log and then reads the conversation's first line.
    const int row = AList->currentRow();
    // In the online list the focus goes to the log even without a selected row; the other two
    // lists do nothing in that case. The record shown comes from FLogListe, looked up by the user
    // found in that row.
    if (AList == FLb1Liste) {
        FRe1Log->setFocus();
        if (row >= 0)
            SetAktUserName(FLogListe->Find(FUserListe->FindItem(row), true));
    } else if (row >= 0) {
        // The row number is used directly as the index into FLogListe, so the inbox and history
        // widgets must show their entries in exactly the order in which FLogListe keeps them.
        const TUserListeRec user =
            FLogListe->Get(AList == FLb1Eingang ? TLogListe::Eingang : TLogListe::Verlauf, row);
        FRe1Log->setFocus();
        SetAktUserName(user);
    }
}

void TQL_Form1::MenuAktNachrichtNaechsteVorherigeClick(int ATag)
{
    Ton(TSound::sClick);
    const int i = FLogListe->FindIndex(TLogListe::Eingang, FAktUserName);
    // Without an open inbox entry both directions lead to index 0. Otherwise it is one step: from
    // 2, tag 1 leads to 3 and any other tag to 1. The following check stops at either end, so
    // there is no wrapping round.
    const int target = i == -1 ? 0 : (ATag == 1 ? i + 1 : i - 1);
    if (target < 0 || target >= FLogListe->Count(TLogListe::Eingang))
        return;
    FRe1Log->setFocus();
    SetAktUserName(FLogListe->Get(TLogListe::Eingang, target));
}

void TQL_Form1::Btn1GelesenClick()
{
    // Checked again although the button is disabled in this case: the menu entry and its shortcut
    // come here too, and their state may be older than the inbox.
    if (FLogListe->FindIndex(TLogListe::Eingang, FAktUserName) < 0)
        return;
    Ton(TSound::sRead);
    FLogListe->Add(false, FLogListe->Find(FAktUserName, true));
    ResetEingangVerlauf(TLogListe::Eingang);
    ResetEingangVerlauf(TLogListe::Verlauf);
    // Asked after Add, so it sees the inbox as the change left it. If entries remain, the first
    // one is opened and the user can work through the unread messages with one key; otherwise the
    // empty record closes the conversation and the focus returns to the inbox.
    if (FLogListe->Count(TLogListe::Eingang) > 0) {
        FRe1Log->setFocus();
        SetAktUserName(FLogListe->Get(TLogListe::Eingang, 0));
    } else {
        SetAktUserName(TUserListeRec{});
        FLb1Eingang->setFocus();
    }
}

void TQL_Form1::PuLb2GelesenClick()
{
    // Works on the selected line, unlike Btn1GelesenClick, and leaves the conversation on display
    // alone. That one may be the very entry just marked, so MenuAktClick at the end brings the
    // buttons and menu entries into line.
    const int row = FLb1Eingang->currentRow();
    if (row < 0)
        return;
    Ton(TSound::sRead);
    FLogListe->Add(false, FLogListe->Get(TLogListe::Eingang, row));
    ResetEingangVerlauf(TLogListe::Eingang);
    ResetEingangVerlauf(TLogListe::Verlauf);
    // The screen reader announces the inbox anew.
    FLb1Verlauf->setFocus();
    FLb1Eingang->setFocus();
    MenuAktClick();
}

void TQL_Form1::PuLb3LoeschenClick()
{
    const int row = FLb1Verlauf->currentRow();
    if (row < 0)
        return;
    // Copied before the question, because the row can mean another entry by the time it is
    // answered. DeleteHistoryLog gets this copy together with its text, and a false result ends
    // the method without touching the views.
    const TUserListeRec entry = FLogListe->Get(TLogListe::Verlauf, row);
    if (!Ask(QStringLiteral("Soll die Nachricht \"%1\" wirklich gelöscht werden?")
                 .arg(FLb1Verlauf->item(row)->text())))
        return;
    // The question waited for the answer while messages went on arriving: the entry chosen is
    // deleted only as it was when asked, wherever it stands now.
    if (FIsClosing || !FLogListe->DeleteHistoryLog(entry, entry.Text))
        return;
    // PC and user name together identify a conversation; the display name does not count. If the
    // deleted one is on display it is closed, otherwise the log would go on showing text that is
    // no longer kept.
    if (FAktUserName.PC == entry.PC && FAktUserName.UserName == entry.UserName)
        SetAktUserName(TUserListeRec{});
    Ton(TSound::sDelete);
    ResetEingangVerlauf(TLogListe::Verlauf);
    // Keeps the selection at the same place, or at the new last line: deleting row 4 of five
    // leaves four lines, so row 3 is selected. For an emptied list the inner value is -1 and is
    // raised to 0, which selects nothing.
    FLb1Verlauf->setCurrentRow(qMax(0, qMin(row, FLb1Verlauf->count() - 1)));
    // The focus goes away and comes back so that the history is announced with its new selection.
    FLb1Eingang->setFocus();
    FLb1Verlauf->setFocus();
}

void TQL_Form1::PuEditLogLeerenClick()
{
    if (FAktUserName.PC.isEmpty())
        return;
    // Held for the whole method, since FAktUserName can change while the question is open.
    // Everything after the answer goes by this record and not by what is on display then.
    const TUserListeRec shown = FLogListe->Find(FAktUserName, true);
    if (!Ask(QStringLiteral("Soll das Log mit \"%1\" wirklich geleert werden?")
                 .arg(FAktUserName.Name)))
        return;
    // Only what the log held when asked goes; a message that arrived meanwhile stays.
    if (FIsClosing || !FLogListe->DeleteLogText(shown, shown.Text))
        return;
    // The online list has a record of its own with its own text, which has to be emptied as well.
    // Get delivers into a local copy, so the change counts only after Put; a user who is no longer
    // online has no index and is skipped.
    const int index = FUserListe->FindIndex(shown.PC);
    if (index >= 0) {
        TUserListeRec user = FUserListe->Get(index);
        user.Text.clear();
        FUserListe->Put(index, user);
    }
    // Read again instead of shown as empty, because a message that came in during the question may
    // be all that is left. If the user has moved to another conversation, that one stays on
    // display.
    if (FAktUserName.PC == shown.PC && FAktUserName.UserName == shown.UserName)
        SetAktUserName(FLogListe->Find(shown, true));
}

void TQL_Form1::MenuDateiCloseClick()
{
    Ton(TSound::sClick);
    SetAktUserName(TUserListeRec{});
    FLb1Eingang->setFocus();
}

void TQL_Form1::MenuAktOrdnerClick()
{
    ShellOpen(FValues.AppDataDir);
}

void TQL_Form1::MenuHilfeHistoryClick()
{
    OpenTextFileInEditor(FValues.ProgramDir + QStringLiteral("History.txt"), false);
}

void TQL_Form1::MenuHilfeInfoClick()
{
    ShowInfo(
        ProductName +
        QStringLiteral("\r\nDieses Programm kann Nachrichten über das Netzwerk versenden.\r\n\r\n"
                       "Quillon ist freie Software ohne Gewähr.\r\n"
                       "Fragen und Hinweise an die Betreuung Ihrer Organisation.\r\n\r\n"
                       "Erstellt mit C++20 und Qt 6.4."));
}

void TQL_Form1::MakeSpareOptionenDlg()
{
    // Building the options dialog ahead leaves Btn1OptionenClick only the new parent and the
    // refill to do. At most one spare exists, and none is made while an options dialog is open or
    // the window is closing.
    if (FIsClosing || FSpareOptionenDlg || FOptionenDlg)
        return;
    // Remembered because the dialog is built with this font and colour; Btn1OptionenClick compares
    // them with the current ones and discards a spare that no longer matches. Without a parent,
    // the spare belongs to the unique_ptr alone.
    FSpareFont = FAktFontStored;
    FSpareBackColor = FAktBackColorStored;
    FSpareOptionenDlg = std::make_unique<TOptionenDlg>(
        nullptr, FMakeSpeech(), FSharedTolk.get(), FValues.LoginName, FSpareFont, FSpareBackColor);
    // Filled now as well: filled again at Ctrl+O, only what changed meanwhile raises events.
    FSpareOptionenDlg->SetEinstellungen(FEinstellungen);
}

void TQL_Form1::Btn1OptionenClick()
{
    QElapsedTimer took;
    took.start();
    // Stands before the test for an open dialog, so the key silences speech even when no new
    // dialog appears.
    Speech().Stop();
    if (FIsClosing || RaiseOpenDialog())
        return;
    // The tray menu can change autostart without going through FEinstellungen, so the dialog is
    // given the present state and not the one from its last use.
    FEinstellungen.AutostartS = AutostartS();
    FTimerSpareOptionen->stop();
    TOptionenDlg* dialog = nullptr;
    if (FSpareOptionenDlg && FSpareFont == FAktFontStored &&
        FSpareBackColor == FAktBackColorStored) {
        // From here on the parent window owns the dialog, not the unique_ptr. The flags are passed
        // again because setParent with a parent alone clears them, which would turn the dialog
        // into a child widget inside the window.
        dialog = FSpareOptionenDlg.release();
        dialog->setParent(this, dialog->windowFlags());
    } else {
        FSpareOptionenDlg.reset();
        dialog = new TOptionenDlg(this, FMakeSpeech(), FSharedTolk.get(), FValues.LoginName,
                                  FAktFontStored, FAktBackColorStored);
    }
    FOptionenDlg = dialog;
    dialog->SetEinstellungen(FEinstellungen);
    dialog->SetNameEditable(true);
    dialog->OldName = FEinstellungen.Name;
    // Modal to the window without a nested event loop: the network keeps being served while
    // the dialog is open, and the result is applied when it closes.
    connect(dialog, &QDialog::finished, this, [this, dialog](int AResult) {
        if (AResult == QDialog::Accepted && !FIsClosing) {
            // FEinstellungen is replaced first, since the autostart call right below already reads
            // it. After Cancel, or while the window is closing, the whole block is skipped and the
            // old settings stay in force.
            FEinstellungen = dialog->GetEinstellungen();
            SetAutostartS(FEinstellungen.AutostartS);
            SetFormCaption(false);
            RegistryLadenSpeichern(false);
            SendBroadcastListe(true);
            SetStimme();
        }
        Q_EMIT OptionsClosed(AResult == QDialog::Accepted);
        // Gone at once for the next request, freed once control is back.
        FOptionenDlg = nullptr;
        dialog->deleteLater();
        if (!FIsClosing)
            FTimerSpareOptionen->start();
    });
    dialog->open();
    // Milliseconds from the call to the dialog being opened, as a fraction: 12,500,000 nanoseconds
    // are reported as 12.5.
    Q_EMIT OptionsShown(dialog, static_cast<double>(took.nsecsElapsed()) / 1e6);
}

void TQL_Form1::MenuAnsSchrifteinstellungenClick()
{
    if (FIsClosing || RaiseOpenDialog())
        return;
    // Noted before the dialog takes the focus; SetActiveControl gives it back when the dialog has
    // finished, whether it was accepted or not.
    FMerkActiveControl = QApplication::focusWidget();
    auto* dialog = new TBackFontDlg(this, FSharedTolk.get(), FAktFontStored, FAktBackColorStored);
    FBackFontDlg = dialog;
    // The dialog's questions and beeps go through this window, so an FAsk set on the window
    // answers for the dialog too.
    dialog->Ask = [this](QWidget*, const QString& AQuestion) {
        return Ask(AQuestion);
    };
    dialog->Beep = [this] {
        Beep();
    };
    connect(dialog, &QDialog::finished, this, [this, dialog](int AResult) {
        if (AResult == QDialog::Accepted && !FIsClosing) {
            FAktBackColorStored = dialog->NewBackColor();
            // The stored form is the one that is compared and handed on, and FAktFont is derived
            // from it. Both must be current before SchriftartZuweisen, which reads the two of
            // them. A spare options dialog built with the old look is thereby out of date and is
            // dropped at its next use.
            dialog->GetNewFont(FAktFontStored);
            FAktFont = StoredFontToQFont(FAktFontStored);
            SchriftartZuweisen();
            RegistryLadenSpeichern(false);
        }
        Q_EMIT FontsClosed(AResult == QDialog::Accepted);
        FBackFontDlg = nullptr;
        dialog->deleteLater();
        SetActiveControl();
    });
    dialog->open();
    Q_EMIT FontsShown();
}

// True tells the caller that a dialog is already open and has been brought forward, and that it
// has to stop; this keeps the options and the font dialog from being open together.
bool TQL_Form1::RaiseOpenDialog()
{
    // One dialog at a time: asked again, the open one comes to the front.
    const QList<QDialog*> open = OpenDialogs();
    if (open.isEmpty())
        return false;
    open.first()->raise();
    open.first()->activateWindow();
    return true;
}

QList<QDialog*> TQL_Form1::OpenDialogs() const
{
    QList<QDialog*> open;
    if (FOptionenDlg)
        open << FOptionenDlg.data();
    if (FBackFontDlg)
        open << FBackFontDlg.data();
    return open;
}

void TQL_Form1::SetActiveControl()
{
    // The focus leaves and comes back, so the control is announced anew.
    if (QWidget* current = QApplication::focusWidget();
        current != nullptr && window() == current->window())
        current->clearFocus();
    // Forgets the last focused control. Otherwise IsReturningFocus could take the coming focus
    // event for a mere return, and Announce would not be called.
    FLastFocused = nullptr;
    QWidget* control = FMerkActiveControl;
    // A control that was hidden or disabled in the meantime, or that sits in another window,
    // cannot take the focus; then the window is left without a focused control.
    if (control != nullptr && control->window() == this && control->isVisible() &&
        control->isEnabled() && control->focusPolicy() != Qt::NoFocus) {
        // The window is active again once its modal dialog is gone.
        if (isVisible())
            activateWindow();
        control->setFocus(Qt::OtherFocusReason);
    }
}

bool TQL_Form1::Ask(const QString& AQuestion)
{
    // A function set in FAsk replaces the message box completely, and QuestionAsked is not emitted
    // then. Otherwise the box waits for the answer while events go on being handled, which is why
    // callers test FIsClosing and their data again afterwards.
    if (FAsk)
        return FAsk(this, AQuestion);
    Q_EMIT QuestionAsked(AQuestion);
    return AskYesNo(this, QStringLiteral("Bestätigen"), AQuestion, true);
}

// --- Keys and focus
// ----------------------------------------------------------------------------------

void TQL_Form1::Announce(QWidget* AControl)
{
    QString text;
    if (AControl == FLb1Liste)
        text = QStringLiteral("Online");
    else if (AControl == FLb1Eingang)
        text = QStringLiteral("Eingang");
    else if (AControl == FLb1Verlauf)
        text = QStringLiteral("Verlauf");
    else if (AControl == FLe1Name)
        text = QStringLiteral("Empfänger");
    else if (AControl == FMemo1Text)
        text = QStringLiteral("Text");
    else if (AControl == FRe1Log)
        text = QStringLiteral("Nachrichtenlog");
    // Widgets that have no name here, and a null pointer from the cast in eventFilter, end up at
    // this point and are passed over in silence.
    if (text.isEmpty())
        return;
    // For screen readers that do not follow the focus; one that does says the name itself.
    const bool itself = FSharedTolk->ReadsFocusItself();
    if (!itself)
        FSharedTolk->Output(text, false);
    Q_EMIT FocusAnnounced(text, !itself);
}

// Receives the events of the lists, their viewports, the three fields and the labels. Returning
// true consumes an event, so Qt's own handling is skipped and everything needed has to happen
// here; whatever is not handled goes on to QMainWindow.
bool TQL_Form1::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    auto* widget = qobject_cast<QWidget*>(AWatched);
    switch (AEvent->type()) {
    case QEvent::FocusIn:
        // A focus that merely comes back, as IsReturningFocus decides from FLastFocused, is not
        // announced again. The recipient is selected in either case.
        if (!IsReturningFocus(AEvent, AWatched, FLastFocused))
            Announce(widget);
        if (AWatched == FLe1Name)
            FLe1Name->selectAll();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        if (AWatched == FMemo1Text)
            return MemoKeyPress(key);
        if (AWatched == FLe1Name || AWatched == FRe1Log)
            return Le1NameKeyPress(key);
        auto* list = qobject_cast<QListWidget*>(AWatched);
        // Only without modifiers, so that combinations with Ctrl, Shift or Alt reach the list or
        // the shortcuts unchanged.
        if (list != nullptr &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
             key->key() == Qt::Key_Space) &&
            key->modifiers() == Qt::NoModifier) {
            // Enter or the blank opens; in the online list the log takes the focus in any case.
            if (list == FLb1Liste && list->currentRow() < 0)
                FRe1Log->setFocus();
            else
                OpenFromList(list);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(AEvent);
        // For labels the press is consumed even without a buddy. Other mouse buttons fall through
        // to the default handling.
        if (auto* label = qobject_cast<QLabel*>(AWatched);
            label != nullptr && mouse->button() == Qt::LeftButton) {
            if (label->buddy() != nullptr)
                label->buddy()->setFocus();
            return true;
        }
        // A left press on a list opens the line under the mouse.
        for (QListWidget* list : {FLb1Liste, FLb1Eingang, FLb1Verlauf}) {
            if (AWatched == list->viewport() && mouse->button() == Qt::LeftButton) {
                // The list never sees this press, so the current line has to be set by hand. A
                // press below the last line leaves it as it was, and OpenFromList then works with
                // that line.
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

bool TQL_Form1::MemoKeyPress(QKeyEvent* AKey)
{
    const bool enter = AKey->key() == Qt::Key_Return || AKey->key() == Qt::Key_Enter;
    // Characters from 0x20 count as typed. Arrow keys carry no text at all, and Enter, Tab or Ctrl
    // combinations arrive as control characters below 0x20, which is why Enter, paste and cut are
    // tested separately.
    const bool printable = !AKey->text().isEmpty() && AKey->text().at(0).unicode() >= 0x20;
    if (FMemo1Text->isReadOnly()) {
        // Pasting and cutting count as typing: the display sends them as control characters.
        if (enter || printable || AKey->key() == Qt::Key_Backspace ||
            AKey->key() == Qt::Key_Delete || AKey->matches(QKeySequence::Paste) ||
            AKey->matches(QKeySequence::Cut)) {
            Beep();
            return true;
        }
        // Arrow keys, copying and the like pass through, so that a read-only text can still be
        // read and selected.
        return false;
    }
    if (enter) {
        // Shift+Enter breaks the line, Enter alone sends. The key is consumed in all three cases;
        // passed on, it would put a line break into the text as well.
        if (AKey->modifiers() & Qt::ShiftModifier)
            FMemo1Text->insertPlainText(QStringLiteral("\n"));
        else if (FBtn1Senden->isEnabled())
            Btn1SendenClick();
        else
            Beep();
        return true;
    }
    // Only the sound is added here. Returning false lets the field insert or delete the character
    // itself.
    if (printable || AKey->key() == Qt::Key_Backspace)
        Ton(TSound::sTyping);
    return false;
}

bool TQL_Form1::Le1NameKeyPress(QKeyEvent* AKey)
{
    // The recipient field and the log are read-only: a character typed there goes on into the
    // text field when that is writable.
    const QString text = AKey->text();
    // Ctrl and Alt combinations are left out, so that copying, selecting all and the menu's
    // shortcuts keep working in these two fields.
    const bool printable = !text.isEmpty() && text.at(0).unicode() >= 0x20 &&
                           !(AKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool blank = text == QLatin1String(" ");
    // A blank is not passed on: in a field that is only read it is answered with a beep like Enter
    // and Backspace, so it cannot start a message unnoticed.
    if (!FMemo1Text->isReadOnly() && printable && !blank) {
        Ton(TSound::sTyping);
        QTextCursor cursor = FMemo1Text->textCursor();
        // Drops the selection but keeps the cursor where it is. Without this, the inserted
        // character would replace text that was still selected in the message.
        cursor.clearSelection();
        FMemo1Text->setTextCursor(cursor);
        FMemo1Text->insertPlainText(text);
        // This key was inserted by hand and is consumed; with the focus moved, the next ones reach
        // the text field directly and go through MemoKeyPress.
        FMemo1Text->setFocus();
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

void TQL_Form1::changeEvent(QEvent* AEvent)
{
    QMainWindow::changeEvent(AEvent);
    // Maximised or not, as the user last left the shown window; kept while it is in the tray.
    if (AEvent->type() == QEvent::WindowStateChange && isVisible() && !isMinimized()) {
        FWindowMaximizedS = isMaximized();
        // The window started maximised or hidden with its stored size still waiting. Now that it
        // is normal the size can be applied, and the counter starts again so that the margins get
        // the full waiting time.
        if (!FWindowMaximizedS && FWantedOuterSize.isValid()) {
            FOuterSizeTries = 0;
            QTimer::singleShot(0, this, &TQL_Form1::ApplyOuterSize);
        }
    }
    // The window's own minimise goes to the tray like "&Minimieren".
    if (AEvent->type() == QEvent::WindowStateChange && isMinimized() && !IsInTray()) {
        // Put off until the current state change is finished, because another one from inside it
        // would nest. The minimised flag is cleared alone, so a maximised window stays maximised,
        // and it does not go into the tray marked as minimised.
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            FensterMinimierenWiederherstellen(true);
        });
    }
}
