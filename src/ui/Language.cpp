/*
 * Decides which language the interface speaks and installs the translators for it. ChooseLanguage
 * works from its arguments alone; Apply loads the program's and Qt's translators and keeps them in
 * FProgram and FQt until the next Apply or the destructor. The application holds only plain
 * pointers to them, so each is removed there before its object is destroyed.
 */
#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString ChooseLanguage(TLanguageChoice AChoice, const QStringList& AUiLanguages,
                       const QStringList& AAvailable)
{
    const auto speaks = [&AAvailable](const QString& ALanguage) {
        return AAvailable.contains(ALanguage);
    };
    switch (AChoice) {
    case TLanguageChoice::German:
        return QStringLiteral("de");
    case TLanguageChoice::English:
        // English without a translation leaves the switch and ends at German in the last line.
        if (speaks(QStringLiteral("en")))
            return QStringLiteral("en");
        break;
    case TLanguageChoice::System:
        for (const QString& tag : AUiLanguages) {
            // "de-AT", "de_DE", "en": the language before the region.
            const QString language =
                tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
            if (speaks(language))
                return language;
        }
        break;
    }
    return speaks(QStringLiteral("en")) ? QStringLiteral("en") : QStringLiteral("de");
}

TLanguageTexts::TLanguageTexts() = default;

TLanguageTexts::~TLanguageTexts()
{
    for (const std::unique_ptr<QTranslator>* translator : {&FProgram, &FQt})
        if (*translator)
            QCoreApplication::removeTranslator(translator->get());
}

bool TLanguageTexts::Apply(const QString& ALanguage)
{
    // Each translator that goes or comes has every window set its texts again; after the
    // last one they stand in the new language.
    for (std::unique_ptr<QTranslator>* translator : {&FProgram, &FQt}) {
        if (*translator)
            QCoreApplication::removeTranslator(translator->get());
        translator->reset();
    }
    bool whole = true;
    if (ALanguage != QLatin1String("de")) {
        auto program = std::make_unique<QTranslator>();
        if (program->load(QStringLiteral(":/translations/quillon_") + ALanguage)) {
            QCoreApplication::installTranslator(program.get());
            // The move hands over ownership but not a new address, so the pointer just installed
            // stays valid.
            FProgram = std::move(program);
        } else {
            // A failed load does not end the call: Qt's texts are still tried.
            whole = false;
        }
    }
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_") + ALanguage,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        FQt = std::move(qt);
    } else {
        whole = false;
    }
    return whole;
}
