/*
 * Picks the program's language and keeps the translators for it installed in the application.
 * Choose settles on a code through ChooseLanguage and hands it to Apply, which swaps both
 * translators and moves the default locale along. The languages on offer come from the translation
 * files in the program's resources, with German always added. AppliedLanguage is shared by the
 * whole process, so Applied answers without an instance.
 */
#include "Language.h"

#include "StoredWords.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
const QString TranslationsFolder = QStringLiteral(":/translations");
const QString Prefix = QStringLiteral("quillon_");
QString AppliedLanguage = QStringLiteral("de");
} // namespace

QString TLanguageTexts::Applied()
{
    return AppliedLanguage;
}

QString TLanguageTexts::DesktopLanguage()
{
    return ChooseLanguage(QString(), QLocale::system().uiLanguages(), Offered());
}

QString ChooseLanguage(const QString& AChoice, const QStringList& AUiLanguages,
                       const QStringList& AAvailable)
{
    const auto speaks = [&AAvailable](const QString& ALanguage) {
        return AAvailable.contains(ALanguage);
    };
    if (!AChoice.isEmpty() && speaks(AChoice))
        return AChoice;
    // Nothing chosen, or a language the program no longer speaks: the desktop's.
    for (const QString& tag : AUiLanguages) {
        // "de-AT", "de_DE", "en": the language before the region.
        const QString language =
            tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (speaks(language))
            return language;
    }
    // Last resort, for instance for a desktop that lists only "fr-FR" where no French is carried:
    // English if there is a file for it, else German, which needs none.
    return speaks(QStringLiteral("en")) ? QStringLiteral("en") : QStringLiteral("de");
}

QStringList TLanguageTexts::Offered()
{
    QStringList languages{QStringLiteral("de")};
    const QStringList files =
        QDir(TranslationsFolder)
            .entryList({Prefix + QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // "quillon_en.qm" loses the 8 characters of the prefix and the 3 of ".qm" and leaves "en";
        // a name without a code, or another "de", adds nothing.
        const QString language = file.mid(Prefix.size()).chopped(3);
        if (!language.isEmpty() && !languages.contains(language))
            languages << language;
    }
    return languages;
}

void TLanguageTexts::OfferStoredWords()
{
    for (const QString& language : Offered()) {
        if (language == QLatin1String("de"))
            continue;
        auto translator = std::make_shared<QTranslator>();
        if (translator->load(Prefix + language, TranslationsFolder))
            StoredWords::AddLanguage(std::move(translator));
    }
}

QString TLanguageTexts::Choose(const QString& AChoice)
{
    const QString language = ChooseLanguage(AChoice, QLocale::system().uiLanguages(), Offered());
    // FCurrent starts as "de" before anything is loaded, so the flag forces the first Apply even
    // for German; otherwise Qt's texts and the default locale would not be set.
    if (language != FCurrent || !FAppliedS)
        Apply(language);
    return language;
}

TLanguageTexts::TLanguageTexts() = default;

TLanguageTexts::~TLanguageTexts()
{
    // The application keeps plain pointers to its installed translators, so both are taken out
    // before the unique_ptrs free them.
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
    // Set before the new translators go in: installing one sends a language change, and whoever
    // reacts to it then already reads the new code from Applied.
    FCurrent = ALanguage;
    FAppliedS = true;
    AppliedLanguage = ALanguage;
    // The program's default locale follows: a voice that is not chosen yet is one of this
    // language where the speech service has one.
    QLocale::setDefault(QLocale(ALanguage));
    bool whole = true;
    if (ALanguage != QLatin1String("de")) {
        auto program = std::make_unique<QTranslator>();
        if (program->load(Prefix + ALanguage, TranslationsFolder)) {
            QCoreApplication::installTranslator(program.get());
            FProgram = std::move(program);
        } else {
            whole = false;
        }
    }
    // Loaded for German too, as Qt's own texts are written in English.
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
