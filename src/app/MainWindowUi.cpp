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

    auto label = [central](const QString& ACaption, const char* AName) {
        auto* l = new QLabel(ACaption, central);
        l->setObjectName(QString::fromLatin1(AName));
        return l;
    };
    auto list = [central, &F](const char* AName, const QString& AAccessible) {
        auto* l = new TQuietListWidget(central);
        l->setObjectName(QString::fromLatin1(AName));
        l->setAccessibleName(AAccessible);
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

    F.FUi.Lb1Eingang = list("Lb1Eingang", QStringLiteral("Nachrichteneingang"));
    F.FUi.Lb1Liste = list("Lb1Liste", QStringLiteral("Online"));
    F.FUi.Le1Name = new QLineEdit(central);
    F.FUi.Le1Name->setObjectName(QStringLiteral("Le1Name"));
    F.FUi.Le1Name->setReadOnly(true);
    F.FUi.Le1Name->setAccessibleName(QStringLiteral("Empfänger"));
    F.FUi.Memo1Text = new QPlainTextEdit(central);
    F.FUi.Memo1Text->setObjectName(QStringLiteral("Memo1Text"));
    F.FUi.Memo1Text->setAccessibleName(QStringLiteral("Text"));
    F.FUi.Memo1Text->setTabChangesFocus(true);
    F.FUi.Memo1Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    F.FUi.Re1Log = new QPlainTextEdit(central);
    F.FUi.Re1Log->setObjectName(QStringLiteral("Re1Log"));
    F.FUi.Re1Log->setReadOnly(true);
    F.FUi.Re1Log->setAccessibleName(QStringLiteral("Nachrichtenlog"));
    F.FUi.Re1Log->setTabChangesFocus(true);
    F.FUi.Re1Log->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    F.FUi.Re1Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    F.FUi.Re1Log->document()->setMaximumBlockCount(0);
    for (QWidget* w : {static_cast<QWidget*>(F.FUi.Le1Name), static_cast<QWidget*>(F.FUi.Memo1Text),
                       static_cast<QWidget*>(F.FUi.Re1Log)}) {
        w->installEventFilter(&F);
        w->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    F.FUi.Btn1Gelesen = button(QStringLiteral("&Gelesen"), "Btn1Gelesen");
    F.FUi.Btn1Senden = button(QStringLiteral("&Senden"), "Btn1Senden");
    F.FUi.Btn1Senden->setEnabled(false);
    F.FUi.Btn1Status = button(QStringLiteral("Online..."), "Btn1Status");
    F.FUi.Btn1Status->setAccessibleDescription(QStringLiteral("Status"));
    F.FUi.Btn1Optionen = button(QStringLiteral("O&ptionen..."), "Btn1Optionen");
    F.FUi.Btn1Minimieren = button(QStringLiteral("&Minimieren"), "Btn1Minimieren");
    F.FUi.Btn1Beenden = button(QStringLiteral("&Beenden"), "Btn1Beenden");
    F.FUi.Lb1Verlauf = list("Lb1Verlauf", QStringLiteral("Nachrichtenverlauf"));

    F.FUi.Lbl1Liste = label(QStringLiteral("&Online"), "Lbl1Liste");
    F.FUi.Lbl1Liste->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    F.FUi.Lbl1Text = label(QStringLiteral("&Text:"), "Lbl1Text");
    F.FUi.Lbl1Log = label(QStringLiteral("&Nachrichtenlog:"), "Lbl1Log");
    F.FUi.Lbl1Eingang = label(QStringLiteral("Nachrichten&eingang"), "Lbl1Eingang");
    F.FUi.Lbl1Eingang->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    F.FUi.Lbl1Verlauf = label(QStringLiteral("Nachrichten&verlauf"), "Lbl1Verlauf");
    F.FUi.Lbl1Verlauf->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    F.FUi.Lbl1Name = label(QStringLiteral("Emp&fänger:"), "Lbl1Name");
    // Labels lead to their panes: by their letter (buddy) and by a click.
    const std::pair<QLabel*, QWidget*> buddies[6] = {
        {F.FUi.Lbl1Liste, F.FUi.Lb1Liste},     {F.FUi.Lbl1Text, F.FUi.Memo1Text},
        {F.FUi.Lbl1Log, F.FUi.Re1Log},         {F.FUi.Lbl1Eingang, F.FUi.Lb1Eingang},
        {F.FUi.Lbl1Verlauf, F.FUi.Lb1Verlauf}, {F.FUi.Lbl1Name, F.FUi.Le1Name}};
    for (const auto& [l, pane] : buddies) {
        l->setBuddy(pane);
        l->installEventFilter(&F);
    }

    // The status bar: four centred panels, no size grip.
    F.FUi.StatusBar1 = new TStatusBarWidget(central);
    F.FUi.StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    F.FUi.StatusBar1->setAccessibleName(QStringLiteral("Statusleiste"));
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
    for (int i = 0; i + 1 < order.size(); ++i)
        F.setTabOrder(order.at(i), order.at(i + 1));
    F.FUi.Memo1Text->installEventFilter(&F);

    QObject::connect(F.FUi.Btn1Senden, &QPushButton::clicked, &F, &TMainWindow::Btn1SendenClick);
    QObject::connect(F.FUi.Memo1Text, &QPlainTextEdit::textChanged, &F,
                     &TMainWindow::FitMessageText);
    QObject::connect(F.FUi.Btn1Gelesen, &QPushButton::clicked, &F, &TMainWindow::Btn1GelesenClick);
    QObject::connect(F.FUi.Btn1Optionen, &QPushButton::clicked, &F,
                     &TMainWindow::Btn1OptionenClick);
    QObject::connect(F.FUi.Btn1Minimieren, &QPushButton::clicked, &F,
                     [&F] { F.FensterMinimierenWiederherstellen(true); });
    QObject::connect(F.FUi.Btn1Beenden, &QPushButton::clicked, &F,
                     [&F] { F.MenuDateiBeendenClick(true); });
    QObject::connect(F.FUi.Btn1Status, &QPushButton::clicked, &F, [&F] {
        F.FUi.PuBtnStatus->exec(F.FUi.Btn1Status->mapToGlobal(QPoint(0, 0)));
        F.FMerkActiveControl = QApplication::focusWidget();
        F.SetActiveControl();
    });
    for (QListWidget* l : {F.FUi.Lb1Liste, F.FUi.Lb1Eingang, F.FUi.Lb1Verlauf})
        QObject::connect(l, &QListWidget::itemActivated, &F, [&F, l] { F.OpenFromList(l); });

    F.FTimer1StatusBar = new QTimer(&F);
    F.FTimer1StatusBar->setObjectName(QStringLiteral("Timer1StatusBar"));
    F.FTimer1StatusBar->setSingleShot(true);
    F.FTimer1StatusBar->setInterval(500);
    QObject::connect(F.FTimer1StatusBar, &QTimer::timeout, &F, &TMainWindow::UpdateStatusBar);
    F.setFocusProxy(nullptr);
    F.FUi.Lb1Eingang->setFocus();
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
    F.FUi.MenuAktSenden = add(akt, "MenuAktSenden", QStringLiteral("&Sende Nachricht"),
                              QKeySequence(Qt::CTRL | Qt::Key_S));
    F.FUi.MenuAktSenden->setEnabled(false);
    QObject::connect(F.FUi.MenuAktSenden, &QAction::triggered, &F, &TMainWindow::Btn1SendenClick);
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
    F.FUi.MenuHilfeUpdate = add(hilfe, "MenuHilfeUpdate", QStringLiteral("&Aktualisierung..."));
    QObject::connect(F.FUi.MenuHilfeUpdate, &QAction::triggered, &F,
                     &TMainWindow::MenuHilfeUpdateClick);
    QObject::connect(add(hilfe, "MenuHilfeInfo", QStringLiteral("&Info")), &QAction::triggered, &F,
                     &TMainWindow::MenuHilfeInfoClick);
    QObject::connect(hilfe, &QMenu::aboutToShow, &F, [&F, history] {
        history->setEnabled(
            QFileInfo::exists(F.FValues.ProgramDir + QStringLiteral("History.txt")));
        F.FUi.MenuHilfeUpdate->setVisible(
            QFileInfo::exists(F.FValues.ProgramDir + QStringLiteral("Upgradix")));
        const TAdminSettings admin = TSettingsFile(F.FValues.ConfigDir).Admin();
        F.ActionNamed("MenuHilfeMail")->setVisible(!admin.Kontakt.isEmpty());
        F.ActionNamed("MenuHilfeHomepage")->setVisible(!admin.Homepage.isEmpty());
        F.ActionNamed("MenuHilfeSpenden")->setVisible(!admin.Spenden.isEmpty());
    });

    // The lists' and fields' popup menus.
    F.FUi.PuLb1 = new QMenu(&F);
    F.FUi.PuLb1->setObjectName(QStringLiteral("PuLb1"));
    F.FUi.PuLb1Ruhezustand = add(F.FUi.PuLb1, "PuLb1Ruhezustand", QStringLiteral("&Ruhezustand"));
    QObject::connect(F.FUi.PuLb1Ruhezustand, &QAction::triggered, &F,
                     &TMainWindow::PuLb1RuhezustandClick);
    QObject::connect(F.FUi.PuLb1, &QMenu::aboutToShow, &F, &TMainWindow::UpdateCommandStates);

    F.FUi.PuLb2 = new QMenu(&F);
    F.FUi.PuLb2->setObjectName(QStringLiteral("PuLb2"));
    QAction* read = add(F.FUi.PuLb2, "PuLb2Gelesen", QStringLiteral("&Gelesen"));
    QObject::connect(read, &QAction::triggered, &F, &TMainWindow::PuLb2GelesenClick);
    QObject::connect(add(F.FUi.PuLb2, "PuLb2Ordner", QStringLiteral("Log-&Ordner öffnen...")),
                     &QAction::triggered, &F, &TMainWindow::MenuAktOrdnerClick);
    QObject::connect(F.FUi.PuLb2, &QMenu::aboutToShow, &F,
                     [&F, read] { read->setEnabled(F.FUi.Lb1Eingang->currentRow() >= 0); });

    F.FUi.PuLb3 = new QMenu(&F);
    F.FUi.PuLb3->setObjectName(QStringLiteral("PuLb3"));
    QAction* remove =
        add(F.FUi.PuLb3, "PuLb3Loeschen", QStringLiteral("&Löschen"), QKeySequence(Qt::Key_Delete));
    remove->setShortcutContext(Qt::WidgetShortcut);
    F.FUi.Lb1Verlauf->addAction(remove);
    QObject::connect(remove, &QAction::triggered, &F, &TMainWindow::PuLb3LoeschenClick);
    QObject::connect(add(F.FUi.PuLb3, "PuLb3Ordner", QStringLiteral("Log-&Ordner öffnen...")),
                     &QAction::triggered, &F, &TMainWindow::MenuAktOrdnerClick);
    // The open popup shows whether there is something to delete; closed, the item stays
    // enabled, for Del is its shortcut and the handler passes over an empty selection.
    QObject::connect(F.FUi.PuLb3, &QMenu::aboutToShow, &F,
                     [&F, remove] { remove->setEnabled(F.FUi.Lb1Verlauf->currentRow() >= 0); });
    QObject::connect(F.FUi.PuLb3, &QMenu::aboutToHide, &F, [remove] { remove->setEnabled(true); });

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
                                 F.Beep();
                                 return;
                             }
                             popup->popup(l->viewport()->mapToGlobal(APos));
                         });
    }

    // The edit popup of the recipient, the text and the log; what it offers depends on which of
    // them has the focus.
    F.FUi.PuEdit = new QMenu(&F);
    F.FUi.PuEdit->setObjectName(QStringLiteral("PuEdit"));
    QAction* copy = add(F.FUi.PuEdit, "PuEditKopieren", QStringLiteral("&Kopieren"),
                        QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction* paste = add(F.FUi.PuEdit, "PuEditEinfuegen", QStringLiteral("&Einfügen"),
                         QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction* all = add(F.FUi.PuEdit, "PuEditAllesMarkieren", QStringLiteral("Alles &markieren"),
                       QKeySequence(Qt::CTRL | Qt::Key_A));
    QAction* readLog = add(F.FUi.PuEdit, "PuEditLogVorlesen", QStringLiteral("Log &vorlesen"));
    QAction* clearLog = add(F.FUi.PuEdit, "PuEditLogLeeren", QStringLiteral("&Log leeren"));
    QAction* clearText = add(F.FUi.PuEdit, "PuEditTextLoeschen", QStringLiteral("Text löschen"));
    for (QAction* a : {copy, paste, all})
        a->setShortcutContext(Qt::WidgetShortcut); // the fields handle these keys themselves
    auto focused = [&F]() -> QWidget* {
        QWidget* w = QApplication::focusWidget();
        return w == F.FUi.Le1Name || w == F.FUi.Memo1Text || w == F.FUi.Re1Log ? w : F.FUi.Re1Log;
    };
    QObject::connect(F.FUi.PuEdit, &QMenu::aboutToShow, &F, [=, &F] {
        QWidget* w = focused();
        const bool hasSelection =
            w == F.FUi.Le1Name ? F.FUi.Le1Name->hasSelectedText()
                               : static_cast<QPlainTextEdit*>(w)->textCursor().hasSelection();
        const bool hasText = w == F.FUi.Le1Name
                                 ? !F.FUi.Le1Name->text().isEmpty()
                                 : !static_cast<QPlainTextEdit*>(w)->toPlainText().isEmpty();
        copy->setEnabled(hasSelection);
        paste->setVisible(w == F.FUi.Memo1Text);
        paste->setEnabled(QApplication::clipboard()->mimeData() != nullptr &&
                          QApplication::clipboard()->mimeData()->hasText() &&
                          !F.FUi.Memo1Text->isReadOnly());
        all->setEnabled(hasText);
        readLog->setVisible(w == F.FUi.Re1Log);
        readLog->setEnabled(F.FAnnouncer->VoiceInUse() &&
                            !F.FUi.Re1Log->toPlainText().trimmed().isEmpty());
        clearLog->setVisible(w == F.FUi.Re1Log);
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
    QObject::connect(clearText, &QAction::triggered, &F, [&F] { F.FUi.Memo1Text->clear(); });
    for (QWidget* w : {static_cast<QWidget*>(F.FUi.Le1Name), static_cast<QWidget*>(F.FUi.Memo1Text),
                       static_cast<QWidget*>(F.FUi.Re1Log)})
        QObject::connect(w, &QWidget::customContextMenuRequested, &F, [&F, w](const QPoint& APos) {
            w->setFocus();
            F.FUi.PuEdit->popup(w->mapToGlobal(APos));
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
    F.FUi.PuCti = new QMenu(&F);
    F.FUi.PuCti->setObjectName(QStringLiteral("PuCti"));
    QMenu* puCtiStatus = F.FUi.PuCti->addMenu(QStringLiteral("&Status"));
    puCtiStatus->setObjectName(QStringLiteral("PuCtiStatus"));
    F.FUi.PuBtnStatus = new QMenu(&F);
    F.FUi.PuBtnStatus->setObjectName(QStringLiteral("PuBtnStatus"));
    QMenu* menus[3] = {menuStatus, puCtiStatus, F.FUi.PuBtnStatus};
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
            F.FUi.StatusActions[group][i] = action;
        }
    }
}

void TMainWindowUi::SetupTray(TMainWindow& F)
{
    F.FUi.Cti = new QSystemTrayIcon(F.windowIcon(), &F);
    F.FUi.Cti->setObjectName(QStringLiteral("Cti"));
    QAction* autostart = F.FUi.PuCti->addAction(QStringLiteral("&Ausführen beim Desktop-Start"));
    autostart->setObjectName(QStringLiteral("PuCtiAutostart"));
    autostart->setCheckable(true);
    QObject::connect(autostart, &QAction::triggered, &F, &TMainWindow::PuCtiAutostartClick);
    // "&Status" and "S&ounds wiedergeben" are already there; the menu's order follows the table.
    F.FUi.PuCti->insertAction(F.FUi.PuCti->actions().value(0), autostart);
    QAction* restore = F.FUi.PuCti->addAction(QStringLiteral("&Fenster wiederherstellen"));
    restore->setObjectName(QStringLiteral("PuCtiWiederherstellen"));
    QObject::connect(restore, &QAction::triggered, &F,
                     [&F] { F.FensterMinimierenWiederherstellen(false); });
    QAction* update = F.FUi.PuCti->addAction(QStringLiteral("&Update..."));
    update->setObjectName(QStringLiteral("PuCtiUpdate"));
    QObject::connect(update, &QAction::triggered, &F, &TMainWindow::MenuHilfeUpdateClick);
    QAction* quit = F.FUi.PuCti->addAction(QStringLiteral("&Beenden"));
    quit->setObjectName(QStringLiteral("PuCtiBeenden"));
    QObject::connect(quit, &QAction::triggered, &F, [&F] {
        F.FAutoCloseS = true;
        F.MenuDateiBeendenClick(false);
    });
    QObject::connect(F.FUi.PuCti, &QMenu::aboutToShow, &F, [&F, autostart, update] {
        autostart->setChecked(F.AutostartS());
        update->setVisible(QFileInfo::exists(F.FValues.ProgramDir + QStringLiteral("Upgradix")));
    });
    F.FUi.Cti->setContextMenu(F.FUi.PuCti);
    QObject::connect(F.FUi.Cti, &QSystemTrayIcon::activated, &F,
                     [&F](QSystemTrayIcon::ActivationReason AReason) {
                         if (AReason == QSystemTrayIcon::Trigger ||
                             AReason == QSystemTrayIcon::DoubleClick)
                             F.FensterMinimierenWiederherstellen(false);
                     });
    QObject::connect(F.FUi.Cti, &QSystemTrayIcon::messageClicked, &F,
                     [&F] { F.FensterMinimierenWiederherstellen(false); });
}

void TMainWindowUi::SetupSpeechMenu(TMainWindow& F)
{
    F.FUi.MenuSprache = F.menuBar()->addMenu(QStringLiteral("Sp&rachsteuerung"));
    F.FUi.MenuSprache->setObjectName(QStringLiteral("MenuSprache"));
    auto add = [&F](const char* AName, const QString& ACaption, const QKeySequence& AKey,
                    bool AVisible) {
        auto* action = new QAction(ACaption, &F);
        action->setObjectName(QString::fromLatin1(AName));
        action->setShortcut(AKey);
        // A hidden item carries only its shortcut: it belongs to the window, not to the menu.
        if (AVisible)
            F.FUi.MenuSprache->addAction(action);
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
    F.FUi.MenuSprache->addSeparator()->setObjectName(QStringLiteral("MenuSpracheStricch1"));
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
    QObject::connect(F.FUi.MenuSprache, &QMenu::aboutToShow, &F, &TMainWindow::UpdateCommandStates);

    F.FUi.PuCtiSoundsWiedergeben = F.FUi.PuCti->addAction(QStringLiteral("S&ounds wiedergeben"));
    F.FUi.PuCtiSoundsWiedergeben->setObjectName(QStringLiteral("PuCtiSoundsWiedergeben"));
    F.FUi.PuCtiSoundsWiedergeben->setCheckable(true);
    QObject::connect(F.FUi.PuCtiSoundsWiedergeben, &QAction::triggered, &F,
                     &TMainWindow::PuCtiSoundsWiedergebenClick);
    QObject::connect(F.FUi.PuCti, &QMenu::aboutToShow, &F, [&F] {
        F.FUi.PuCtiSoundsWiedergeben->setChecked(F.FEinstellungen.SoundsWiedergebenS);
    });
}
