/*
 * Moves the preferences between a record and the user's INI file and lays the system's file over
 * some of them. TSettingsFile opens the stores; LoadSettings and SaveSettings do the key-by-key
 * work and have to agree on names and encodings. Most values missing or unreadable in the file
 * leave what the record already held, so the caller passes in the defaults. The administrator's
 * values are read from the user's file first and replaced by the system's, whereas the key that
 * checks commands is taken from the system's file alone.
 */
#include "Settings.h"

#include "PrivateFiles.h"
#include "ProcessValues.h"
#include "VoiceNames.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <QCoreApplication>
#include <algorithm>
#include <array>

namespace {

// No value both for a missing key and for text that is not a number, so callers treat a damaged
// entry like an absent one.
std::optional<qint64> Integer(QSettings& AStore, const QString& AKey)
{
    if (!AStore.contains(AKey))
        return std::nullopt;
    bool ok = false;
    const qint64 value = AStore.value(AKey).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A language code as the settings hold it ("de", "en"); anything else (a hand-edited value)
// counts as none, the desktop's language.
QString LanguageSetting(const QSettings& AStore)
{
    // " DE " becomes "de"; "de_DE" does not match and gives the empty string.
    const QString value = AStore.value(QStringLiteral("Sprache")).toString().trimmed().toLower();
    static const QRegularExpression code(QStringLiteral("^[a-z]{2,3}$"));
    return code.match(value).hasMatch() ? value : QString();
}

// Numbers only: 0 is false, any other is true, and a hand-written "true" leaves AValue as it was.
void ReadBool(QSettings& AStore, const QString& AKey, bool& AValue)
{
    if (const auto value = Integer(AStore, AKey))
        AValue = *value != 0;
}

void ReadInt(QSettings& AStore, const QString& AKey, qint32& AValue)
{
    if (const auto value = Integer(AStore, AKey))
        AValue = static_cast<qint32>(*value);
}

// Read through 64 bits, because a colour with its top bit set is stored as a number beyond the
// range of a signed 32-bit integer.
void ReadColor(QSettings& AStore, const QString& AKey, quint32& AValue)
{
    if (const auto value = Integer(AStore, AKey))
        AValue = static_cast<quint32>(*value);
}

} // namespace

// Indexes outside 0 to 18, negative ones included, give white.
quint32 HintColorToColor(int AIndex)
{
    static constexpr std::array<quint32, 19> table{0x000000, 0xFFFFFF, 0x00FFFF, 0xFF0000, 0x800000,
                                                   0xF0CAA6, 0x808000, 0x008000, 0xC0DCC0, 0x00FF00,
                                                   0x008080, 0x808080, 0x808080, 0xC0C0C0, 0x0000FF,
                                                   0x800080, 0xFF00FF, 0xC0C0C0, 0x000080};
    return AIndex >= 0 && AIndex < static_cast<int>(table.size())
               ? table[static_cast<size_t>(AIndex)]
               : ColorWhite;
}

// ARecord must come filled with defaults, since most missing keys change nothing. Set in any case
// are WaylandHinweis, the language, the font's name and style, and the background colour.
void LoadSettings(QSettings& AStore, bool ASilentS, TSettingsRecord& ARecord)
{
    TEinstellungen& e = ARecord.Einstellungen;
    if (const auto state = Integer(AStore, QStringLiteral("WindowState")))
        ARecord.WindowState = static_cast<int>(*state);
    if (const auto height = Integer(AStore, QStringLiteral("Height")))
        ARecord.Height = static_cast<int>(*height);
    if (const auto width = Integer(AStore, QStringLiteral("Width")))
        ARecord.Width = static_cast<int>(*width);
    ReadBool(AStore, QStringLiteral("Ruhezustand"), ARecord.RuhezustandS);
    ReadBool(AStore, QStringLiteral("Funktionstasten"), ARecord.FunktionstastenS);
    ARecord.WaylandHinweis = AStore.value(QStringLiteral("WaylandHinweis")).toString();
    // One character per sound, by position; positions past the end count as on, so a string saved
    // with fewer sounds leaves the additional ones audible. "10" turns sound 0 on, sound 1 off and
    // the rest on.
    if (AStore.contains(QStringLiteral("Sounds"))) {
        const QString sounds = AStore.value(QStringLiteral("Sounds")).toString();
        for (int i = 0; i < SoundCount; ++i)
            e.SoundsArr[static_cast<size_t>(i)] =
                i >= sounds.size() || sounds.at(i) == QLatin1Char('1');
    }
    // Cleaned again on reading, as a hand-edited file may contain the bar that separates datagram
    // fields.
    if (AStore.contains(QStringLiteral("Name")))
        e.Name = DisplayName(AStore.value(QStringLiteral("Name")).toString());
    // A silent start does not look at the two stored values at all.
    if (ASilentS) {
        e.SoundsWiedergebenS = false;
        e.FensterWiederherstellenS = false;
    } else {
        ReadBool(AStore, QStringLiteral("SoundsWiedergeben"), e.SoundsWiedergebenS);
        ReadBool(AStore, QStringLiteral("FensterWiederherstellen"), e.FensterWiederherstellenS);
    }
    ReadBool(AStore, QStringLiteral("FensterNachSendenMinimieren"), e.FensterNachSendenMinimierenS);
    ReadBool(AStore, QStringLiteral("MinimiertStarten"), e.MinimiertStartenS);
    ReadBool(AStore, QStringLiteral("BeendenSichern"), e.BeendenSichernS);
    ReadBool(AStore, QStringLiteral("StatusLesen"), e.StatusLesenS);
    ReadBool(AStore, QStringLiteral("NachrichtLesen"), e.NachrichtLesenS);
    if (AStore.contains(QStringLiteral("Stimme")))
        e.Stimme = AStore.value(QStringLiteral("Stimme")).toString();
    // Clamped before narrowing: 50 becomes 10, and 4294967297 also becomes 10 instead of wrapping
    // round to 1.
    if (const auto rate = Integer(AStore, QStringLiteral("VoiceRate")))
        e.VoiceRate = static_cast<qint32>(std::clamp<qint64>(*rate, -10, 10));
    if (const auto volume = Integer(AStore, QStringLiteral("VoiceVolume")))
        e.VoiceVolume = static_cast<qint32>(std::clamp<qint64>(*volume, 0, 100));
    ReadBool(AStore, QStringLiteral("AutoAbwesend"), e.AutoAbwesendS);
    ReadInt(AStore, QStringLiteral("AbwesendMin"), e.AbwesendMin);
    e.Sprache = LanguageSetting(AStore);

    TStoredFont& font = ARecord.AktFont;
    font.Name = AStore.value(QStringLiteral("FontName")).toString();
    if (font.Name.isEmpty())
        font.Name = QStringLiteral("Arial");
    ReadInt(AStore, QStringLiteral("FontSize"), font.Size);
    ReadColor(AStore, QStringLiteral("FontColor"), font.Color);
    ReadInt(AStore, QStringLiteral("FontCharSet"), font.CharSet);
    // Cleared first, so a missing FontStyle means a plain font whatever the record held. The bits
    // are those SaveSettings writes: 5 is 1 + 4, italic and underlined.
    font.Italic = font.Bold = font.Underline = font.StrikeOut = false;
    if (const auto style = Integer(AStore, QStringLiteral("FontStyle"))) {
        font.Italic = (*style & 1) != 0;
        font.Bold = (*style & 2) != 0;
        font.Underline = (*style & 4) != 0;
        font.StrikeOut = (*style & 8) != 0;
    }
    // HintColor is an index into the table above and counts only without a readable BackColor.
    // SaveSettings writes BackColor, so after the first save the index no longer matters.
    if (const auto back = Integer(AStore, QStringLiteral("BackColor")))
        ARecord.AktBackColor = static_cast<quint32>(*back);
    else if (const auto hint = Integer(AStore, QStringLiteral("HintColor")))
        ARecord.AktBackColor = HintColorToColor(static_cast<int>(*hint));
    else
        ARecord.AktBackColor = ColorWhite;
}

// Switches are written as 1 and 0 because ReadBool accepts numbers only. Ruhezustand is read by
// LoadSettings but not written here.
void SaveSettings(QSettings& AStore, const TSettingsRecord& ARecord)
{
    const TEinstellungen& e = ARecord.Einstellungen;
    // An unknown window state is written as 0, whereas an unknown height or width leaves the
    // stored one alone.
    AStore.setValue(QStringLiteral("WindowState"), ARecord.WindowState.value_or(0));
    if (ARecord.Height)
        AStore.setValue(QStringLiteral("Height"), *ARecord.Height);
    if (ARecord.Width)
        AStore.setValue(QStringLiteral("Width"), *ARecord.Width);
    AStore.setValue(QStringLiteral("Name"), e.Name);
    AStore.setValue(QStringLiteral("SoundsWiedergeben"), e.SoundsWiedergebenS ? 1 : 0);
    QString sounds;
    // The order of the array is the file format: moving a sound to another index gives it another
    // sound's stored switch.
    for (const bool on : e.SoundsArr)
        sounds += on ? QLatin1Char('1') : QLatin1Char('0');
    AStore.setValue(QStringLiteral("Sounds"), sounds);
    AStore.setValue(QStringLiteral("FensterWiederherstellen"), e.FensterWiederherstellenS ? 1 : 0);
    AStore.setValue(QStringLiteral("FensterNachSendenMinimieren"),
                    e.FensterNachSendenMinimierenS ? 1 : 0);
    AStore.setValue(QStringLiteral("MinimiertStarten"), e.MinimiertStartenS ? 1 : 0);
    AStore.setValue(QStringLiteral("BeendenSichern"), e.BeendenSichernS ? 1 : 0);
    AStore.setValue(QStringLiteral("StatusLesen"), e.StatusLesenS ? 1 : 0);
    AStore.setValue(QStringLiteral("NachrichtLesen"), e.NachrichtLesenS ? 1 : 0);
    AStore.setValue(QStringLiteral("Stimme"), e.Stimme);
    AStore.setValue(QStringLiteral("VoiceRate"), e.VoiceRate);
    AStore.setValue(QStringLiteral("VoiceVolume"), e.VoiceVolume);
    AStore.setValue(QStringLiteral("AutoAbwesend"), e.AutoAbwesendS ? 1 : 0);
    AStore.setValue(QStringLiteral("AbwesendMin"), e.AbwesendMin);
    AStore.setValue(QStringLiteral("Sprache"), e.Sprache);
    AStore.setValue(QStringLiteral("BackColor"), ARecord.AktBackColor);
    AStore.setValue(QStringLiteral("Funktionstasten"), ARecord.FunktionstastenS ? 1 : 0);
    // An empty value does not erase a notice stored earlier.
    if (!ARecord.WaylandHinweis.isEmpty())
        AStore.setValue(QStringLiteral("WaylandHinweis"), ARecord.WaylandHinweis);
    const TStoredFont& font = ARecord.AktFont;
    AStore.setValue(QStringLiteral("FontName"), font.Name);
    AStore.setValue(QStringLiteral("FontSize"), font.Size);
    AStore.setValue(QStringLiteral("FontColor"), font.Color);
    AStore.setValue(QStringLiteral("FontCharSet"), font.CharSet);
    AStore.setValue(QStringLiteral("FontStyle"), (font.Italic ? 1 : 0) | (font.Bold ? 2 : 0) |
                                                     (font.Underline ? 4 : 0) |
                                                     (font.StrikeOut ? 8 : 0));
    AStore.sync();
}

// AConfigDir must end with a separator, as the name is appended directly.
QString SettingsFileName(const QString& AConfigDir)
{
    return AConfigDir + QStringLiteral("Quillon.conf");
}

namespace {

// The administrator's values by their keys.
const std::pair<const char*, QString TAdminSettings::*> AdminFields[] = {
    {"Kontakt", &TAdminSettings::Kontakt},
    {"Homepage", &TAdminSettings::Homepage},
    {"Spenden", &TAdminSettings::Spenden},
    {"Befehlsquellen", &TAdminSettings::Befehlsquellen},
    {"Befehlsschluessel", &TAdminSettings::Befehlsschluessel},
    {"Praesenzziele", &TAdminSettings::Praesenzziele},
    {"NurVerschluesselt", &TAdminSettings::NurVerschluesselt},
    {"AnsiCodePage", &TAdminSettings::AnsiCodePage}};

} // namespace

// A key the store lacks gives an empty string. Going through AdminFields keeps this and
// TSettingsFile::Admin on the same set of keys.
TAdminSettings LoadAdminSettings(const QSettings& AStore)
{
    TAdminSettings admin;
    for (const auto& [key, field] : AdminFields)
        admin.*field = AStore.value(QLatin1String(key)).toString();
    return admin;
}

// The first folder in the list that has the file wins. If none has it, the name in the first
// folder is returned, so callers must check that the file exists; the list must not be empty.
QString SystemSettingsFileName()
{
    const QStringList folders = XdgConfigDirs();
    for (const QString& folder : folders) {
        const QString name = folder + QStringLiteral("/Quillon/Quillon.conf");
        if (QFileInfo::exists(name))
            return name;
    }
    return folders.first() + QStringLiteral("/Quillon/Quillon.conf");
}

TSettingsFile::TSettingsFile(const QString& AConfigDir)
    : TSettingsFile(AConfigDir, SystemSettingsFileName())
{
}

TSettingsFile::TSettingsFile(const QString& AConfigDir, const QString& ASystemFile)
    : FFileName(SettingsFileName(AConfigDir))
    , FSystemFile(ASystemFile)
{
}

// ARecord is taken by value: it brings the defaults in and goes back filled. The system's file is
// read after the user's, so its Ruhezustand wins.
TSettingsRecord TSettingsFile::Load(TSettingsRecord ARecord, bool ASilentS,
                                    const std::function<bool()>& AScreenReaderRuns) const
{
    QSettings store(FFileName, QSettings::IniFormat);
    // No keys at all, from a missing or an empty file, count as the first start.
    const bool firstStart = store.allKeys().isEmpty();
    LoadSettings(store, ASilentS, ARecord);
    if (QFileInfo::exists(FSystemFile)) {
        QSettings system(FSystemFile, QSettings::IniFormat);
        ReadBool(system, QStringLiteral("Ruhezustand"), ARecord.RuhezustandS);
    }
    // The order of the tests matters: the screen reader is asked for only at a first start without
    // a voice, so a voice already chosen is not replaced.
    if (firstStart && ARecord.Einstellungen.Stimme.isEmpty() && AScreenReaderRuns())
        ARecord.Einstellungen.Stimme = ScreenReaderVoiceName();
    // Renames the older voice name in the record only; the file keeps it until the next Save.
    if (ARecord.Einstellungen.Stimme.compare(LegacyScreenReaderVoiceName(), Qt::CaseInsensitive) ==
        0)
        ARecord.Einstellungen.Stimme = ScreenReaderVoiceName();
    return ARecord;
}

// Reads the language alone, without a record or the defaults Load needs.
QString TSettingsFile::Sprache() const
{
    QSettings store(FFileName, QSettings::IniFormat);
    return LanguageSetting(store);
}

void TSettingsFile::Save(const TSettingsRecord& ARecord) const
{
    {
        // The inner block closes the store before the permissions are set; otherwise its
        // destructor could still write after SecureFile.
        QSettings store(FFileName, QSettings::IniFormat);
        SaveSettings(store, ARecord);
    }
    // The library writes under the umask; what the user set up is the user's alone.
    PrivateFiles::SecureFile(FFileName);
}

TAdminSettings TSettingsFile::Admin() const
{
    const QSettings store(FFileName, QSettings::IniFormat);
    TAdminSettings admin = LoadAdminSettings(store);
    if (!QFileInfo::exists(FSystemFile))
        return admin;
    // The system's values hold wherever it names one.
    const QSettings system(FSystemFile, QSettings::IniFormat);
    // Decided key by key with contains, not by content: a key the system's file names with an
    // empty value still replaces the user's value.
    for (const auto& [key, field] : AdminFields)
        if (system.contains(QLatin1String(key)))
            admin.*field = system.value(QLatin1String(key)).toString();
    return admin;
}

// Only the system's file can supply a usable key; the same entry in the user's file is not
// consulted. Whatever is present but cannot be used comes back as an unusable key with its reason,
// which keeps it apart from the default-constructed one that stands for nothing configured.
TCommandKey TSettingsFile::CommandKey() const
{
    const QString value = QStringLiteral("Befehlspruefschluessel");
    const QFileInfo info(FSystemFile);
    // exists() follows links and is false for a dangling one. Testing for the link as well sends
    // that case to the error below instead of treating it as no file.
    if (info.exists() || info.isSymLink()) {
        if (!info.isFile() || !info.isReadable())
            return UnusableCommandKey(
                QCoreApplication::translate("TCommandKey",
                                            "Die Einstellungen des Systems (%1) sind nicht lesbar.")
                    .arg(FSystemFile));
        const QSettings system(FSystemFile, QSettings::IniFormat);
        // A file that fails to parse could otherwise look as if it merely lacked the key.
        if (system.status() != QSettings::NoError)
            return UnusableCommandKey(
                QCoreApplication::translate("TCommandKey",
                                            "Die Einstellungen des Systems (%1) sind nicht lesbar.")
                    .arg(FSystemFile));
        if (system.contains(value)) {
            const QVariant key = system.value(value);
            // "a,b" reads as a list, which would otherwise read as no key at all.
            if (key.typeId() != QMetaType::QString)
                return UnusableCommandKey(QCoreApplication::translate(
                                              "TCommandKey",
                                              "Der Wert \"Befehlspruefschluessel\" in %1 ist kein "
                                              "einzelner Schlüssel.")
                                              .arg(FSystemFile));
            return ParseCommandKey(key.toString(), FSystemFile);
        }
    }
    // Reached when the system's file is absent or lacks the new key. A shared key still found in
    // either file is reported, not used.
    if (!Admin().Befehlsschluessel.isEmpty())
        return UnusableCommandKey(
            QCoreApplication::translate(
                "TCommandKey", "Der gemeinsame Schlüssel \"Befehlsschluessel\" gilt nicht mehr; "
                               "Befehle prüft jetzt der öffentliche Schlüssel "
                               "\"Befehlspruefschluessel\" in %1 (quillonctl keygen).")
                .arg(FSystemFile));
    return {};
}
