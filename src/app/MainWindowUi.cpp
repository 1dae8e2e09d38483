/*
 * Builds the main window's controls, menus and tray icon and connects them to the window's
 * handlers. The functions keep no state of their own: they work on the window passed in and leave
 * what they make in its FUi. Captions are marked with QT_TRANSLATE_NOOP and handed over
 * untranslated to the shared TUiTexts object, so they can be set anew when the language changes.
 * SetupControls has to run first, because SetupMenus uses the text object and the panes it makes.
 * SetupMenus then calls the status, speech and tray functions in that order, and these three share
 * the tray menu, which the status function creates and the other two extend.
 */
#include "MainWindowUi.h"

#include "AccessibleViews.h"
#include "GroupMessages.h"
#include "MainWindow.h"
#include "ProgramIcon.h"
#include "Settings.h"
#include "Shell.h"
#include "TextUtils.h"
#include "UiTexts.h"
#include "ViewLook.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

// Makes the text object first, then the panes, fields, buttons and labels as children of one
// central widget, then the tab order and the connections. Some lambdas here use objects made
// later, such as the status button's popup; they read the pointer from FUi when they run, so it
// has to be set by the first click and not before.
void TMainWindowUi::SetupControls(TMainWindow& F)
{
    InstallAccessibleViews();
    F.setWindowIcon(ProgramIcon());
    // Windows that set no icon of their own show the application's, so it gets the same one.
    QApplication::setWindowIcon(F.windowIcon());
    auto* central = new QWidget(&F);
    central->setObjectName(QStringLiteral("Client"));
    F.setCentralWidget(central);

    // The first argument is the context named in the QT_TRANSLATE_NOOP marks below. The two have
    // to stay the same, for a caption is looked up by its context and its source text together.
    F.FUi.Texts = new TUiTexts("TMainWindow", &F);
    TUiTexts& texts = *F.FUi.Texts;
    auto label = [central, &texts](const char* ACaption, const char* AName) {
        auto* l = new QLabel(central);
        texts.Text(l, ACaption);
        l->setObjectName(QString::fromLatin1(AName));
        return l;
    };
    auto list = [central, &F, &texts](const char* AName, const char* AAccessible) {
        auto* l = new TQuietListWidget(central);
        l->setObjectName(QString::fromLatin1(AName));
        texts.AccessibleName(l, AAccessible);
        // The window's eventFilter is needed on both objects: a Qt item view receives keys and
        // focus itself, while mouse events go to its viewport.
        l->installEventFilter(&F);
        l->viewport()->installEventFilter(&F);
        // Every line is one line of one font: the view need not measure each one whenever the
        // list changes, which with thousands of users online was most of a change's cost.
        l->setUniformItemSizes(true);
        return l;
    };
    auto button = [central, &texts](const char* ACaption, const char* AName) {
        auto* b = new QPushButton(central);
        // The "&" marks the letter for the Alt key and would be noise in a spoken name. Text and
        // accessible name are set in one step so that they cannot drift apart: "&Senden" on the
        // button goes with "Senden" for the screen reader.
        texts.Bind(b, ACaption, [b](const QString& AText) {
            b->setText(AText);
            b->setAccessibleName(StripAmpersands(AText));
        });
        b->setObjectName(QString::fromLatin1(AName));
        b->setAutoDefault(false);
        return b;
    };

    F.FUi.Lb1Eingang = list("Lb1Eingang", QT_TRANSLATE_NOOP("TMainWindow", "Nachrichteneingang"));
    F.FUi.Lb1Liste = list("Lb1Liste", QT_TRANSLATE_NOOP("TMainWindow", "Online"));
    F.FUi.Le1Name = new QLineEdit(central);
    F.FUi.Le1Name->setObjectName(QStringLiteral("Le1Name"));
    // The field displays the recipient and is not typed into. Its text can still be selected and
    // copied, and its key presses reach the window through the event filter installed below.
    F.FUi.Le1Name->setReadOnly(true);
    texts.AccessibleName(F.FUi.Le1Name, QT_TRANSLATE_NOOP("TMainWindow", "Empfänger"));
    F.FUi.Memo1Text = new QPlainTextEdit(central);
    F.FUi.Memo1Text->setObjectName(QStringLiteral("Memo1Text"));
    texts.AccessibleName(F.FUi.Memo1Text, QT_TRANSLATE_NOOP("TMainWindow", "Text"));
    // By default a text edit puts a tab character into its text. With this, Tab moves on to the
    // next control, so a keyboard user is not held in the field.
    F.FUi.Memo1Text->setTabChangesFocus(true);
    F.FUi.Memo1Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    F.FUi.Re1Log = new QPlainTextEdit(central);
    F.FUi.Re1Log->setObjectName(QStringLiteral("Re1Log"));
    F.FUi.Re1Log->setReadOnly(true);
    texts.AccessibleName(F.FUi.Re1Log, QT_TRANSLATE_NOOP("TMainWindow", "Nachrichtenlog"));
    F.FUi.Re1Log->setTabChangesFocus(true);
    // Has to follow setReadOnly, which sets these flags itself and leaves selection by mouse
    // alone. Selection by keyboard gives the log a text cursor that the arrow keys move, which
    // reading by keyboard depends on.
    F.FUi.Re1Log->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    F.FUi.Re1Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Zero means no limit: a long log is not cut off at its beginning.
    F.FUi.Re1Log->document()->setMaximumBlockCount(0);
    for (QWidget* w : {static_cast<QWidget*>(F.FUi.Le1Name), static_cast<QWidget*>(F.FUi.Memo1Text),
                       static_cast<QWidget*>(F.FUi.Re1Log)}) {
        // The filter brings the keys and focus changes of the three fields to the window. The
        // custom policy on the next line replaces Qt's own edit menu with a signal, which
        // SetupMenus answers with PuEdit.
        w->installEventFilter(&F);
        w->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    F.FUi.Btn1Gelesen = button(QT_TRANSLATE_NOOP("TMainWindow", "&Gelesen"), "Btn1Gelesen");
    F.FUi.Btn1Senden = button(QT_TRANSLATE_NOOP("TMainWindow", "&Senden"), "Btn1Senden");
    // There is neither a conversation nor a text yet; UpdateCommandStates enables the button
    // later.
    F.FUi.Btn1Senden->setEnabled(false);
    F.FUi.Btn1Status = button(QT_TRANSLATE_NOOP("TMainWindow", "Online..."), "Btn1Status");
    // A second binding on the same button. Its text and accessible name change with the status
    // chosen (ShowStatusChoice), so the description is what tells a screen reader user that the
    // button is about the status.
    texts.Bind(F.FUi.Btn1Status, QT_TRANSLATE_NOOP("TMainWindow", "Status"),
               [&F](const QString& AText) { F.FUi.Btn1Status->setAccessibleDescription(AText); });
    F.FUi.Btn1Optionen = button(QT_TRANSLATE_NOOP("TMainWindow", "O&ptionen..."), "Btn1Optionen");
    F.FUi.Btn1Minimieren =
        button(QT_TRANSLATE_NOOP("TMainWindow", "&Minimieren"), "Btn1Minimieren");
    F.FUi.Btn1Beenden = button(QT_TRANSLATE_NOOP("TMainWindow", "&Beenden"), "Btn1Beenden");
    F.FUi.Lb1Verlauf = list("Lb1Verlauf", QT_TRANSLATE_NOOP("TMainWindow", "Nachrichtenverlauf"));

    F.FUi.Lbl1Liste = label(QT_TRANSLATE_NOOP("TMainWindow", "&Online"), "Lbl1Liste");
    F.FUi.Lbl1Liste->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    F.FUi.Lbl1Text = label(QT_TRANSLATE_NOOP("TMainWindow", "&Text:"), "Lbl1Text");
    F.FUi.Lbl1Log = label(QT_TRANSLATE_NOOP("TMainWindow", "&Nachrichtenlog:"), "Lbl1Log");
    F.FUi.Lbl1Eingang =
        label(QT_TRANSLATE_NOOP("TMainWindow", "Nachrichten&eingang"), "Lbl1Eingang");
    F.FUi.Lbl1Eingang->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    F.FUi.Lbl1Verlauf =
        label(QT_TRANSLATE_NOOP("TMainWindow", "Nachrichten&verlauf"), "Lbl1Verlauf");
    F.FUi.Lbl1Verlauf->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    F.FUi.Lbl1Name = label(QT_TRANSLATE_NOOP("TMainWindow", "Emp&fänger:"), "Lbl1Name");
    // Labels lead to their panes: by their letter (buddy) and by a click.
    const std::pair<QLabel*, QWidget*> buddies[6] = {
        {F.FUi.Lbl1Liste, F.FUi.Lb1Liste},     {F.FUi.Lbl1Text, F.FUi.Memo1Text},
        {F.FUi.Lbl1Log, F.FUi.Re1Log},         {F.FUi.Lbl1Eingang, F.FUi.Lb1Eingang},
        {F.FUi.Lbl1Verlauf, F.FUi.Lb1Verlauf}, {F.FUi.Lbl1Name, F.FUi.Le1Name}};
    for (const auto& [l, pane] : buddies) {
        // The buddy makes the letter after "&" in the label's text work: Alt+T from "&Text:" puts
        // the focus into the message field. The click is not part of what a QLabel does and comes
        // through the event filter.
        l->setBuddy(pane);
        l->installEventFilter(&F);
    }

    // The status bar: four centred panels, no size grip.
    F.FUi.StatusBar1 = new TStatusBarWidget(central);
    F.FUi.StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    texts.AccessibleName(F.FUi.StatusBar1, QT_TRANSLATE_NOOP("TMainWindow", "Statusleiste"));
    for (int i = 0; i < 4; ++i) {
        F.FUi.Panels[static_cast<size_t>(i)] = new QLabel(F.FUi.StatusBar1);
        F.FUi.Panels[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Panel%1").arg(i));
        F.FUi.Panels[static_cast<size_t>(i)]->setAlignment(Qt::AlignCenter);
        F.FUi.Panels[static_cast<size_t>(i)]->setFrameShape(QFrame::StyledPanel);
        // Peers' names are shown here: nothing they send is taken as markup.
        F.FUi.Panels[static_cast<size_t>(i)]->setTextFormat(Qt::PlainText);
    }

    // Tab order from the inbox through the online list and the fields to the buttons.
    const QList<QWidget*> order{F.FUi.Lb1Eingang,     F.FUi.Lb1Liste,    F.FUi.Le1Name,
                                F.FUi.Memo1Text,      F.FUi.Re1Log,      F.FUi.Btn1Gelesen,
                                F.FUi.Btn1Senden,     F.FUi.Btn1Status,  F.FUi.Btn1Optionen,
                                F.FUi.Btn1Minimieren, F.FUi.Btn1Beenden, F.FUi.Lb1Verlauf};
    // Each call places the second control right after the first, so the pairs have to run from
    // front to back. The 12 controls make 11 pairs: inbox to online list, online list to
    // recipient, and so on up to Beenden to history. A control added to the window belongs in this
    // list as well, or its place follows from when it was created.
    for (int i = 0; i + 1 < order.size(); ++i)
        F.setTabOrder(order.at(i), order.at(i + 1));
    F.FUi.Memo1Text->installEventFilter(&F);

    QObject::connect(F.FUi.Btn1Senden, &QPushButton::clicked, &F, &TMainWindow::Btn1SendenClick);
    // The signal also comes for changes the program makes, such as the popup's "Text löschen", so
    // the send commands follow the text however it changed.
    QObject::connect(F.FUi.Memo1Text, &QPlainTextEdit::textChanged, &F,
                     &TMainWindow::FitMessageText);
    QObject::connect(F.FUi.Btn1Gelesen, &QPushButton::clicked, &F, &TMainWindow::Btn1GelesenClick);
    QObject::connect(F.FUi.Btn1Optionen, &QPushButton::clicked, &F,
                     &TMainWindow::Btn1OptionenClick);
    QObject::connect(F.FUi.Btn1Minimieren, &QPushButton::clicked, &F,
                     [&F] { F.FensterMinimierenWiederherstellen(true); });
    // True marks the user's own quit, for which the safety question applies. The tray menu's entry
    // passes false.
    QObject::connect(F.FUi.Btn1Beenden, &QPushButton::clicked, &F,
                     [&F] { F.MenuDateiBeendenClick(true); });
    QObject::connect(F.FUi.Btn1Status, &QPushButton::clicked, &F, [&F] {
        // exec returns when the popup has closed, whether or not a status was picked. The focus is
        // looked up after that and handed to SetActiveControl, which announces the control again,
        // since a screen reader has just been reading the menu.
        F.FUi.PuBtnStatus->exec(F.FUi.Btn1Status->mapToGlobal(QPoint(0, 0)));
        F.FMerkActiveControl = QApplication::focusWidget();
        F.SetActiveControl();
    });
    // The signal comes for Enter and, depending on the desktop's style, for a double or single
    // click. The list goes along as an argument, because one handler serves all three.
    for (QListWidget* l : {F.FUi.Lb1Liste, F.FUi.Lb1Eingang, F.FUi.Lb1Verlauf})
        QObject::connect(l, &QListWidget::itemActivated, &F, [&F, l] { F.OpenFromList(l); });

    F.FTimer1StatusBar = new QTimer(&F);
    F.FTimer1StatusBar->setObjectName(QStringLiteral("Timer1StatusBar"));
    // Single shot, because UpdateStatusBar starts the timer again itself: the next update comes
    // half a second after the last one and turns cannot pile up. The timer is not started here.
    F.FTimer1StatusBar->setSingleShot(true);
    F.FTimer1StatusBar->setInterval(500);
    QObject::connect(F.FTimer1StatusBar, &QTimer::timeout, &F, &TMainWindow::UpdateStatusBar);
    // In another language the status bar says its counts in it, and the buttons take the width
    // of its longest caption.
    QObject::connect(&texts, &TUiTexts::Retranslated, &F, [&F] {
        F.UpdateStatusBar();
        F.SchalterEinrichten();
    });
    F.setFocusProxy(nullptr);
    // The window is not necessarily shown yet; Qt then remembers the control and gives it the
    // focus when the window becomes active. The inbox is also the first stop of the tab order.
    F.FUi.Lb1Eingang->setFocus();
}

// Menus appear in the bar in the order they are made here, which is why the status and speech
// menus are built in the middle, between "Aktionen" and "Ansicht". Needs the controls from
// SetupControls: popups are attached to the lists and fields, and the captions go through the text
// object.
void TMainWindowUi::SetupMenus(TMainWindow& F)
{
    TUiTexts& texts = *F.FUi.Texts;
    // Makes one action, owned by the window, and returns it so that the caller can connect it. The
    // object name is more than a label: ActionNamed finds entries by it, as the help menu does
    // below. Without a key the entry gets no shortcut.
    auto add = [&F, &texts](QMenu* AMenu, const char* AName, const char* ACaption,
                            const QKeySequence& AKey = {}) {
        auto* action = new QAction(&F);
        texts.Text(action, ACaption);
        action->setObjectName(QString::fromLatin1(AName));
        if (!AKey.isEmpty())
            action->setShortcut(AKey);
        // A hidden item carries only its shortcut: it belongs to the window, not to a menu.
        if (AMenu != nullptr)
            AMenu->addAction(action);
        else
            F.addAction(action);
        return action;
    };
    auto menu = [&F, &texts](const char* AName, const char* ACaption) {
        // Added with an empty title, which the text object fills in on the next line and again in
        // another language.
        QMenu* m = F.menuBar()->addMenu(QString());
        texts.Title(m, ACaption);
        m->setObjectName(QString::fromLatin1(AName));
        return m;
    };

    QMenu* datei = menu("MenuDatei", QT_TRANSLATE_NOOP("TMainWindow", "&Datei"));
    QObject::connect(add(datei, "MenuDateiMinimieren",
                         QT_TRANSLATE_NOOP("TMainWindow", "&Minimieren"),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_PageDown)),
                     &QAction::triggered, &F, [&F] { F.FensterMinimierenWiederherstellen(true); });
    // The second key (Ctrl+Alt+Home, or F1 where the user asks for it: TMainWindow::SetSecondKeys).
    QObject::connect(add(nullptr, "MenuDateiMinimierenJaws",
                         QT_TRANSLATE_NOOP("TMainWindow", "Minimieren (&Jaws)"),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Home)),
                     &QAction::triggered, &F, [&F] { F.FensterMinimierenWiederherstellen(true); });
    QAction* close =
        add(datei, "MenuDateiClose", QT_TRANSLATE_NOOP("TMainWindow", "Nachricht s&chließen"),
            QKeySequence(Qt::CTRL | Qt::Key_F4));
    QObject::connect(close, &QAction::triggered, &F, &TMainWindow::MenuDateiCloseClick);
    QObject::connect(add(datei, "MenuDateiBeenden", QT_TRANSLATE_NOOP("TMainWindow", "&Beenden"),
                         QKeySequence(Qt::ALT | Qt::Key_F4)),
                     &QAction::triggered, &F, [&F] { F.MenuDateiBeendenClick(true); });
    // A disabled action ignores its shortcut too, so Ctrl+F4 does nothing until a conversation is
    // open. For the same reason it is not enough to update the states as the menu opens:
    // UpdateCommandStates also has to run when the conversation changes, or the key would stay
    // dead.
    close->setEnabled(false);
    QObject::connect(datei, &QMenu::aboutToShow, &F, &TMainWindow::UpdateCommandStates);

    QMenu* akt = menu("MenuAkt", QT_TRANSLATE_NOOP("TMainWindow", "A&ktionen"));
    F.FUi.MenuAktSenden =
        add(akt, "MenuAktSenden", QT_TRANSLATE_NOOP("TMainWindow", "&Sende Nachricht"),
            QKeySequence(Qt::CTRL | Qt::Key_S));
    F.FUi.MenuAktSenden->setEnabled(false);
    QObject::connect(F.FUi.MenuAktSenden, &QAction::triggered, &F, &TMainWindow::Btn1SendenClick);
    QAction* next = add(akt, "MenuAktNachrichtNaechste",
                        QT_TRANSLATE_NOOP("TMainWindow", "&Nächste ungelesene Nachricht"),
                        QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    next->setData(1);
    QObject::connect(next, &QAction::triggered, &F,
                     [&F] { F.MenuAktNachrichtNaechsteVorherigeClick(true); });
    QAction* previous = add(akt, "MenuAktNachrichtVorherige",
                            QT_TRANSLATE_NOOP("TMainWindow", "&Vorherige ungelesene Nachricht"),
                            QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    previous->setData(2);
    QObject::connect(previous, &QAction::triggered, &F,
                     [&F] { F.MenuAktNachrichtNaechsteVorherigeClick(false); });
    QObject::connect(add(akt, "MenuAktGelesen",
                         QT_TRANSLATE_NOOP("TMainWindow", "Angezeigte Nachricht &gelesen"),
                         QKeySequence(Qt::CTRL | Qt::Key_G)),
                     &QAction::triggered, &F, &TMainWindow::Btn1GelesenClick);
    // FGroupView is read when the entry is triggered, so it may be created after the menus, but it
    // has to exist by the time the user can reach them. The choice opens at the recipient field,
    // wherever the command came from.
    QObject::connect(
        add(akt, "MenuAktEmpfaenger", QT_TRANSLATE_NOOP("TMainWindow", "&Empfänger wählen..."),
            QKeySequence(Qt::CTRL | Qt::Key_E)),
        &QAction::triggered, &F, [&F] { F.FGroupView->ShowChoiceMenu(F.FUi.Le1Name); });
    QObject::connect(add(akt, "MenuAktWartend",
                         QT_TRANSLATE_NOOP("TMainWindow", "&Wartende Nachrichten..."),
                         QKeySequence(Qt::CTRL | Qt::Key_U)),
                     &QAction::triggered, &F, &TMainWindow::MenuAktWartendClick);
    QObject::connect(add(akt, "MenuAktSchluessel",
                         QT_TRANSLATE_NOOP("TMainWindow", "Schlüssel &prüfen..."),
                         QKeySequence(Qt::CTRL | Qt::Key_K)),
                     &QAction::triggered, &F, &TMainWindow::MenuAktSchluesselClick);
    QObject::connect(add(akt, "MenuAktOrdner",
                         QT_TRANSLATE_NOOP("TMainWindow", "Log-Ordner öffnen..."),
                         QKeySequence(Qt::CTRL | Qt::Key_L)),
                     &QAction::triggered, &F, &TMainWindow::MenuAktOrdnerClick);
    QObject::connect(add(akt, "MenuAktOptionen", QT_TRANSLATE_NOOP("TMainWindow", "&Optionen..."),
                         QKeySequence(Qt::CTRL | Qt::Key_O)),
                     &QAction::triggered, &F, &TMainWindow::Btn1OptionenClick);
    QObject::connect(akt, &QMenu::aboutToShow, &F, &TMainWindow::UpdateCommandStates);

    // These two calls cannot be swapped: the status function creates the tray menu, and the speech
    // function adds the sound switch to it.
    SetupStatusMenus(F);
    SetupSpeechMenu(F);

    QMenu* ansicht = menu("MenuAns", QT_TRANSLATE_NOOP("TMainWindow", "&Ansicht"));
    QObject::connect(add(ansicht, "MenuAnsSchrifteinstellungen",
                         QT_TRANSLATE_NOOP("TMainWindow", "&Schrifteinstellungen...")),
                     &QAction::triggered, &F, &TMainWindow::MenuAnsSchrifteinstellungenClick);

    QMenu* hilfe = menu("MenuHilfe", QT_TRANSLATE_NOOP("TMainWindow", "&Hilfe"));
    QAction* history =
        add(hilfe, "MenuHilfeHistory", QT_TRANSLATE_NOOP("TMainWindow", "&Änderungen..."));
    QObject::connect(history, &QAction::triggered, &F, &TMainWindow::MenuHilfeHistoryClick);
    // The organisation's addresses are settings; an entry without one is not offered.
    const struct {
        const char* Name;
        const char* Caption;
        // A pointer to member names the field that holds the entry's address, so one loop can
        // serve three different settings.
        QString TAdminSettings::*Address;
    } links[3] = {{"MenuHilfeMail",
                   QT_TRANSLATE_NOOP("TMainWindow", "&Mail an den Programmierer..."),
                   &TAdminSettings::Kontakt},
                  {"MenuHilfeHomepage", QT_TRANSLATE_NOOP("TMainWindow", "Home&page..."),
                   &TAdminSettings::Homepage},
                  {"MenuHilfeSpenden", QT_TRANSLATE_NOOP("TMainWindow", "&Spenden..."),
                   &TAdminSettings::Spenden}};
    for (const auto& link : links) {
        QAction* action = add(hilfe, link.Name, link.Caption);
        // The address is read from the settings file at each click and not kept from start-up, so
        // a changed address counts at once. The pointer to member is copied into the lambda
        // because the table is gone when this function returns.
        QObject::connect(action, &QAction::triggered, &F, [&F, address = link.Address] {
            const QString target = TSettingsFile(F.FValues.ConfigDir).Admin().*address;
            // The contact is a mail address and needs the mailto form, with the program's name and
            // version as the subject. The other two are opened as they stand in the settings.
            if (address == &TAdminSettings::Kontakt)
                ShellOpen(
                    QStringLiteral("mailto:%1?subject=%2").arg(target, TMainWindow::ProductName));
            else
                ShellOpen(target);
        });
    }
    F.FUi.MenuHilfeUpdate =
        add(hilfe, "MenuHilfeUpdate", QT_TRANSLATE_NOOP("TMainWindow", "&Aktualisierung..."));
    QObject::connect(F.FUi.MenuHilfeUpdate, &QAction::triggered, &F,
                     &TMainWindow::MenuHilfeUpdateClick);
    QObject::connect(add(hilfe, "MenuHilfeInfo", QT_TRANSLATE_NOOP("TMainWindow", "&Info")),
                     &QAction::triggered, &F, &TMainWindow::MenuHilfeInfoClick);
    // What the help menu offers is found out anew each time it opens, so files or addresses that
    // appear while the program runs need no restart. A missing change log greys its entry, while a
    // missing updater or address hides the entry altogether.
    QObject::connect(hilfe, &QMenu::aboutToShow, &F, [&F, history] {
        // The file name is appended directly, so ProgramDir has to end with a directory separator.
        // The updater's name below and in SetupTray relies on the same.
        history->setEnabled(
            QFileInfo::exists(F.FValues.ProgramDir + QStringLiteral("History.txt")));
        F.FUi.MenuHilfeUpdate->setVisible(
            QFileInfo::exists(F.FValues.ProgramDir + QStringLiteral("Upgradix")));
        // Read once for the three entries, so they are judged by the same state of the file.
        const TAdminSettings admin = TSettingsFile(F.FValues.ConfigDir).Admin();
        F.ActionNamed("MenuHilfeMail")->setVisible(!admin.Kontakt.isEmpty());
        F.ActionNamed("MenuHilfeHomepage")->setVisible(!admin.Homepage.isEmpty());
        F.ActionNamed("MenuHilfeSpenden")->setVisible(!admin.Spenden.isEmpty());
    });

    // The lists' and fields' popup menus.
    F.FUi.PuLb1 = new QMenu(&F);
    F.FUi.PuLb1->setObjectName(QStringLiteral("PuLb1"));
    F.FUi.PuLb1Ruhezustand =
        add(F.FUi.PuLb1, "PuLb1Ruhezustand", QT_TRANSLATE_NOOP("TMainWindow", "&Ruhezustand"));
    QObject::connect(F.FUi.PuLb1Ruhezustand, &QAction::triggered, &F,
                     &TMainWindow::PuLb1RuhezustandClick);
    QObject::connect(F.FUi.PuLb1, &QMenu::aboutToShow, &F, &TMainWindow::UpdateCommandStates);

    F.FUi.PuLb2 = new QMenu(&F);
    F.FUi.PuLb2->setObjectName(QStringLiteral("PuLb2"));
    QAction* read = add(F.FUi.PuLb2, "PuLb2Gelesen", QT_TRANSLATE_NOOP("TMainWindow", "&Gelesen"));
    QObject::connect(read, &QAction::triggered, &F, &TMainWindow::PuLb2GelesenClick);
    QObject::connect(
        add(F.FUi.PuLb2, "PuLb2Ordner", QT_TRANSLATE_NOOP("TMainWindow", "Log-&Ordner öffnen...")),
        &QAction::triggered, &F, &TMainWindow::MenuAktOrdnerClick);
    // The current row is -1 when no line is selected, and then there is nothing to mark as read.
    QObject::connect(F.FUi.PuLb2, &QMenu::aboutToShow, &F,
                     [&F, read] { read->setEnabled(F.FUi.Lb1Eingang->currentRow() >= 0); });

    F.FUi.PuLb3 = new QMenu(&F);
    F.FUi.PuLb3->setObjectName(QStringLiteral("PuLb3"));
    QAction* remove =
        add(F.FUi.PuLb3, "PuLb3Loeschen", QT_TRANSLATE_NOOP("TMainWindow", "&Löschen"),
            QKeySequence(Qt::Key_Delete));
    // Del acts only while the history list itself has the focus; with the default context it would
    // be taken from the text field, where it deletes a character. A widget shortcut listens on the
    // widgets its action was added to, so the next line adds the action to the list besides its
    // popup.
    remove->setShortcutContext(Qt::WidgetShortcut);
    F.FUi.Lb1Verlauf->addAction(remove);
    QObject::connect(remove, &QAction::triggered, &F, &TMainWindow::PuLb3LoeschenClick);
    QObject::connect(
        add(F.FUi.PuLb3, "PuLb3Ordner", QT_TRANSLATE_NOOP("TMainWindow", "Log-&Ordner öffnen...")),
        &QAction::triggered, &F, &TMainWindow::MenuAktOrdnerClick);
    // The open popup shows whether there is something to delete; closed, the item stays
    // enabled, for Del is its shortcut and the handler passes over an empty selection.
    QObject::connect(F.FUi.PuLb3, &QMenu::aboutToShow, &F,
                     [&F, remove] { remove->setEnabled(F.FUi.Lb1Verlauf->currentRow() >= 0); });
    QObject::connect(F.FUi.PuLb3, &QMenu::aboutToHide, &F, [remove] { remove->setEnabled(true); });

    // Which popup belongs to which list. The pairs also tell the handler below which list's
    // viewport the position refers to.
    const std::pair<QListWidget*, QMenu*> popups[3] = {{F.FUi.Lb1Liste, F.FUi.PuLb1},
                                                       {F.FUi.Lb1Eingang, F.FUi.PuLb2},
                                                       {F.FUi.Lb1Verlauf, F.FUi.PuLb3}};
    for (const auto& entry : popups) {
        QListWidget* l = entry.first;
        QMenu* popup = entry.second;
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(l, &QWidget::customContextMenuRequested, &F,
                         [&F, l, popup](const QPoint& APos) {
                             // The online list's popup holds only "Ruhezustand": where that is
                             // switched off there is nothing to open, and an empty menu would say
                             // just "menu".
                             if (popup == F.FUi.PuLb1 && !F.FRuhezustandS) {
                                 // The switch is looked at on each request, so a change while the
                                 // program runs takes effect. The beep answers the menu key, which
                                 // would otherwise seem to have been ignored.
                                 F.Beep();
                                 return;
                             }
                             // A Qt scroll area reports the position in the coordinates of its
                             // viewport, so the viewport has to translate it. Using the list would
                             // shift the menu by the width of the frame.
                             popup->popup(l->viewport()->mapToGlobal(APos));
                         });
    }

    // The edit popup of the recipient, the text and the log; what it offers depends on which of
    // them has the focus.
    F.FUi.PuEdit = new QMenu(&F);
    F.FUi.PuEdit->setObjectName(QStringLiteral("PuEdit"));
    QAction* copy =
        add(F.FUi.PuEdit, "PuEditKopieren", QT_TRANSLATE_NOOP("TMainWindow", "&Kopieren"),
            QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction* paste =
        add(F.FUi.PuEdit, "PuEditEinfuegen", QT_TRANSLATE_NOOP("TMainWindow", "&Einfügen"),
            QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction* all = add(F.FUi.PuEdit, "PuEditAllesMarkieren",
                       QT_TRANSLATE_NOOP("TMainWindow", "Alles &markieren"),
                       QKeySequence(Qt::CTRL | Qt::Key_A));
    QAction* readLog =
        add(F.FUi.PuEdit, "PuEditLogVorlesen", QT_TRANSLATE_NOOP("TMainWindow", "Log &vorlesen"));
    QAction* clearLog =
        add(F.FUi.PuEdit, "PuEditLogLeeren", QT_TRANSLATE_NOOP("TMainWindow", "&Log leeren"));
    QAction* clearText =
        add(F.FUi.PuEdit, "PuEditTextLoeschen", QT_TRANSLATE_NOOP("TMainWindow", "Text löschen"));
    for (QAction* a : {copy, paste, all})
        a->setShortcutContext(Qt::WidgetShortcut); // the fields handle these keys themselves
    // Gives one of the three fields in every case: when something else has the focus, the log
    // stands in. The handlers below rely on this. After ruling out Le1Name they cast the result to
    // QPlainTextEdit without a check, which holds because the other two are of that type. A field
    // of another type added here would need a branch in each of them.
    auto focused = [&F]() -> QWidget* {
        QWidget* w = QApplication::focusWidget();
        return w == F.FUi.Le1Name || w == F.FUi.Memo1Text || w == F.FUi.Re1Log ? w : F.FUi.Re1Log;
    };
    // Runs before the popup appears and fits it to the field in use. The lambda copies the action
    // pointers and the focus helper, since they are locals of this function.
    QObject::connect(F.FUi.PuEdit, &QMenu::aboutToShow, &F, [=, &F] {
        QWidget* w = focused();
        const bool hasSelection =
            w == F.FUi.Le1Name ? F.FUi.Le1Name->hasSelectedText()
                               : static_cast<QPlainTextEdit*>(w)->textCursor().hasSelection();
        const bool hasText = w == F.FUi.Le1Name
                                 ? !F.FUi.Le1Name->text().isEmpty()
                                 : !static_cast<QPlainTextEdit*>(w)->toPlainText().isEmpty();
        copy->setEnabled(hasSelection);
        // Pasting makes sense in the message field alone, so elsewhere the entry is hidden. There
        // it is enabled when the clipboard holds text and the field can be written to. The null
        // test has to come before hasText, for the clipboard may have no data to ask.
        paste->setVisible(w == F.FUi.Memo1Text);
        paste->setEnabled(QApplication::clipboard()->mimeData() != nullptr &&
                          QApplication::clipboard()->mimeData()->hasText() &&
                          !F.FUi.Memo1Text->isReadOnly());
        all->setEnabled(hasText);
        readLog->setVisible(w == F.FUi.Re1Log);
        // Needs a voice in use and a log with something to say: one that holds nothing but spaces
        // and line breaks counts as empty.
        readLog->setEnabled(F.FAnnouncer->VoiceInUse() &&
                            !F.FUi.Re1Log->toPlainText().trimmed().isEmpty());
        clearLog->setVisible(w == F.FUi.Re1Log);
        // Depends on whether a conversation is open, not on the text shown. The empty record
        // stands for none.
        clearLog->setEnabled(!F.AktUserName().Text.isEmpty());
        clearText->setVisible(w == F.FUi.Memo1Text);
        clearText->setEnabled(!F.FUi.Memo1Text->toPlainText().isEmpty());
    });
    QObject::connect(copy, &QAction::triggered, &F, [=, &F] {
        QWidget* w = focused();
        if (w == F.FUi.Le1Name)
            F.FUi.Le1Name->copy();
        else
            static_cast<QPlainTextEdit*>(w)->copy();
    });
    QObject::connect(paste, &QAction::triggered, &F, [&F] {
        // The text goes into the message field whatever had the focus. Whether it can be written
        // to is asked again here, since that may have changed while the popup was open; a beep
        // then tells the user that nothing was pasted.
        F.FUi.Memo1Text->setFocus();
        if (F.FUi.Memo1Text->isReadOnly())
            F.Beep();
        else
            F.FUi.Memo1Text->paste();
    });
    QObject::connect(all, &QAction::triggered, &F, [=, &F] {
        QWidget* w = focused();
        if (w == F.FUi.Le1Name)
            F.FUi.Le1Name->selectAll();
        else
            static_cast<QPlainTextEdit*>(w)->selectAll();
    });
    QObject::connect(readLog, &QAction::triggered, &F, &TMainWindow::LogVorlesen);
    QObject::connect(clearLog, &QAction::triggered, &F, &TMainWindow::PuEditLogLeerenClick);
    // clear also empties the field's undo history, so Ctrl+Z does not bring the text back. The
    // change signal it sends lets FitMessageText update the send commands.
    QObject::connect(clearText, &QAction::triggered, &F, [&F] { F.FUi.Memo1Text->clear(); });
    for (QWidget* w : {static_cast<QWidget*>(F.FUi.Le1Name), static_cast<QWidget*>(F.FUi.Memo1Text),
                       static_cast<QWidget*>(F.FUi.Re1Log)})
        QObject::connect(w, &QWidget::customContextMenuRequested, &F, [&F, w](const QPoint& APos) {
            // The focus has to move before the popup opens, because the popup and its handlers go
            // by the focused control. Otherwise a right click on the log while the message field
            // had the focus would offer to paste.
            w->setFocus();
            F.FUi.PuEdit->popup(w->mapToGlobal(APos));
        });

    // Comes last because it completes the tray menu begun by the status and speech functions and
    // then hands it to the icon.
    SetupTray(F);
}

// Gives the button's caption in the language in use at the moment of the call. AIndex counts from
// 0 (online, away, busy), one less than the TChoice value, and is not checked: it has to be below
// 3.
QString TMainWindowUi::StatusCaption(TMainWindow& F, size_t AIndex)
{
    static const char* const captions[3] = {QT_TRANSLATE_NOOP("TMainWindow", "Online..."),
                                            QT_TRANSLATE_NOOP("TMainWindow", "Abwesend..."),
                                            QT_TRANSLATE_NOOP("TMainWindow", "Beschäftigt...")};
    return F.FUi.Texts->Tr(captions[AIndex]);
}

// Changes what the button shows and nothing else: neither the status nor the check marks in the
// menus. AIndex is the position from 0, so TChoice value 2, away, is passed as 1.
void TMainWindowUi::ShowStatusChoice(TMainWindow& F, size_t AIndex)
{
    const QString caption = StatusCaption(F, AIndex);
    F.FUi.Btn1Status->setText(caption);
    // The name a screen reader says holds the caption the button shows.
    F.FUi.Btn1Status->setAccessibleName(caption);
}

// Builds the same three choices in three places: the menu bar, the tray menu and the status
// button's popup. The nine entries lead to one handler and are kept in StatusActions as
// [menu][choice], so that code can reach the matching entries of the other menus. It also creates
// the tray menu, which SetupSpeechMenu and SetupTray extend afterwards.
void TMainWindowUi::SetupStatusMenus(TMainWindow& F)
{
    TUiTexts& texts = *F.FUi.Texts;
    const char* const captions[3] = {QT_TRANSLATE_NOOP("TMainWindow", "&Online"),
                                     QT_TRANSLATE_NOOP("TMainWindow", "&Abwesend"),
                                     QT_TRANSLATE_NOOP("TMainWindow", "&Beschäftigt")};
    // Rows are the menus, in the order of the menus array below, and columns are the choices. The
    // names do not follow one pattern ("Busy" twice, "Beschaeftigt" once), so they are written out
    // and not put together.
    const char* names[3][3] = {
        {"MenuStatus1Online", "MenuStatus2Abwesend", "MenuStatus3Busy"},
        {"PuCtiStatus1Online", "PuCtiStatus2Abwesend", "PuCtiStatus3Beschaeftigt"},
        {"PuBtnStatus1Online", "PuBtnStatus2Abwesend", "PuBtnStatus3Busy"}};
    QMenu* menuStatus = F.menuBar()->addMenu(QString());
    texts.Title(menuStatus, QT_TRANSLATE_NOOP("TMainWindow", "Stat&us"));
    menuStatus->setObjectName(QStringLiteral("MenuStatus"));
    F.FUi.PuCti = new QMenu(&F);
    F.FUi.PuCti->setObjectName(QStringLiteral("PuCti"));
    QMenu* puCtiStatus = F.FUi.PuCti->addMenu(QString());
    texts.Title(puCtiStatus, QT_TRANSLATE_NOOP("TMainWindow", "&Status"));
    puCtiStatus->setObjectName(QStringLiteral("PuCtiStatus"));
    F.FUi.PuBtnStatus = new QMenu(&F);
    F.FUi.PuBtnStatus->setObjectName(QStringLiteral("PuBtnStatus"));
    QMenu* menus[3] = {menuStatus, puCtiStatus, F.FUi.PuBtnStatus};
    for (int group = 0; group < 3; ++group) {
        // One group for each menu, so each can show a check mark of its own; a single group over
        // all nine entries would allow just one. A click therefore moves the mark in its own menu
        // alone, and the other two have to be set by code.
        auto* radio = new QActionGroup(&F);
        radio->setExclusive(true);
        for (int i = 0; i < 3; ++i) {
            // The enumeration is used with values from 1: index 0 becomes 1 for online, 1 becomes
            // 2 for away, 2 becomes 3 for busy.
            const auto choice = static_cast<TOwnStatus::TChoice>(i + 1);
            QAction* action = menus[group]->addAction(QString());
            texts.Text(action, captions[i]);
            action->setObjectName(QString::fromLatin1(names[group][i]));
            action->setCheckable(true);
            radio->addAction(action);
            // Ctrl+1 to Ctrl+3 belong to the menu bar's entries alone. The same key on several
            // active actions of a window would be ambiguous, and Qt then triggers none of them.
            if (group == 0)
                action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)));
            // triggered comes when the user picks an entry, not when code calls setChecked, so
            // bringing the check marks of the other menus into line does not start the handler
            // again.
            QObject::connect(action, &QAction::triggered, &F,
                             [&F, choice] { F.MenuStatusOnlineAbwesendBeschaeftigtClick(choice); });
            F.FUi.StatusActions[group][i] = action;
        }
    }
    // In another language the status button still shows the status chosen.
    QObject::connect(&texts, &TUiTexts::Retranslated, &F, [&F] {
        // The button's own popup (row 2) decides. Its group is exclusive, so at most one entry
        // matches; if none is checked, the button is left as it is.
        for (size_t i = 0; i < 3; ++i)
            if (F.FUi.StatusActions[2][i]->isChecked())
                ShowStatusChoice(F, i);
    });
}

// Adds the remaining entries to the tray menu and gives the menu to the icon. It expects the
// status submenu and the sound switch to be there already; the finished order is autostart,
// status, sounds, restore, update, quit. The icon is created hidden, and nothing here shows it.
void TMainWindowUi::SetupTray(TMainWindow& F)
{
    TUiTexts& texts = *F.FUi.Texts;
    F.FUi.Cti = new QSystemTrayIcon(F.windowIcon(), &F);
    F.FUi.Cti->setObjectName(QStringLiteral("Cti"));
    QAction* autostart = F.FUi.PuCti->addAction(QString());
    texts.Text(autostart, QT_TRANSLATE_NOOP("TMainWindow", "&Ausführen beim Desktop-Start"));
    autostart->setObjectName(QStringLiteral("PuCtiAutostart"));
    autostart->setCheckable(true);
    QObject::connect(autostart, &QAction::triggered, &F, &TMainWindow::PuCtiAutostartClick);
    // "&Status" and "S&ounds wiedergeben" are already there; the menu's order follows the table.
    F.FUi.PuCti->insertAction(F.FUi.PuCti->actions().value(0), autostart);
    QAction* restore = F.FUi.PuCti->addAction(QString());
    texts.Text(restore, QT_TRANSLATE_NOOP("TMainWindow", "&Fenster wiederherstellen"));
    restore->setObjectName(QStringLiteral("PuCtiWiederherstellen"));
    QObject::connect(restore, &QAction::triggered, &F,
                     [&F] { F.FensterMinimierenWiederherstellen(false); });
    QAction* update = F.FUi.PuCti->addAction(QString());
    texts.Text(update, QT_TRANSLATE_NOOP("TMainWindow", "&Update..."));
    update->setObjectName(QStringLiteral("PuCtiUpdate"));
    QObject::connect(update, &QAction::triggered, &F, &TMainWindow::MenuHilfeUpdateClick);
    QAction* quit = F.FUi.PuCti->addAction(QString());
    texts.Text(quit, QT_TRANSLATE_NOOP("TMainWindow", "&Beenden"));
    quit->setObjectName(QStringLiteral("PuCtiBeenden"));
    // False tells the handler that this is not the quit the safety question is meant for, unlike
    // the window's own button and menu entry, which pass true.
    QObject::connect(quit, &QAction::triggered, &F, [&F] {
        F.FAutoCloseS = true;
        F.MenuDateiBeendenClick(false);
    });
    // Autostart is on when its entry exists, and that can change outside the program, so the mark
    // is taken from there at each opening. setChecked does not send triggered, so showing the
    // state does not switch it.
    QObject::connect(F.FUi.PuCti, &QMenu::aboutToShow, &F, [&F, autostart, update] {
        autostart->setChecked(F.AutostartS());
        update->setVisible(QFileInfo::exists(F.FValues.ProgramDir + QStringLiteral("Upgradix")));
    });
    F.FUi.Cti->setContextMenu(F.FUi.PuCti);
    QObject::connect(F.FUi.Cti, &QSystemTrayIcon::activated, &F,
                     [&F](QSystemTrayIcon::ActivationReason AReason) {
                         // Left clicks, single or double, bring the window back. Other reasons are
                         // passed over: the right click opens the menu by way of setContextMenu,
                         // and a middle click does nothing.
                         if (AReason == QSystemTrayIcon::Trigger ||
                             AReason == QSystemTrayIcon::DoubleClick)
                             F.FensterMinimierenWiederherstellen(false);
                     });
    // A click on a balloon restores the window just as a click on the icon does.
    QObject::connect(F.FUi.Cti, &QSystemTrayIcon::messageClicked, &F,
                     [&F] { F.FensterMinimierenWiederherstellen(false); });
}

// Builds the speech menu and adds the sound switch to the tray menu, so SetupStatusMenus has to
// have run before. The shortcuts set here work while the window is active; for the time it is in
// the tray, the global keys and the keyboard hook do that work.
void TMainWindowUi::SetupSpeechMenu(TMainWindow& F)
{
    TUiTexts& texts = *F.FUi.Texts;
    F.FUi.MenuSprache = F.menuBar()->addMenu(QString());
    texts.Title(F.FUi.MenuSprache, QT_TRANSLATE_NOOP("TMainWindow", "Sp&rachsteuerung"));
    F.FUi.MenuSprache->setObjectName(QStringLiteral("MenuSprache"));
    // Unlike the helper in SetupMenus, this one knows its menu and expects a key for each entry;
    // AVisible decides whether the entry can be seen or is just a key of the window.
    auto add = [&F, &texts](const char* AName, const char* ACaption, const QKeySequence& AKey,
                            bool AVisible) {
        auto* action = new QAction(&F);
        texts.Text(action, ACaption);
        action->setObjectName(QString::fromLatin1(AName));
        action->setShortcut(AKey);
        // A hidden item carries only its shortcut: it belongs to the window, not to the menu.
        if (AVisible)
            F.FUi.MenuSprache->addAction(action);
        else
            F.addAction(action);
        return action;
    };
    QObject::connect(
        add("MenuSpracheStoppen",
            QT_TRANSLATE_NOOP("TMainWindow", "Wiedergabe &stoppen (wenn minimiert: 2 X STRG)"),
            QKeySequence(Qt::Key_Escape), true),
        &QAction::triggered, &F, &TMainWindow::MenuSpracheStoppenClick);
    QObject::connect(add("MenuSpracheUngelesen",
                         QT_TRANSLATE_NOOP("TMainWindow", "Anzahl &ungelesener Nachrichten"),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_PageUp), true),
                     &QAction::triggered, &F, &TMainWindow::MenuSpracheUngelesenClick);
    // A second key for the same count of unread messages, kept out of the menu so that it is not
    // listed twice. SetSecondKeys can exchange Ctrl+Alt+End for F2.
    QObject::connect(add("MenuSpracheUngelesenJaws",
                         QT_TRANSLATE_NOOP("TMainWindow", "Anzahl ungelesener Nachrichten (&Jaws)"),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_End), false),
                     &QAction::triggered, &F, &TMainWindow::MenuSpracheUngelesenClick);
    QObject::connect(add("MenuSpracheWiederholen",
                         QT_TRANSLATE_NOOP("TMainWindow", "Letzte Meldung &wiederholen"),
                         QKeySequence(Qt::CTRL | Qt::Key_W), true),
                     &QAction::triggered, &F, &TMainWindow::MenuSpracheWiederholenClick);
    F.FUi.MenuSprache->addSeparator()->setObjectName(QStringLiteral("MenuSpracheStricch1"));
    const struct {
        const char* Name;
        const char* Caption;
        Qt::Key Key;
    } steps[4] = {
        {"MenuSpracheLauter", QT_TRANSLATE_NOOP("TMainWindow", "Lauter sprechen"), Qt::Key_F5},
        {"MenuSpracheLeiser", QT_TRANSLATE_NOOP("TMainWindow", "Leiser sprechen"), Qt::Key_F4},
        {"MenuSpracheSchneller", QT_TRANSLATE_NOOP("TMainWindow", "Schneller sprechen"),
         Qt::Key_F9},
        {"MenuSpracheLangsamer", QT_TRANSLATE_NOOP("TMainWindow", "Langsamer sprechen"),
         Qt::Key_F8}};
    // Runs in parallel with the table above: row i of steps sends order[i]. A new or moved row has
    // to be changed in both, or a key would do what another entry's caption says.
    const TVoiceStep order[4] = {TVoiceStep::Louder, TVoiceStep::Softer, TVoiceStep::Faster,
                                 TVoiceStep::Slower};
    for (int i = 0; i < 4; ++i) {
        QAction* action = add(steps[i].Name, steps[i].Caption, QKeySequence(steps[i].Key), true);
        action->setData(i + 1);
        // The step is copied into each lambda, so the four entries share one handler and still
        // send different steps: F5 sends Louder and F4 Softer, F9 Faster and F8 Slower.
        QObject::connect(action, &QAction::triggered, &F,
                         [&F, step = order[i]] { F.MenuSpracheLauterLeiserClick(step); });
    }
    QObject::connect(F.FUi.MenuSprache, &QMenu::aboutToShow, &F, &TMainWindow::UpdateCommandStates);

    // Added now, it stands right after the status submenu. SetupTray later puts autostart in front
    // of both and the other entries behind them.
    F.FUi.PuCtiSoundsWiedergeben = F.FUi.PuCti->addAction(QString());
    texts.Text(F.FUi.PuCtiSoundsWiedergeben,
               QT_TRANSLATE_NOOP("TMainWindow", "S&ounds wiedergeben"));
    F.FUi.PuCtiSoundsWiedergeben->setObjectName(QStringLiteral("PuCtiSoundsWiedergeben"));
    F.FUi.PuCtiSoundsWiedergeben->setCheckable(true);
    QObject::connect(F.FUi.PuCtiSoundsWiedergeben, &QAction::triggered, &F,
                     &TMainWindow::PuCtiSoundsWiedergebenClick);
    // The setting can also change elsewhere, for example in the options, so the mark is taken from
    // it as the menu opens. SetupTray connects a second handler to the same signal for its own
    // entries; the two do not depend on each other's order.
    QObject::connect(F.FUi.PuCti, &QMenu::aboutToShow, &F, [&F] {
        F.FUi.PuCtiSoundsWiedergeben->setChecked(F.FEinstellungen.SoundsWiedergebenS);
    });
}
