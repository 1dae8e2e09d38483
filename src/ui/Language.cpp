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

TQtTexts::TQtTexts() = default;

TQtTexts::~TQtTexts()
{
    if (FQt)
        QCoreApplication::removeTranslator(FQt.get());
}

bool TQtTexts::Apply(const QString& ALanguage)
{
    if (FQt) {
        QCoreApplication::removeTranslator(FQt.get());
        FQt.reset();
    }
    auto qt = std::make_unique<QTranslator>();
    if (!qt->load(QStringLiteral("qtbase_") + ALanguage,
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(qt.get());
    FQt = std::move(qt);
    return true;
}
