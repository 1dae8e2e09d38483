#include "MainWindowUi.h"

#include "AccessibleViews.h"
#include "MainWindow.h"
#include "ProgramIcon.h"
#include "Settings.h"
#include "Shell.h"
#include "TextUtils.h"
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

void TMainWindowUi::SetupControls(TMainWindow& F)
{
    InstallAccessibleViews();
    F.setWindowIcon(ProgramIcon());
    QApplication::setWindowIcon(F.windowIcon());
    auto* central = new QWidget(&F);
    central->setObjectName(QStringLiteral("Client"));
    F.setCentralWidget(central);

    auto label = [central](const QString& ACaption, const char* AName, int ATag) {
        auto* l = new QLabel(ACaption, central);
        l->setObjectName(QString::fromLatin1(AName));
        l->setProperty("Tag", ATag);
        return l;
    };
    auto list = [central, &F](const char* AName, const QString& AAccessible, int ATag) {
        auto* l = new TQuietListWidget(central);
        l->setObjectName(QString::fromLatin1(AName));
        l->setAccessibleName(AAccessible);
        l->setProperty("Tag", ATag);
        l->installEventFilter(&F);
        l->viewport()->installEventFilter(&F);
        // Every line is one line of one font: the view need not measure each one whenever the
        // list changes, which with thousands of users online was most of a change's cost.
        l->setUniformItemSizes(true);
        return l;
    };
    auto button = [central](const QString& ACaption, const char* AName) {
        auto* b = new QPushButton(ACaption, central);
        b->setObjectName(QString::fromLatin1(AName));
        b->setAccessibleName(StripAmpersands(ACaption));
        b->setAutoDefault(false);
        return b;
    };

    F.FLb1Eingang = list("Lb1Eingang", QStringLiteral("Nachrichteneingang"), 2);
    F.FLb1Liste = list("Lb1Liste", QStringLiteral("Online"), 1);
    F.FLe1Name = new QLineEdit(central);
    F.FLe1Name->setObjectName(QStringLiteral("Le1Name"));
    F.FLe1Name->setReadOnly(true);
    F.FLe1Name->setAccessibleName(QStringLiteral("Empfänger"));
    F.FLe1Name->setProperty("Tag", 1);
    F.FMemo1Text = new QPlainTextEdit(central);
    F.FMemo1Text->setObjectName(QStringLiteral("Memo1Text"));
    F.FMemo1Text->setAccessibleName(QStringLiteral("Text"));
    F.FMemo1Text->setProperty("Tag", 2);
    F.FMemo1Text->setTabChangesFocus(true);
    F.FMemo1Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    F.FRe1Log = new QPlainTextEdit(central);
    F.FRe1Log->setObjectName(QStringLiteral("Re1Log"));
    F.FRe1Log->setReadOnly(true);
    F.FRe1Log->setAccessibleName(QStringLiteral("Nachrichtenlog"));
    F.FRe1Log->setProperty("Tag", 3);
    F.FRe1Log->setTabChangesFocus(true);
    F.FRe1Log->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    F.FRe1Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    F.FRe1Log->document()->setMaximumBlockCount(0);
    for (QWidget* w : {static_cast<QWidget*>(F.FLe1Name), static_cast<QWidget*>(F.FMemo1Text),
                       static_cast<QWidget*>(F.FRe1Log)}) {
        w->installEventFilter(&F);
        w->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    F.FBtn1Gelesen = button(QStringLiteral("&Gelesen"), "Btn1Gelesen");
    F.FBtn1Senden = button(QStringLiteral("&Senden"), "Btn1Senden");
    F.FBtn1Senden->setEnabled(false);
    F.FBtn1Status = button(QStringLiteral("Online..."), "Btn1Status");
    F.FBtn1Status->setAccessibleDescription(QStringLiteral("Status"));
    F.FBtn1Optionen = button(QStringLiteral("O&ptionen..."), "Btn1Optionen");
    F.FBtn1Minimieren = button(QStringLiteral("&Minimieren"), "Btn1Minimieren");
    F.FBtn1Beenden = button(QStringLiteral("&Beenden"), "Btn1Beenden");
    F.FLb1Verlauf = list("Lb1Verlauf", QStringLiteral("Nachrichtenverlauf"), 3);

    F.FLbl1Liste = label(QStringLiteral("&Online"), "Lbl1Liste", 1);
    F.FLbl1Liste->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    F.FLbl1Text = label(QStringLiteral("&Text:"), "Lbl1Text", 2);
    F.FLbl1Log = label(QStringLiteral("&Nachrichtenlog:"), "Lbl1Log", 3);
    F.FLbl1Eingang = label(QStringLiteral("Nachrichten&eingang"), "Lbl1Eingang", 4);
    F.FLbl1Eingang->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    F.FLbl1Verlauf = label(QStringLiteral("Nachrichten&verlauf"), "Lbl1Verlauf", 5);
    F.FLbl1Verlauf->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    F.FLbl1Name = label(QStringLiteral("Emp&fänger:"), "Lbl1Name", 0);
    // Labels lead to their panes: by their letter (buddy) and by a click.
    const std::pair<QLabel*, QWidget*> buddies[6] = {
        {F.FLbl1Liste, F.FLb1Liste},     {F.FLbl1Text, F.FMemo1Text},
        {F.FLbl1Log, F.FRe1Log},         {F.FLbl1Eingang, F.FLb1Eingang},
        {F.FLbl1Verlauf, F.FLb1Verlauf}, {F.FLbl1Name, F.FLe1Name}};
    for (const auto& [l, pane] : buddies) {
        l->setBuddy(pane);
        l->installEventFilter(&F);
    }

    // The status bar: four centred panels, no size grip.
    F.FStatusBar1 = new TStatusBarWidget(central);
    F.FStatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    F.FStatusBar1->setAccessibleName(QStringLiteral("Statusleiste"));
    for (int i = 0; i < 4; ++i) {
        F.FPanels[static_cast<size_t>(i)] = new QLabel(F.FStatusBar1);
        F.FPanels[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Panel%1").arg(i));
        F.FPanels[static_cast<size_t>(i)]->setAlignment(Qt::AlignCenter);
        F.FPanels[static_cast<size_t>(i)]->setFrameShape(QFrame::StyledPanel);
        // Peers' names are shown here: nothing they send is taken as markup.
        F.FPanels[static_cast<size_t>(i)]->setTextFormat(Qt::PlainText);
    }

    // Tab order from the inbox through the online list and the fields to the buttons.
    const QList<QWidget*> order{F.FLb1Eingang,   F.FLb1Liste,       F.FLe1Name,     F.FMemo1Text,
                                F.FRe1Log,       F.FBtn1Gelesen,    F.FBtn1Senden,  F.FBtn1Status,
                                F.FBtn1Optionen, F.FBtn1Minimieren, F.FBtn1Beenden, F.FLb1Verlauf};
    for (int i = 0; i + 1 < order.size(); ++i)
        F.setTabOrder(order.at(i), order.at(i + 1));
    F.FMemo1Text->installEventFilter(&F);

    QObject::connect(F.FBtn1Senden, &QPushButton::clicked, &F, &TMainWindow::Btn1SendenClick);
    QObject::connect(F.FMemo1Text, &QPlainTextEdit::textChanged, &F, &TMainWindow::Memo1TextChange);
    QObject::connect(F.FBtn1Gelesen, &QPushButton::clicked, &F, &TMainWindow::Btn1GelesenClick);
    QObject::connect(F.FBtn1Optionen, &QPushButton::clicked, &F, &TMainWindow::Btn1OptionenClick);
    QObject::connect(F.FBtn1Minimieren, &QPushButton::clicked, &F,
                     [&F] { F.FensterMinimierenWiederherstellen(true); });
    QObject::connect(F.FBtn1Beenden, &QPushButton::clicked, &F,
                     [&F] { F.MenuDateiBeendenClick(true); });
    QObject::connect(F.FBtn1Status, &QPushButton::clicked, &F, [&F] {
        F.FPuBtnStatus->exec(F.FBtn1Status->mapToGlobal(QPoint(0, 0)));
        F.FMerkActiveControl = QApplication::focusWidget();
        F.SetActiveControl();
    });
    for (QListWidget* l : {F.FLb1Liste, F.FLb1Eingang, F.FLb1Verlauf})
        QObject::connect(l, &QListWidget::itemActivated, &F, [&F, l] { F.OpenFromList(l); });

    F.FTimer1StatusBar = new QTimer(&F);
    F.FTimer1StatusBar->setObjectName(QStringLiteral("Timer1StatusBar"));
    F.FTimer1StatusBar->setSingleShot(true);
    F.FTimer1StatusBar->setInterval(500);
    QObject::connect(F.FTimer1StatusBar, &QTimer::timeout, &F, &TMainWindow::Timer1StatusBarTimer);
    F.setFocusProxy(nullptr);
    F.FLb1Eingang->setFocus();
}

void TMainWindowUi::SetupMenus(TMainWindow& F)
{
    auto add = [&F](QMenu* AMenu, const char* AName, const QString& ACaption,
                    const QKeySequence& AKey = {}) {
        auto* action = new QAction(ACaption, &F);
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
    auto menu = [&F](const char* AName, const QString& ACaption) {
        QMenu* m = F.menuBar()->addMenu(ACaption);
        m->setObjectName(QString::fromLatin1(AName));
        return m;
    };

    QMenu* datei = menu("MenuDatei", QStringLiteral("&Datei"));
    QObject::connect(add(datei, "MenuDateiMinimieren", QStringLiteral("&Minimieren"),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_PageDown)),
                     &QAction::triggered, &F, [&F] { F.FensterMinimierenWiederherstellen(true); });
    // The second key (Ctrl+Alt+Home, or F1 where the user asks for it: TMainWindow::SetSecondKeys).
    QObject::connect(add(nullptr, "MenuDateiMinimierenJaws", QStringLiteral("Minimieren (&Jaws)"),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Home)),
                     &QAction::triggered, &F, [&F] { F.FensterMinimierenWiederherstellen(true); });
    QAction* close = add(datei, "MenuDateiClose", QStringLiteral("Nachricht s&chließen"),
                         QKeySequence(Qt::CTRL | Qt::Key_F4));
    QObject::connect(close, &QAction::triggered, &F, &TMainWindow::MenuDateiCloseClick);
    QObject::connect(add(datei, "MenuDateiBeenden", QStringLiteral("&Beenden"),
                         QKeySequence(Qt::ALT | Qt::Key_F4)),
                     &QAction::triggered, &F, [&F] { F.MenuDateiBeendenClick(true); });
    close->setEnabled(false);
    QObject::connect(datei, &QMenu::aboutToShow, &F, &TMainWindow::UpdateCommandStates);

    QMenu* akt = menu("MenuAkt", QStringLiteral("A&ktionen"));
    F.FMenuAktSenden = add(akt, "MenuAktSenden", QStringLiteral("&Sende Nachricht"),
                           QKeySequence(Qt::CTRL | Qt::Key_S));
    F.FMenuAktSenden->setEnabled(false);
    QObject::connect(F.FMenuAktSenden, &QAction::triggered, &F, &TMainWindow::Btn1SendenClick);
    QAction* next =
        add(akt, "MenuAktNachrichtNaechste", QStringLiteral("&Nächste ungelesene Nachricht"),
            QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    next->setData(1);
    QObject::connect(next, &QAction::triggered, &F,
                     [&F] { F.MenuAktNachrichtNaechsteVorherigeClick(true); });
    QAction* previous =
        add(akt, "MenuAktNachrichtVorherige", QStringLiteral("&Vorherige ungelesene Nachricht"),
            QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    previous->setData(2);
    QObject::connect(previous, &QAction::triggered, &F,
                     [&F] { F.MenuAktNachrichtNaechsteVorherigeClick(false); });
    QObject::connect(add(akt, "MenuAktGelesen", QStringLiteral("Angezeigte Nachricht &gelesen"),
                         QKeySequence(Qt::CTRL | Qt::Key_G)),
                     &QAction::triggered, &F, &TMainWindow::Btn1GelesenClick);
    QObject::connect(add(akt, "MenuAktWartend", QStringLiteral("&Wartende Nachrichten..."),
                         QKeySequence(Qt::CTRL | Qt::Key_U)),
                     &QAction::triggered, &F, &TMainWindow::MenuAktWartendClick);
    QObject::connect(add(akt, "MenuAktSchluessel", QStringLiteral("Schlüssel &prüfen..."),
                         QKeySequence(Qt::CTRL | Qt::Key_K)),
                     &QAction::triggered, &F, &TMainWindow::MenuAktSchluesselClick);
    QObject::connect(add(akt, "MenuAktOrdner", QStringLiteral("Log-Ordner öffnen..."),
                         QKeySequence(Qt::CTRL | Qt::Key_L)),
                     &QAction::triggered, &F, &TMainWindow::MenuAktOrdnerClick);
    QObject::connect(add(akt, "MenuAktOptionen", QStringLiteral("&Optionen..."),
                         QKeySequence(Qt::CTRL | Qt::Key_O)),
                     &QAction::triggered, &F, &TMainWindow::Btn1OptionenClick);
    QObject::connect(akt, &QMenu::aboutToShow, &F, &TMainWindow::UpdateCommandStates);

    SetupStatusMenus(F);
    SetupSpeechMenu(F);

    QMenu* ansicht = menu("MenuAns", QStringLiteral("&Ansicht"));
    QObject::connect(
        add(ansicht, "MenuAnsSchrifteinstellungen", QStringLiteral("&Schrifteinstellungen...")),
        &QAction::triggered, &F, &TMainWindow::MenuAnsSchrifteinstellungenClick);

    QMenu* hilfe = menu("MenuHilfe", QStringLiteral("&Hilfe"));
    QAction* history = add(hilfe, "MenuHilfeHistory", QStringLiteral("&Änderungen..."));
    QObject::connect(history, &QAction::triggered, &F, &TMainWindow::MenuHilfeHistoryClick);
    // The organisation's addresses are settings; an entry without one is not offered.
    const struct {
        const char* Name;
        const char* Caption;
        QString TAdminSettings::*Address;
    } links[3] = {{"MenuHilfeMail", "&Mail an den Programmierer...", &TAdminSettings::Kontakt},
                  {"MenuHilfeHomepage", "Home&page...", &TAdminSettings::Homepage},
                  {"MenuHilfeSpenden", "&Spenden...", &TAdminSettings::Spenden}};
    for (const auto& link : links) {
        QAction* action = add(hilfe, link.Name, QString::fromUtf8(link.Caption));
        QObject::connect(action, &QAction::triggered, &F, [&F, address = link.Address] {
            const QString target = TSettingsFile(F.FValues.ConfigDir).Admin().*address;
            if (address == &TAdminSettings::Kontakt)
                ShellOpen(
                    QStringLiteral("mailto:%1?subject=%2").arg(target, TMainWindow::ProductName));
            else
                ShellOpen(target);
        });
    }
    F.FMenuHilfeUpdate = add(hilfe, "MenuHilfeUpdate", QStringLiteral("&Aktualisierung..."));
    QObject::connect(F.FMenuHilfeUpdate, &QAction::triggered, &F,
                     &TMainWindow::MenuHilfeUpdateClick);
    QObject::connect(add(hilfe, "MenuHilfeInfo", QStringLiteral("&Info")), &QAction::triggered, &F,
                     &TMainWindow::MenuHilfeInfoClick);
    QObject::connect(hilfe, &QMenu::aboutToShow, &F, [&F, history] {
        history->setEnabled(
            QFileInfo::exists(F.FValues.ProgramDir + QStringLiteral("History.txt")));
        F.FMenuHilfeUpdate->setVisible(
            QFileInfo::exists(F.FValues.ProgramDir + QStringLiteral("Upgradix")));
        const TAdminSettings admin = TSettingsFile(F.FValues.ConfigDir).Admin();
        F.ActionNamed("MenuHilfeMail")->setVisible(!admin.Kontakt.isEmpty());
        F.ActionNamed("MenuHilfeHomepage")->setVisible(!admin.Homepage.isEmpty());
        F.ActionNamed("MenuHilfeSpenden")->setVisible(!admin.Spenden.isEmpty());
    });

    // The lists' and fields' popup menus.
    F.FPuLb1 = new QMenu(&F);
    F.FPuLb1->setObjectName(QStringLiteral("PuLb1"));
    F.FPuLb1Ruhezustand = add(F.FPuLb1, "PuLb1Ruhezustand", QStringLiteral("&Ruhezustand"));
    QObject::connect(F.FPuLb1Ruhezustand, &QAction::triggered, &F,
                     &TMainWindow::PuLb1RuhezustandClick);
    QObject::connect(F.FPuLb1, &QMenu::aboutToShow, &F, &TMainWindow::UpdateCommandStates);

    F.FPuLb2 = new QMenu(&F);
    F.FPuLb2->setObjectName(QStringLiteral("PuLb2"));
    QAction* read = add(F.FPuLb2, "PuLb2Gelesen", QStringLiteral("&Gelesen"));
    QObject::connect(read, &QAction::triggered, &F, &TMainWindow::PuLb2GelesenClick);
    QObject::connect(add(F.FPuLb2, "PuLb2Ordner", QStringLiteral("Log-&Ordner öffnen...")),
                     &QAction::triggered, &F, &TMainWindow::MenuAktOrdnerClick);
    QObject::connect(F.FPuLb2, &QMenu::aboutToShow, &F,
                     [&F, read] { read->setEnabled(F.FLb1Eingang->currentRow() >= 0); });

    F.FPuLb3 = new QMenu(&F);
    F.FPuLb3->setObjectName(QStringLiteral("PuLb3"));
    QAction* remove =
        add(F.FPuLb3, "PuLb3Loeschen", QStringLiteral("&Löschen"), QKeySequence(Qt::Key_Delete));
    remove->setShortcutContext(Qt::WidgetShortcut);
    F.FLb1Verlauf->addAction(remove);
    QObject::connect(remove, &QAction::triggered, &F, &TMainWindow::PuLb3LoeschenClick);
    QObject::connect(add(F.FPuLb3, "PuLb3Ordner", QStringLiteral("Log-&Ordner öffnen...")),
                     &QAction::triggered, &F, &TMainWindow::MenuAktOrdnerClick);
    // The open popup shows whether there is something to delete; closed, the item stays
    // enabled, for Del is its shortcut and the handler passes over an empty selection.
    QObject::connect(F.FPuLb3, &QMenu::aboutToShow, &F,
                     [&F, remove] { remove->setEnabled(F.FLb1Verlauf->currentRow() >= 0); });
    QObject::connect(F.FPuLb3, &QMenu::aboutToHide, &F, [remove] { remove->setEnabled(true); });

    const std::pair<QListWidget*, QMenu*> popups[3] = {
        {F.FLb1Liste, F.FPuLb1}, {F.FLb1Eingang, F.FPuLb2}, {F.FLb1Verlauf, F.FPuLb3}};
    for (const auto& entry : popups) {
        QListWidget* l = entry.first;
        QMenu* popup = entry.second;
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(l, &QWidget::customContextMenuRequested, &F,
                         [&F, l, popup](const QPoint& APos) {
                             // The online list's popup holds only "Ruhezustand": where that is
                             // switched off there is nothing to open, and an empty menu would say
                             // just "menu".
                             if (popup == F.FPuLb1 && !F.FRuhezustandS) {
                                 F.Beep();
                                 return;
                             }
                             popup->popup(l->viewport()->mapToGlobal(APos));
                         });
    }

    // The edit popup of the recipient, the text and the log; what it offers depends on the
    // focused control's tag (1 recipient, 2 text, 3 log).
    F.FPuEdit = new QMenu(&F);
    F.FPuEdit->setObjectName(QStringLiteral("PuEdit"));
    QAction* copy = add(F.FPuEdit, "PuEditKopieren", QStringLiteral("&Kopieren"),
                        QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction* paste = add(F.FPuEdit, "PuEditEinfuegen", QStringLiteral("&Einfügen"),
                         QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction* all = add(F.FPuEdit, "PuEditAllesMarkieren", QStringLiteral("Alles &markieren"),
                       QKeySequence(Qt::CTRL | Qt::Key_A));
    QAction* readLog = add(F.FPuEdit, "PuEditLogVorlesen", QStringLiteral("Log &vorlesen"));
    QAction* clearLog = add(F.FPuEdit, "PuEditLogLeeren", QStringLiteral("&Log leeren"));
    QAction* clearText = add(F.FPuEdit, "PuEditTextLoeschen", QStringLiteral("Text löschen"));
    for (QAction* a : {copy, paste, all})
        a->setShortcutContext(Qt::WidgetShortcut); // the fields handle these keys themselves
    auto focused = [&F]() -> QWidget* {
        QWidget* w = QApplication::focusWidget();
        return w == F.FLe1Name || w == F.FMemo1Text || w == F.FRe1Log ? w : F.FRe1Log;
    };
    QObject::connect(F.FPuEdit, &QMenu::aboutToShow, &F, [=, &F] {
        QWidget* w = focused();
        const int tag = w->property("Tag").toInt();
        const bool hasSelection =
            w == F.FLe1Name ? F.FLe1Name->hasSelectedText()
                            : static_cast<QPlainTextEdit*>(w)->textCursor().hasSelection();
        const bool hasText = w == F.FLe1Name
                                 ? !F.FLe1Name->text().isEmpty()
                                 : !static_cast<QPlainTextEdit*>(w)->toPlainText().isEmpty();
        copy->setEnabled(hasSelection);
        paste->setVisible(tag == 2);
        paste->setEnabled(QApplication::clipboard()->mimeData() != nullptr &&
                          QApplication::clipboard()->mimeData()->hasText() &&
                          !F.FMemo1Text->isReadOnly());
        all->setEnabled(hasText);
        readLog->setVisible(tag == 3);
        readLog->setEnabled(F.FAnnouncer->VoiceInUse() &&
                            !F.FRe1Log->toPlainText().trimmed().isEmpty());
        clearLog->setVisible(tag == 3);
        clearLog->setEnabled(!F.AktUserName().Text.isEmpty());
        clearText->setVisible(tag == 2);
        clearText->setEnabled(!F.FMemo1Text->toPlainText().isEmpty());
    });
    QObject::connect(copy, &QAction::triggered, &F, [=, &F] {
        QWidget* w = focused();
        if (w == F.FLe1Name)
            F.FLe1Name->copy();
        else
            static_cast<QPlainTextEdit*>(w)->copy();
    });
    QObject::connect(paste, &QAction::triggered, &F, [&F] {
        F.FMemo1Text->setFocus();
        if (F.FMemo1Text->isReadOnly())
            F.Beep();
        else
            F.FMemo1Text->paste();
    });
    QObject::connect(all, &QAction::triggered, &F, [=, &F] {
        QWidget* w = focused();
        if (w == F.FLe1Name)
            F.FLe1Name->selectAll();
        else
            static_cast<QPlainTextEdit*>(w)->selectAll();
    });
    QObject::connect(readLog, &QAction::triggered, &F, &TMainWindow::LogVorlesen);
    QObject::connect(clearLog, &QAction::triggered, &F, &TMainWindow::PuEditLogLeerenClick);
    QObject::connect(clearText, &QAction::triggered, &F, [&F] { F.FMemo1Text->clear(); });
    for (QWidget* w : {static_cast<QWidget*>(F.FLe1Name), static_cast<QWidget*>(F.FMemo1Text),
                       static_cast<QWidget*>(F.FRe1Log)})
        QObject::connect(w, &QWidget::customContextMenuRequested, &F, [&F, w](const QPoint& APos) {
            w->setFocus();
            F.FPuEdit->popup(w->mapToGlobal(APos));
        });

    SetupTray(F);
}

void TMainWindowUi::SetupStatusMenus(TMainWindow& F)
{
    const QString captions[3] = {QStringLiteral("&Online"), QStringLiteral("&Abwesend"),
                                 QStringLiteral("&Beschäftigt")};
    const char* names[3][3] = {
        {"MenuStatus1Online", "MenuStatus2Abwesend", "MenuStatus3Busy"},
        {"PuCtiStatus1Online", "PuCtiStatus2Abwesend", "PuCtiStatus3Beschaeftigt"},
        {"PuBtnStatus1Online", "PuBtnStatus2Abwesend", "PuBtnStatus3Busy"}};
    QMenu* menuStatus = F.menuBar()->addMenu(QStringLiteral("Stat&us"));
    menuStatus->setObjectName(QStringLiteral("MenuStatus"));
    F.FPuCti = new QMenu(&F);
    F.FPuCti->setObjectName(QStringLiteral("PuCti"));
    QMenu* puCtiStatus = F.FPuCti->addMenu(QStringLiteral("&Status"));
    puCtiStatus->setObjectName(QStringLiteral("PuCtiStatus"));
    F.FPuBtnStatus = new QMenu(&F);
    F.FPuBtnStatus->setObjectName(QStringLiteral("PuBtnStatus"));
    QMenu* menus[3] = {menuStatus, puCtiStatus, F.FPuBtnStatus};
    for (int group = 0; group < 3; ++group) {
        auto* radio = new QActionGroup(&F);
        radio->setExclusive(true);
        for (int i = 0; i < 3; ++i) {
            const auto choice = static_cast<TOwnStatus::TChoice>(i + 1);
            QAction* action = menus[group]->addAction(captions[i]);
            action->setObjectName(QString::fromLatin1(names[group][i]));
            action->setCheckable(true);
            radio->addAction(action);
            if (group == 0)
                action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)));
            QObject::connect(action, &QAction::triggered, &F,
                             [&F, choice] { F.MenuStatusOnlineAbwesendBeschaeftigtClick(choice); });
            F.FStatusActions[group][i] = action;
        }
    }
}

void TMainWindowUi::SetupTray(TMainWindow& F)
{
    F.FCti = new QSystemTrayIcon(F.windowIcon(), &F);
    F.FCti->setObjectName(QStringLiteral("Cti"));
    QAction* autostart = F.FPuCti->addAction(QStringLiteral("&Ausführen beim Desktop-Start"));
    autostart->setObjectName(QStringLiteral("PuCtiAutostart"));
    autostart->setCheckable(true);
    QObject::connect(autostart, &QAction::triggered, &F, &TMainWindow::PuCtiAutostartClick);
    // "&Status" and "S&ounds wiedergeben" are already there; the menu's order follows the table.
    F.FPuCti->insertAction(F.FPuCti->actions().value(0), autostart);
    QAction* restore = F.FPuCti->addAction(QStringLiteral("&Fenster wiederherstellen"));
    restore->setObjectName(QStringLiteral("PuCtiWiederherstellen"));
    QObject::connect(restore, &QAction::triggered, &F,
                     [&F] { F.FensterMinimierenWiederherstellen(false); });
    QAction* update = F.FPuCti->addAction(QStringLiteral("&Update..."));
    update->setObjectName(QStringLiteral("PuCtiUpdate"));
    QObject::connect(update, &QAction::triggered, &F, &TMainWindow::MenuHilfeUpdateClick);
    QAction* quit = F.FPuCti->addAction(QStringLiteral("&Beenden"));
    quit->setObjectName(QStringLiteral("PuCtiBeenden"));
    QObject::connect(quit, &QAction::triggered, &F, [&F] {
        F.FAutoCloseS = true;
        F.MenuDateiBeendenClick(false);
    });
    QObject::connect(F.FPuCti, &QMenu::aboutToShow, &F, [&F, autostart, update] {
        autostart->setChecked(F.AutostartS());
        update->setVisible(QFileInfo::exists(F.FValues.ProgramDir + QStringLiteral("Upgradix")));
    });
    F.FCti->setContextMenu(F.FPuCti);
    QObject::connect(
        F.FCti, &QSystemTrayIcon::activated, &F, [&F](QSystemTrayIcon::ActivationReason AReason) {
            if (AReason == QSystemTrayIcon::Trigger || AReason == QSystemTrayIcon::DoubleClick)
                F.FensterMinimierenWiederherstellen(false);
        });
    QObject::connect(F.FCti, &QSystemTrayIcon::messageClicked, &F,
                     [&F] { F.FensterMinimierenWiederherstellen(false); });
}

void TMainWindowUi::SetupSpeechMenu(TMainWindow& F)
{
    F.FMenuSprache = F.menuBar()->addMenu(QStringLiteral("Sp&rachsteuerung"));
    F.FMenuSprache->setObjectName(QStringLiteral("MenuSprache"));
    auto add = [&F](const char* AName, const QString& ACaption, const QKeySequence& AKey,
                    bool AVisible) {
        auto* action = new QAction(ACaption, &F);
        action->setObjectName(QString::fromLatin1(AName));
        action->setShortcut(AKey);
        // A hidden item carries only its shortcut: it belongs to the window, not to the menu.
        if (AVisible)
            F.FMenuSprache->addAction(action);
        else
            F.addAction(action);
        return action;
    };
    QObject::connect(add("MenuSpracheStoppen",
                         QStringLiteral("Wiedergabe &stoppen (wenn minimiert: 2 X STRG)"),
                         QKeySequence(Qt::Key_Escape), true),
                     &QAction::triggered, &F, &TMainWindow::MenuSpracheStoppenClick);
    QObject::connect(add("MenuSpracheUngelesen", QStringLiteral("Anzahl &ungelesener Nachrichten"),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_PageUp), true),
                     &QAction::triggered, &F, &TMainWindow::MenuSpracheUngelesenClick);
    QObject::connect(add("MenuSpracheUngelesenJaws",
                         QStringLiteral("Anzahl ungelesener Nachrichten (&Jaws)"),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_End), false),
                     &QAction::triggered, &F, &TMainWindow::MenuSpracheUngelesenClick);
    QObject::connect(add("MenuSpracheWiederholen", QStringLiteral("Letzte Meldung &wiederholen"),
                         QKeySequence(Qt::CTRL | Qt::Key_W), true),
                     &QAction::triggered, &F, &TMainWindow::MenuSpracheWiederholenClick);
    F.FMenuSprache->addSeparator()->setObjectName(QStringLiteral("MenuSpracheStricch1"));
    const struct {
        const char* Name;
        const char* Caption;
        Qt::Key Key;
    } steps[4] = {{"MenuSpracheLauter", "Lauter sprechen", Qt::Key_F5},
                  {"MenuSpracheLeiser", "Leiser sprechen", Qt::Key_F4},
                  {"MenuSpracheSchneller", "Schneller sprechen", Qt::Key_F9},
                  {"MenuSpracheLangsamer", "Langsamer sprechen", Qt::Key_F8}};
    const TVoiceStep order[4] = {TVoiceStep::Louder, TVoiceStep::Softer, TVoiceStep::Faster,
                                 TVoiceStep::Slower};
    for (int i = 0; i < 4; ++i) {
        QAction* action = add(steps[i].Name, QString::fromLatin1(steps[i].Caption),
                              QKeySequence(steps[i].Key), true);
        action->setData(i + 1);
        QObject::connect(action, &QAction::triggered, &F,
                         [&F, step = order[i]] { F.MenuSpracheLauterLeiserClick(step); });
    }
    QObject::connect(F.FMenuSprache, &QMenu::aboutToShow, &F, &TMainWindow::UpdateCommandStates);

    F.FPuCtiSoundsWiedergeben = F.FPuCti->addAction(QStringLiteral("S&ounds wiedergeben"));
    F.FPuCtiSoundsWiedergeben->setObjectName(QStringLiteral("PuCtiSoundsWiedergeben"));
    F.FPuCtiSoundsWiedergeben->setCheckable(true);
    QObject::connect(F.FPuCtiSoundsWiedergeben, &QAction::triggered, &F,
                     &TMainWindow::PuCtiSoundsWiedergebenClick);
    QObject::connect(F.FPuCti, &QMenu::aboutToShow, &F, [&F] {
        F.FPuCtiSoundsWiedergeben->setChecked(F.FEinstellungen.SoundsWiedergebenS);
    });
}
