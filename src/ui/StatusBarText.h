#pragma once

#include <QKeySequence>
#include <QString>

// A shortcut with the key names of the keyboard in the program's language: in German "Umsch+",
// "Strg+", "Alt+", then the key ("BildAuf", "BildAb", "Entf", "Esc", letters, digits, "F5").
QString ShortcutText(const QKeySequence& AKey);

// The key hints of the status bar's last panel, from what is enabled right now, in the
// program's language.
struct TKeyHintState {
    bool NaechsteEnabled = false;
    QKeySequence Naechste;
    bool VorherigeEnabled = false;
    QKeySequence Vorherige;
    bool GelesenEnabled = false;
    QKeySequence Gelesen;
    bool SendenEnabled = false;
    QKeySequence Senden;
    QKeySequence Optionen;
    QKeySequence Minimieren;
};
QString KeyHintText(const TKeyHintState& AState);
