#pragma once

#include <QKeySequence>
#include <QString>

// A shortcut with the system's German key names: "Umsch+", "Strg+", "Alt+", then the key
// ("BildAuf", "BildAb", "Entf", "Esc", letters, digits, "F5").
QString GermanShortcutText(const QKeySequence& AKey);

// The key hints of the status bar's last panel, from what is enabled right now.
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
