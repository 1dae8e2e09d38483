#pragma once

class TMainWindow;

// Makes the main window's controls, menus and tray icon once, as a form designer's generated
// code would: every control with its object name, accessible name and tab order, every menu
// entry with its caption and key, each wired to the window's handler of the same name.
class TMainWindowUi {
public:
    // The controls of the client area and the status bar.
    static void SetupControls(TMainWindow& F);
    // The menu bar, the popup menus of the lists and fields, and the tray icon with its menu.
    static void SetupMenus(TMainWindow& F);

private:
    // "Status" in three places (menu bar, tray menu, the status button), each a radio group.
    static void SetupStatusMenus(TMainWindow& F);
    static void SetupSpeechMenu(TMainWindow& F);
    static void SetupTray(TMainWindow& F);
};
