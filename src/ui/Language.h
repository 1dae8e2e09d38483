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

// Qt's own texts (the standard buttons, the text fields' context menus) in the program's
// language, from Qt's translations on this system: an English user does not meet
// "Abbrechen", a German one not "Cancel". One at a time: applying another language replaces
// the one before.
class TQtTexts {
public:
    TQtTexts();
    ~TQtTexts();
    // False where this system has no Qt translation of ALanguage (Qt's texts stay English).
    bool Apply(const QString& ALanguage);

private:
    std::unique_ptr<QTranslator> FQt;
};
