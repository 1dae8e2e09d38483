#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QTranslator;

// The language of the user interface, as the user chose it.
enum class TLanguageChoice { System, German, English };

// The language the program speaks ("de", "en"): the user's choice where the program speaks it,
// otherwise the first of the desktop's UI languages in order (AUiLanguages, as
// QLocale::uiLanguages gives them: "de-AT", "en-GB", ...; the region does not count) that it
// speaks, otherwise English, and German, in which its texts are written, where it speaks
// nothing else. AAvailable: the languages the program speaks, German always among them.
QString ChooseLanguage(TLanguageChoice AChoice, const QStringList& AUiLanguages,
                       const QStringList& AAvailable);

// The program's texts and Qt's own (the standard buttons, the text fields' context menus) in
// the program's language: the program's from its translations (German, in which its texts are
// written, needs none), Qt's from Qt's translations on this system, so that an English user
// does not meet "Abbrechen" and a German one not "Cancel". One language at a time: applying
// another replaces the one before, and every window's texts follow (TUiTexts).
class TLanguageTexts {
public:
    TLanguageTexts();
    ~TLanguageTexts();
    // False where the program has no translation into ALanguage (its texts stay German) or
    // this system has no Qt translation of it (Qt's stay English).
    bool Apply(const QString& ALanguage);

private:
    std::unique_ptr<QTranslator> FProgram;
    std::unique_ptr<QTranslator> FQt;
};
