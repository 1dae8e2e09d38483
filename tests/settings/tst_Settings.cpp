/*
 * Checks how settings are read from and written to INI files: the defaults, the conversion of each
 * stored value, the round trip through saving, and which file wins when both the system and the
 * user name a value. The simpler cases fill a record with ResetEinstellungen and let LoadSettings
 * lay the file's values over it, so an absent key shows up as the default. The later ones go
 * through TSettingsFile, which combines the user's folder with a system file. Files are written in
 * temporary folders and have to be flushed before the code under test opens them.
 */
#include "Settings.h"
#include "TestRegistry.h"
#include "VoiceNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Loads an INI file written by hand.
TSettingsRecord Load(const QByteArray& AIni, bool ASilent = false)
{
    // The folder and its file are deleted when dir is destroyed. It is declared first and so goes
    // last, after store and f have let go of the file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quillon.conf"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    // QSettings keeps keys without a group in the [General] section of an INI file, so AIni can be
    // bare lines such as Height=777.
    f.write("[General]\n" + AIni);
    // Flushes the buffered text. QSettings opens the file by name and could otherwise find it
    // empty.
    f.close();
    QSettings store(file, QSettings::IniFormat);
    TSettingsRecord record;
    // LoadSettings leaves the value of an absent key as it was, so the defaults have to be in the
    // record first. The fixed name keeps the result independent of the account the test runs
    // under.
    ResetEinstellungen(record.Einstellungen, false, QStringLiteral("login"));
    LoadSettings(store, ASilent, record);
    return record;
}
} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies rows for
// the slot it is named after, which then runs once per row.
class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty file must give what ResetEinstellungen alone gives.
    void Defaults()
    {
        const TSettingsRecord r = Load("");
        TEinstellungen defaults;
        ResetEinstellungen(defaults, false, QStringLiteral("login"));
        // Equality alone would also hold for two equally wrong records, so the checks after it pin
        // the values themselves.
        QCOMPARE(r.Einstellungen, defaults);
        QCOMPARE(defaults.Name, QStringLiteral("login"));
        QVERIFY(defaults.SoundsWiedergebenS && defaults.FensterWiederherstellenS &&
                defaults.BeendenSichernS);
        QVERIFY(!defaults.FensterNachSendenMinimierenS && !defaults.MinimiertStartenS &&
                !defaults.StatusLesenS && !defaults.NachrichtLesenS && !defaults.AutoAbwesendS &&
                !defaults.AutostartS);
        QCOMPARE(defaults.VoiceRate, 1);
        QCOMPARE(defaults.VoiceVolume, 80);
        QCOMPARE(defaults.AbwesendMin, 10);
        // The font is not part of the TEinstellungen that the reset receives. With an empty file
        // it must still equal a newly built TStoredFont.
        QCOMPARE(r.AktFont, TStoredFont{});
        QCOMPARE(r.AktFont.Name, QStringLiteral("Arial"));
        QCOMPARE(r.AktFont.Color, ColorWindowText);
        QCOMPARE(r.AktBackColor, ColorWhite);
        QVERIFY(!r.RuhezustandS);
        // These three are optionals. Without a key they stay empty, which is different from a
        // stored 0.
        QVERIFY(!r.WindowState && !r.Height && !r.Width);
        // Keeping the name.
        TEinstellungen kept = defaults;
        kept.Name = QStringLiteral("Anders");
        kept.VoiceRate = 5;
        // With true the name in the record survives and the third argument is not used, while
        // VoiceRate goes from 5 back to 1.
        ResetEinstellungen(kept, true, QStringLiteral("login"));
        QCOMPARE(kept.Name, QStringLiteral("Anders"));
        QCOMPARE(kept.VoiceRate, 1);
    }

    // Each row gives INI text, the field to look at and that field's expected value as text, so
    // that one table serves numbers, flags and strings. The field usually has the key's name, but
    // the HintColor rows look at BackColor.
    void EveryValue_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("WindowState") << QByteArray("WindowState=2") << "WindowState"
                                     << "2";
        QTest::newRow("Height") << QByteArray("Height=777") << "Height"
                                << "777";
        QTest::newRow("Width") << QByteArray("Width=999") << "Width"
                               << "999";
        QTest::newRow("Name") << QByteArray("Name=Sekretariat") << "Name"
                              << "Sekretariat";
        // "|" separates the fields of a datagram: the name sends "/" in its place.
        QTest::newRow("Name with bar") << QByteArray("Name=\"Haus|Hof\"") << "Name"
                                       << "Haus/Hof";
        // The flag rows store the opposite of the default, since a key that was ignored would pass
        // otherwise. This flag is on after a reset, so the row stores 0.
        QTest::newRow("SoundsWiedergeben")
            << QByteArray("SoundsWiedergeben=0") << "SoundsWiedergeben"
            << "0";
        // Sounds holds one character for each of eleven sounds. A short string changes only the
        // positions it has: here the first goes off and the other ten stay on.
        QTest::newRow("Sounds 0") << QByteArray("Sounds=0") << "Sounds"
                                  << "01111111111";
        // A character other than 1 counts as off. In 10x1 the x switches off the third sound, and
        // the seven positions after the fourth keep their default.
        QTest::newRow("Sounds 10x1") << QByteArray("Sounds=10x1") << "Sounds"
                                     << "10011111111";
        // Thirteen characters for eleven sounds: the two ones at the end lie past the last
        // position and have no effect.
        QTest::newRow("Sounds long") << QByteArray("Sounds=0000000000011") << "Sounds"
                                     << "00000000000";
        QTest::newRow("FensterWiederherstellen")
            << QByteArray("FensterWiederherstellen=0") << "FensterWiederherstellen"
            << "0";
        // Flags are read as numbers, and 7 counts as on.
        QTest::newRow("FensterNachSendenMinimieren")
            << QByteArray("FensterNachSendenMinimieren=7") << "FensterNachSendenMinimieren"
            << "1";
        QTest::newRow("MinimiertStarten") << QByteArray("MinimiertStarten=1") << "MinimiertStarten"
                                          << "1";
        QTest::newRow("BeendenSichern") << QByteArray("BeendenSichern=0") << "BeendenSichern"
                                        << "0";
        QTest::newRow("StatusLesen") << QByteArray("StatusLesen=1") << "StatusLesen"
                                     << "1";
        QTest::newRow("NachrichtLesen") << QByteArray("NachrichtLesen=1") << "NachrichtLesen"
                                        << "1";
        QTest::newRow("Stimme") << QByteArray("Stimme=eSpeak NG German (de)") << "Stimme"
                                << "eSpeak NG German (de)";
        // The rate is held between -10 and 10, so 15 becomes 10 and the -12 of the next row
        // becomes -10.
        QTest::newRow("VoiceRate clamped") << QByteArray("VoiceRate=15") << "VoiceRate"
                                           << "10";
        QTest::newRow("VoiceRate low") << QByteArray("VoiceRate=-12") << "VoiceRate"
                                       << "-10";
        // A volume below the range becomes 0; it does not fall back to the default of 80.
        QTest::newRow("VoiceVolume clamped") << QByteArray("VoiceVolume=-3") << "VoiceVolume"
                                             << "0";
        QTest::newRow("VoiceVolume") << QByteArray("VoiceVolume=55") << "VoiceVolume"
                                     << "55";
        QTest::newRow("AutoAbwesend") << QByteArray("AutoAbwesend=1") << "AutoAbwesend"
                                      << "1";
        // Unlike the rate and the volume, the minutes are taken as they are stored.
        QTest::newRow("AbwesendMin unchecked") << QByteArray("AbwesendMin=500") << "AbwesendMin"
                                               << "500";
        QTest::newRow("BackColor") << QByteArray("BackColor=255") << "BackColor"
                                   << "255";
        // Without a BackColor key, HintColor picks the background by a small number. 5 gives
        // 0xF0CAA6, which is compared in decimal as 15780518.
        QTest::newRow("HintColor 5")
            << QByteArray("HintColor=5") << "BackColor" << QString::number(0xF0CAA6);
        QTest::newRow("HintColor 19")
            << QByteArray("HintColor=19") << "BackColor" << QString::number(0xFFFFFF);
        // With both keys present BackColor wins, even when it is 0. What decides is that the key
        // exists, not that its value is nonzero.
        QTest::newRow("BackColor before HintColor")
            << QByteArray("BackColor=0\nHintColor=5") << "BackColor"
            << "0";
        QTest::newRow("FontName") << QByteArray("FontName=DejaVu Sans") << "FontName"
                                  << "DejaVu Sans";
        // An empty font name is not taken over, so the default Arial remains.
        QTest::newRow("FontName empty") << QByteArray("FontName=") << "FontName"
                                        << "Arial";
        QTest::newRow("FontSize") << QByteArray("FontSize=20") << "FontSize"
                                  << "20";
        QTest::newRow("FontColor") << QByteArray("FontColor=16711680") << "FontColor"
                                   << "16711680";
        QTest::newRow("FontCharSet") << QByteArray("FontCharSet=238") << "FontCharSet"
                                     << "238";
        // FontStyle is a sum of bits. Saving a bold font writes 2, which leaves 1 for italic, so 3
        // means both.
        QTest::newRow("FontStyle 3") << QByteArray("FontStyle=3") << "FontStyle"
                                     << "bold italic";
        // 28 is 16 + 8 + 4. The 4 and the 8 stand for underline and strikeout, and the 16 belongs
        // to no style and is ignored.
        QTest::newRow("FontStyle 12 and junk bits") << QByteArray("FontStyle=28") << "FontStyle"
                                                    << "underline strike";
        QTest::newRow("Ruhezustand") << QByteArray("Ruhezustand=1") << "Ruhezustand"
                                     << "1";
        // Text that is not a number must not turn into 0; the rate keeps its default of 1.
        QTest::newRow("wrong type counts as absent")
            << QByteArray("VoiceRate=schnell") << "VoiceRate"
            << "1";
    }
    // Loads the row's INI text and turns the named field into text. A name without a branch here
    // leaves actual empty, so a new field needs a branch as well as a row.
    void EveryValue()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const TSettingsRecord r = Load(ini);
        const TEinstellungen& e = r.Einstellungen;
        auto b = [](bool A) {
            return A ? QStringLiteral("1") : QStringLiteral("0");
        };
        // For FontStyle the four styles are joined with blanks, with an empty string for each one
        // that is off. simplified() then removes the surplus blanks, so that 3 gives just "bold
        // italic".
        QString actual;
        // An empty optional is shown as -1. No row for these three fields expects that, so a key
        // that was not loaded fails and is not mistaken for a stored 0.
        if (field == QLatin1String("WindowState"))
            actual = QString::number(r.WindowState.value_or(-1));
        else if (field == QLatin1String("Height"))
            actual = QString::number(r.Height.value_or(-1));
        else if (field == QLatin1String("Width"))
            actual = QString::number(r.Width.value_or(-1));
        else if (field == QLatin1String("Name"))
            actual = e.Name;
        else if (field == QLatin1String("SoundsWiedergeben"))
            actual = b(e.SoundsWiedergebenS);
        else if (field == QLatin1String("Sounds"))
            for (bool on : e.SoundsArr)
                actual += b(on);
        else if (field == QLatin1String("FensterWiederherstellen"))
            actual = b(e.FensterWiederherstellenS);
        else if (field == QLatin1String("FensterNachSendenMinimieren"))
            actual = b(e.FensterNachSendenMinimierenS);
        else if (field == QLatin1String("MinimiertStarten"))
            actual = b(e.MinimiertStartenS);
        else if (field == QLatin1String("BeendenSichern"))
            actual = b(e.BeendenSichernS);
        else if (field == QLatin1String("StatusLesen"))
            actual = b(e.StatusLesenS);
        else if (field == QLatin1String("NachrichtLesen"))
            actual = b(e.NachrichtLesenS);
        else if (field == QLatin1String("Stimme"))
            actual = e.Stimme;
        else if (field == QLatin1String("VoiceRate"))
            actual = QString::number(e.VoiceRate);
        else if (field == QLatin1String("VoiceVolume"))
            actual = QString::number(e.VoiceVolume);
        else if (field == QLatin1String("AutoAbwesend"))
            actual = b(e.AutoAbwesendS);
        else if (field == QLatin1String("AbwesendMin"))
            actual = QString::number(e.AbwesendMin);
        else if (field == QLatin1String("BackColor"))
            actual = QString::number(r.AktBackColor);
        else if (field == QLatin1String("FontName"))
            actual = r.AktFont.Name;
        else if (field == QLatin1String("FontSize"))
            actual = QString::number(r.AktFont.Size);
        else if (field == QLatin1String("FontColor"))
            actual = QString::number(r.AktFont.Color);
        else if (field == QLatin1String("FontCharSet"))
            actual = QString::number(r.AktFont.CharSet);
        else if (field == QLatin1String("FontStyle"))
            actual = QStringList{r.AktFont.Bold ? QStringLiteral("bold") : QString(),
                                 r.AktFont.Italic ? QStringLiteral("italic") : QString(),
                                 r.AktFont.Underline ? QStringLiteral("underline") : QString(),
                                 r.AktFont.StrikeOut ? QStringLiteral("strike") : QString()}
                         .join(QLatin1Char(' '))
                         .simplified();
        else if (field == QLatin1String("Ruhezustand"))
            actual = b(r.RuhezustandS);
        QCOMPARE(actual, expected);
    }

    // A silent run overrides the file. Both flags are stored as 1 and are on by default too, so
    // only the silent argument can have switched them off.
    void SilentRun()
    {
        const TSettingsRecord r = Load("SoundsWiedergeben=1\nFensterWiederherstellen=1\n", true);
        QVERIFY(!r.Einstellungen.SoundsWiedergebenS);
        QVERIFY(!r.Einstellungen.FensterWiederherstellenS);
    }

    // Saves a user's record over a file that already holds administrator's values, then checks the
    // stored text, the presence of the keys and what loads back.
    void SavingWritesEveryValueButTheAdministrators()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Quillon.conf"));
        {
            // The inner block destroys admin, and with it any pending changes are written, before
            // the same file is opened for saving.
            QSettings admin(file, QSettings::IniFormat);
            admin.setValue(QStringLiteral("Ruhezustand"), 1);
            admin.setValue(QStringLiteral("HintColor"), 5);
            admin.setValue(QStringLiteral("Kontakt"), QStringLiteral("it@example.org"));
            admin.setValue(QStringLiteral("Befehlsquellen"), QStringLiteral("198.18.0.0/25"));
            admin.setValue(QStringLiteral("AnsiCodePage"), QStringLiteral("1250"));
        }
        TSettingsRecord r;
        ResetEinstellungen(r.Einstellungen, false, QStringLiteral("login"));
        r.Einstellungen.SoundsArr[1] = false;
        r.Einstellungen.SoundsWiedergebenS = false;
        r.AktFont.Bold = true;
        r.WindowState = 2;
        r.Height = 800;
        r.Width = 1100;
        r.RuhezustandS = false; // never written, whatever it says
        QSettings store(file, QSettings::IniFormat);
        SaveSettings(store, r);
        // store is still open here. QSettings objects of one process that use the same file see
        // each other's changes, so this works even if store has not reached the disk yet.
        QSettings read(file, QSettings::IniFormat);
        QCOMPARE(read.value(QStringLiteral("Ruhezustand")).toInt(), 1);
        // HintColor stays in the file, but with BackColor now saved beside it, BackColor is what
        // loading uses.
        QCOMPARE(read.value(QStringLiteral("HintColor")).toInt(), 5);
        // Index 1 was switched off, so the second character is the 0.
        QCOMPARE(read.value(QStringLiteral("Sounds")).toString(), QStringLiteral("10111111111"));
        QCOMPARE(read.value(QStringLiteral("SoundsWiedergeben")).toInt(), 0);
        QCOMPARE(read.value(QStringLiteral("FontStyle")).toInt(), 2);
        QCOMPARE(read.value(QStringLiteral("WindowState")).toInt(), 2);
        // Only the presence of these keys is checked here. The values in TEinstellungen and the
        // font are compared by the round trip below.
        for (const char* key :
             {"Height", "Width", "Name", "FensterWiederherstellen", "FensterNachSendenMinimieren",
              "MinimiertStarten", "BeendenSichern", "StatusLesen", "NachrichtLesen", "Stimme",
              "VoiceRate", "VoiceVolume", "AutoAbwesend", "AbwesendMin", "BackColor", "FontName",
              "FontSize", "FontColor", "FontCharSet"})
            QVERIFY2(read.contains(QString::fromLatin1(key)), key);
        // What was saved loads back the same.
        TSettingsRecord back;
        // The name differs from the saved one, so the comparison fails if Name is not loaded.
        ResetEinstellungen(back.Einstellungen, false, QStringLiteral("x"));
        LoadSettings(read, false, back);
        QCOMPARE(back.Einstellungen, r.Einstellungen);
        QCOMPARE(back.AktFont, r.AktFont);
        QVERIFY(back.RuhezustandS); // the administrator's values stay
        const TAdminSettings admin = LoadAdminSettings(read);
        QCOMPARE(admin.Kontakt, QStringLiteral("it@example.org"));
        QCOMPARE(admin.Befehlsquellen, QStringLiteral("198.18.0.0/25"));
        QCOMPARE(admin.AnsiCodePage, QStringLiteral("1250"));
        // Homepage was not stored; an absent administrator's value reads as an empty string.
        QVERIFY(admin.Homepage.isEmpty());
    }

    // The system's file presets the administrator's values for every user: where it names one,
    // the user's own file cannot change it; where it does not, the user's file counts.
    void TheSystemsValuesHold()
    {
        QTemporaryDir dir;
        {
            // TSettingsFile has to find this file later, so the path comes from SettingsFileName
            // with the same folder, slash included. Both QSettings end with this block and so have
            // written their values by then.
            QSettings user(SettingsFileName(dir.path() + QLatin1Char('/')), QSettings::IniFormat);
            user.setValue(QStringLiteral("Befehlsschluessel"), QStringLiteral("vom Benutzer"));
            // Only the user's file names this key, so its value must come through. The other two
            // keys are in both files with different values.
            user.setValue(QStringLiteral("Praesenzziele"), QStringLiteral("198.18.1.12"));
            user.setValue(QStringLiteral("Ruhezustand"), 1);
            QSettings system(dir.filePath(QStringLiteral("system.conf")), QSettings::IniFormat);
            system.setValue(QStringLiteral("Befehlsschluessel"), QStringLiteral("vom Admin"));
            // A 0 in the system's file is a value too. It has to beat the user's 1 and not count
            // as unset.
            system.setValue(QStringLiteral("Ruhezustand"), 0);
        }
        const TSettingsFile file(dir.path() + QLatin1Char('/'),
                                 dir.filePath(QStringLiteral("system.conf")));
        const TAdminSettings admin = file.Admin();
        QCOMPARE(admin.Befehlsschluessel, QStringLiteral("vom Admin"));
        QCOMPARE(admin.Praesenzziele, QStringLiteral("198.18.1.12"));
        TSettingsRecord record;
        // The function passed last answers whether a screen reader is running. A fixed answer
        // keeps the result independent of the machine.
        QVERIFY(!file.Load(record, false, [] { return false; }).RuhezustandS);
        // Without a system file the user's values count.
        const TSettingsFile alone(dir.path() + QLatin1Char('/'),
                                  dir.filePath(QStringLiteral("fehlt.conf")));
        // The user's file is unchanged, so the different answers come from the missing system file
        // alone.
        QCOMPARE(alone.Admin().Befehlsschluessel, QStringLiteral("vom Benutzer"));
        QVERIFY(alone.Load(record, false, [] { return false; }).RuhezustandS);
    }

    // The key remote commands are checked against comes from the system's file only; whatever
    // keeps it from being read makes it unusable, so that nothing is obeyed, never absent.
    void CommandKeyFromTheSystemsFileOnly_data()
    {
        QTest::addColumn<QByteArray>("system"); // the system file's text; "-": none, "/": a folder
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<int>("state");
        // A usable key is the Base64 text of exactly 32 bytes.
        const QByteArray key = "Befehlspruefschluessel=" + QByteArray(32, 'k').toBase64() + "\n";
        // The states travel as int, which the table and QCOMPARE can carry and print without
        // support for the enum.
        const int none = int(TCommandKey::TState::None);
        const int valid = int(TCommandKey::TState::Valid);
        const int unusable = int(TCommandKey::TState::Unusable);
        QTest::newRow("no system file") << QByteArray("-") << QByteArray() << none;
        QTest::newRow("a key") << "[General]\n" + key << QByteArray() << valid;
        // A key in the user's file is passed over entirely: the state is None, as if there were no
        // key anywhere.
        QTest::newRow("only the user's file") << QByteArray("-") << "[General]\n" + key << none;
        // QSettings splits an unquoted value at commas, so this one arrives as a list and not as a
        // single string. It must count as unusable, not as absent.
        QTest::newRow("a list") << QByteArray("[General]\nBefehlspruefschluessel=abc,def\n")
                                << QByteArray() << unusable;
        // Four Base64 characters hold three bytes at most, far from the 32 required.
        QTest::newRow("too short")
            << QByteArray("[General]\nBefehlspruefschluessel=a2V5\n") << QByteArray() << unusable;
        // The key is named but has no value. That is an unusable key, not a missing one.
        QTest::newRow("empty") << QByteArray("[General]\nBefehlspruefschluessel=\n") << QByteArray()
                               << unusable;
        // A folder in the file's place cannot be read as a file by any user, while permission bits
        // would not stop root.
        QTest::newRow("system file unreadable") << QByteArray("/") << QByteArray() << unusable;
        // Here the user's file does matter: the older Befehlsschluessel without a new key gives
        // Unusable, where no key at all would give None.
        QTest::newRow("only the old shared key")
            << QByteArray("-") << QByteArray("[General]\nBefehlsschluessel=geheim\n") << unusable;
    }

    void CommandKeyFromTheSystemsFileOnly()
    {
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, user);
        QFETCH(int, state);
        QTemporaryDir dir;
        const QString systemFile = dir.filePath(QStringLiteral("system.conf"));
        if (system == "/") {
            QVERIFY(QDir().mkpath(systemFile));
        } else if (system != "-") {
            // f is closed and flushed at the end of this block, before CommandKey reads the file.
            QFile f(systemFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(system);
        }
        // An empty text creates no user file at all.
        if (!user.isEmpty()) {
            QFile f(SettingsFileName(dir.path() + QLatin1Char('/')));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(user);
        }
        const TCommandKey key =
            TSettingsFile(dir.path() + QLatin1Char('/'), systemFile).CommandKey();
        QCOMPARE(int(key.State), state);
        // The key's bytes are filled in only when the state is Valid, so a rejected key cannot be
        // used by mistake.
        QCOMPARE(key.PublicKey.size(), state == int(TCommandKey::TState::Valid) ? 32 : 0);
        // Problem holds a text only for Unusable. Having no key is an ordinary state and reports
        // nothing.
        QCOMPARE(key.Problem.isEmpty(), state != int(TCommandKey::TState::Unusable));
    }

    // The voice a start reads: on the very first start a running screen reader becomes the
    // voice; the screen reader's older name is the same choice; a stored voice stays.
    void VoiceOnStart_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("screenReader");
        QTest::addColumn<QString>("voice");
        const QString reader = ScreenReaderVoiceName();
        // With an empty ini no file is written, and the missing file is what makes this the first
        // start.
        QTest::newRow("first start with a screen reader") << QByteArray() << true << reader;
        QTest::newRow("first start without") << QByteArray() << false << QString();
        // A file without a voice means the program has run before, so the running screen reader is
        // not chosen and the voice stays empty.
        QTest::newRow("later start without a voice")
            << QByteArray("Name=Anna\n") << true << QString();
        // The older name is translated although no screen reader is running.
        QTest::newRow("older name")
            << QByteArray("Stimme=ScreenReader (JAWS/NVDA)\n") << false << reader;
        QTest::newRow("a voice of its own")
            << QByteArray("Stimme=Eins Deutsch\n") << true << QStringLiteral("Eins Deutsch");
    }
    void VoiceOnStart()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, screenReader);
        QTemporaryDir dir;
        const QString configDir = dir.path() + QLatin1Char('/');
        if (!ini.isEmpty()) {
            QFile f(SettingsFileName(configDir));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[General]\n" + ini);
        }
        const TSettingsFile file(configDir);
        TSettingsRecord defaults;
        // The lower-case name differs from the Anna of one row, so the last check can tell the
        // record's value from the file's.
        ResetEinstellungen(defaults.Einstellungen, false, QStringLiteral("anna"));
        const TSettingsRecord loaded =
            file.Load(defaults, false, [screenReader] { return screenReader; });
        // QTEST compares with the voice column of the current row.
        QTEST(loaded.Einstellungen.Stimme, "voice");
        // What the file does not hold keeps the value it had.
        QCOMPARE(loaded.Einstellungen.Name,
                 ini.contains("Name=") ? QStringLiteral("Anna") : QStringLiteral("anna"));
    }
};

// The include after this line brings in the code that moc generates; a Q_OBJECT class defined in a
// source file does not link without it.
QUILLON_TEST(TestSettings)
#include "tst_Settings.moc"
