#pragma once

#include <QString>
#include <array>
#include <cstddef>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QWidget;
class TMainWindow;
class TUiTexts;

// The main window's controls, menus and tray icon that its code reaches by name; each is a
// child of the window (or of its client area), which owns it.
struct TMainWindowControls {
    // The three lists: who is online, the inbox, the history.
    QLabel* Lbl1Liste = nullptr;
    QLabel* Lbl1Eingang = nullptr;
    QLabel* Lbl1Verlauf = nullptr;
    QListWidget* Lb1Liste = nullptr;
    QListWidget* Lb1Eingang = nullptr;
    QListWidget* Lb1Verlauf = nullptr;
    // The open conversation: recipient, log and the text to send.
    QLabel* Lbl1Name = nullptr;
    QLabel* Lbl1Log = nullptr;
    QLabel* Lbl1Text = nullptr;
    QLineEdit* Le1Name = nullptr;
    QPlainTextEdit* Re1Log = nullptr;
    QPlainTextEdit* Memo1Text = nullptr;
    // The buttons.
    QPushButton* Btn1Gelesen = nullptr;
    QPushButton* Btn1Senden = nullptr;
    QPushButton* Btn1Status = nullptr;
    QPushButton* Btn1Optionen = nullptr;
    QPushButton* Btn1Minimieren = nullptr;
    QPushButton* Btn1Beenden = nullptr;
    // The status bar and its four panels.
    QWidget* StatusBar1 = nullptr;
    std::array<QLabel*, 4> Panels{};
    // Menu entries whose state the window sets.
    QMenu* MenuSprache = nullptr;
    QAction* MenuAktSenden = nullptr;
    QAction* MenuHilfeUpdate = nullptr;
    // The popup menus of the lists, the text fields and the status button.
    QMenu* PuLb1 = nullptr;
    QAction* PuLb1Ruhezustand = nullptr;
    QMenu* PuLb2 = nullptr;
    QMenu* PuLb3 = nullptr;
    QMenu* PuEdit = nullptr;
    QMenu* PuBtnStatus = nullptr;
    // The three radio groups of the status menus (menu bar, tray menu, status button), each
    // online, away, busy.
    std::array<std::array<QAction*, 3>, 3> StatusActions{};
    // The tray icon and its menu.
    QSystemTrayIcon* Cti = nullptr;
    QMenu* PuCti = nullptr;
    QAction* PuCtiSoundsWiedergeben = nullptr;
    // The captions, menu entries and accessible names above, in the program's language.
    TUiTexts* Texts = nullptr;
};

// Makes the main window's controls, menus and tray icon once, as a form designer's generated
// code would: every control with its object name, accessible name and tab order, every menu
// entry with its caption and key, each wired to the window's handler of the same name.
class TMainWindowUi {
public:
    // The controls of the client area and the status bar.
    static void SetupControls(TMainWindow& F);
    // The menu bar, the popup menus of the lists and fields, and the tray icon with its menu.
    static void SetupMenus(TMainWindow& F);
    // The status button's caption for a status (0 online, 1 away, 2 busy), in the language of
    // the moment; the button shows the status chosen.
    static QString StatusCaption(TMainWindow& F, size_t AIndex);
    static void ShowStatusChoice(TMainWindow& F, size_t AIndex);

private:
    // "Status" in three places (menu bar, tray menu, the status button), each a radio group.
    static void SetupStatusMenus(TMainWindow& F);
    static void SetupSpeechMenu(TMainWindow& F);
    static void SetupTray(TMainWindow& F);
};
