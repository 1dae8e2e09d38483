#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QTranslator;

// The language Quillon speaks, handed to the programs it starts (its restart helper).
inline constexpr char LanguageVariable[] = "QUILLON_LANGUAGE";

// The language the program speaks ("de", "en"): the user's choice (AChoice, a language code;
// empty for the desktop's) where the program speaks it, otherwise the first of the desktop's UI
// languages in order (AUiLanguages, as QLocale::uiLanguages gives them: "de-AT", "en-GB", ...;
// the region does not count) that it speaks, otherwise English, and German, in which its texts
// are written, where it speaks nothing else. AAvailable: the languages the program speaks,
// German always among them.
QString ChooseLanguage(const QString& AChoice, const QStringList& AUiLanguages,
                       const QStringList& AAvailable);

// The program's texts and Qt's own (the standard buttons, the text fields' context menus) in
// the program's language: the program's from its translations (German, in which its texts are
// written, needs none), Qt's from Qt's translations on this system, so that an English user
// does not meet "Abbrechen" and a German one not "Cancel". The default locale follows the
// language too (QLocale()), which the speech backends take their first voice from. One language
// at a time: applying another replaces the one before, and every window's texts follow
// (TUiTexts).
class TLanguageTexts {
public:
    TLanguageTexts();
    ~TLanguageTexts();
    // False where the program has no translation into ALanguage (its texts stay German) or
    // this system has no Qt translation of it (Qt's stay English).
    bool Apply(const QString& ALanguage);
    // Applies the language the user chose (a language code; empty for the desktop's, see
    // ChooseLanguage) and returns it.
    QString Choose(const QString& AChoice);

    // The language applied last in this process; German before any.
    static QString Applied();
    // The language of the desktop the program would speak, without applying it (for what is
    // written before the program's texts are loaded, such as --help).
    static QString DesktopLanguage();

    // The languages the program speaks: German, in which its texts are written, and each one
    // it carries a translation into.
    static QStringList Offered();
    // Makes the words the program writes into its files readable back in every language it
    // speaks (StoredWords). Called once at start, before any file is read.
    static void OfferStoredWords();

private:
    std::unique_ptr<QTranslator> FProgram;
    std::unique_ptr<QTranslator> FQt;
    QString FCurrent = QStringLiteral("de");
    bool FAppliedS = false;
};
