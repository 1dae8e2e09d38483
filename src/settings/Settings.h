#pragma once

#include "CommandKey.h"
#include "Einstellungen.h"

#include <QSettings>
#include <QString>
#include <functional>
#include <optional>

// Colours keep the 0x00BBGGRR layout; 0xFF0000xx names the system colour with index xx.
constexpr quint32 ColorWindowText = 0xFF000008;
constexpr quint32 ColorWhite = 0x00FFFFFF;

// The view font as the settings store it.
struct TStoredFont {
    QString Name = QStringLiteral("Arial");
    int Size = 12;
    quint32 Color = ColorWindowText;
    int CharSet = 0;
    bool Italic = false;
    bool Bold = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool operator==(const TStoredFont&) const = default;
};

// Everything the settings file holds: the record and its neighbours.
struct TSettingsRecord {
    TEinstellungen Einstellungen;
    TStoredFont AktFont;
    quint32 AktBackColor = ColorWhite;
    bool RuhezustandS = false; // an administrator's value: read, never written
    // Ctrl+Alt+F1 and F2 instead of Ctrl+Alt+Home and End as the second global keys, for a
    // desktop that lets them through ("Funktionstasten=1"; no option of the dialog).
    bool FunktionstastenS = false;
    // What the program last told about the keys and the idle time of a Wayland session, so
    // that it is told once ("WaylandHinweis"; no option of the dialog).
    QString WaylandHinweis;
    std::optional<int> WindowState; // 0 normal, 1 minimised, 2 maximised
    std::optional<int> Height;      // outer size in pixels
    std::optional<int> Width;
};

// Values an administrator puts into the settings file: the program reads them and never
// writes them.
struct TAdminSettings {
    QString Kontakt;           // mail address behind the help menu's mail entry
    QString Homepage;          // address behind its homepage entry
    QString Spenden;           // address behind its donations entry
    QString Befehlsquellen;    // addresses that may send remote commands
    QString Befehlsschluessel; // an earlier version's shared command key: no longer used
    QString Praesenzziele;     // extra presence targets: other subnets' broadcasts, workstations
    QString NurVerschluesselt; // "1": no plain message is sent or accepted
    QString AnsiCodePage;      // name of the code page of files shared with other workstations
};

// The settings file of the configuration folder AConfigDir (which ends with a separator).
QString SettingsFileName(const QString& AConfigDir);

TAdminSettings LoadAdminSettings(const QSettings& AStore);

// The colour of an older background index ("HintColor"); white for indices outside the table.
quint32 HintColorToColor(int AIndex);

// Loads every value present into ARecord (rate and volume clamped); in a silent run the sound
// and restore switches become false without being read. Values stored with another type count
// as absent. Window size and state are returned as stored; the caller applies their rules.
void LoadSettings(QSettings& AStore, bool ASilentS, TSettingsRecord& ARecord);
// Writes every value but "Ruhezustand" and "HintColor".
void SaveSettings(QSettings& AStore, const TSettingsRecord& ARecord);

// The program's settings file in the configuration folder AConfigDir: what a start reads, what a
// change writes, and the administrator's values.
//
// An administrator presets the values for every user of the machine in the system's file
// (SystemSettingsFileName): where it holds one of the administrator's values ("Ruhezustand"
// and those of TAdminSettings), that value holds and the user's own file cannot change it.
class TSettingsFile {
public:
    // ASystemFile: the system's file; by default the one of the XDG configuration folders.
    explicit TSettingsFile(const QString& AConfigDir);
    TSettingsFile(const QString& AConfigDir, const QString& ASystemFile);
    // ARecord with every value the file holds loaded into it. On the first start (no settings
    // yet) of a screen-reader user (AScreenReaderRuns), messages are spoken through the screen
    // reader from the outset; the screen reader's pseudo-voice under its earlier name is the
    // same choice.
    TSettingsRecord Load(TSettingsRecord ARecord, bool ASilentS,
                         const std::function<bool()>& AScreenReaderRuns) const;
    void Save(const TSettingsRecord& ARecord) const;
    // The language the user chose (TEinstellungen::Sprache), read alone: the program's texts
    // are in it before its window is made.
    QString Sprache() const;
    TAdminSettings Admin() const;
    // The administrator's key for remote commands: "Befehlspruefschluessel" of the system's
    // file, and only of it. Unusable, so that no command is obeyed, when that file exists but
    // cannot be read, when the value is not a single text or not a key, and when only the
    // earlier shared key ("Befehlsschluessel") is set.
    TCommandKey CommandKey() const;

private:
    QString FFileName;
    QString FSystemFile;
};

// "Quillon/Quillon.conf" in the first folder of XDG_CONFIG_DIRS (by default /etc/xdg) that
// holds one; that name in the first folder when none does.
QString SystemSettingsFileName();
