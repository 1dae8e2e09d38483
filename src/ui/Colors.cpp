#include "Colors.h"

namespace {
constexpr std::array<quint32, ColorCount> ColorValues = {
    0x000000, 0xFFFFFF, 0x00FFFF, 0xFF0000, 0x800000, 0xF0CAA6, 0x808000, 0x008000, 0xC0DCC0,
    0x00FF00, 0x008080, 0x808080, 0x0000FF, 0x800080, 0xFF00FF, 0xC0C0C0, 0x000080};
} // namespace

const std::array<QString, ColorCount>& TColors::DefaultNames()
{
    static const std::array<QString, ColorCount> names = {
        QStringLiteral("Schwarz"),  QStringLiteral("Weiß"),       QStringLiteral("Gelb"),
        QStringLiteral("Blau"),     QStringLiteral("Marineblau"), QStringLiteral("Himmelblau"),
        QStringLiteral("Blaugrün"), QStringLiteral("Grün"),       QStringLiteral("Minzgrün"),
        QStringLiteral("Gelbgrün"), QStringLiteral("Olivgrün"),   QStringLiteral("Grau"),
        QStringLiteral("Rot"),      QStringLiteral("Violett"),    QStringLiteral("Lila"),
        QStringLiteral("Silber"),   QStringLiteral("Braun")};
    return names;
}

TColors::TColors()
    : TColors(DefaultNames(), DefaultBackgroundSuffix)
{
}

TColors::TColors(const std::array<QString, ColorCount>& AColorNames,
                 const QString& ABackgroundSuffix)
    : FBackgroundSuffix(ABackgroundSuffix)
{
    FList.reserve(ColorCount);
    for (int i = 0; i < ColorCount; ++i)
        FList.push_back(TColorName{i, ColorValues[static_cast<size_t>(i)],
                                   AColorNames[static_cast<size_t>(i)]});
}

void TColors::FillStringList(QStringList& ASl, bool AIsBackground) const
{
    ASl.clear();
    for (const TColorName& c : FList)
        ASl << (AIsBackground ? c.Name + FBackgroundSuffix : c.Name);
}

bool TColors::FindColor(quint32 AColor, TColorName& AColorName) const
{
    for (const TColorName& c : FList)
        if (c.Color == AColor) {
            AColorName = c;
            return true;
        }
    return false;
}

bool TColors::FindName(const QString& AName, TColorName& AColorName) const
{
    if (AName.trimmed().isEmpty())
        return false;
    for (const TColorName& c : FList)
        if (c.Name.compare(AName, Qt::CaseInsensitive) == 0) {
            AColorName = c;
            return true;
        }
    return false;
}

const TColorName& TColors::Get(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return FList.front();
    return FList[static_cast<size_t>(AIndex)];
}

TBackFontDlgTexts TBackFontDlgTexts::Defaults()
{
    TBackFontDlgTexts t;
    t.WindowCaption = QStringLiteral("Schrifteinstellungen");
    t.FontColumnCaption = QStringLiteral("Schriftart");
    t.FontSizeCaption = QStringLiteral("Schrift&größe (%d-%d):");
    t.BoldCaption = QStringLiteral("&Fett");
    t.PreviewText = QStringLiteral("Das ist eine Vorschau, wie der Text aussehen wird.");
    t.OkCaption = QStringLiteral("O&K");
    t.CancelCaption = QStringLiteral("&Abbrechen");
    t.InsertCaption = QStringLiteral("Einfügen");
    t.CopyCaption = QStringLiteral("&Kopieren");
    t.SelectAllCaption = QStringLiteral("Alles &markieren");
    t.BackgroundSuffix = TColors::DefaultBackgroundSuffix;
    t.EqualColorsQuestion = QStringLiteral(
        "Schriftfarbe und Hintergrundfarbe sind identisch!\r\nSoll trotzdem fortgesetzt werden?");
    t.SpokenFontName = QStringLiteral("Schriftart: %s");
    t.SpokenFontColor = QStringLiteral("Schriftfarbe: %s");
    t.SpokenFontSize = QStringLiteral("Schriftgröße (%d bis %d): %s");
    t.SpokenBackColor = QStringLiteral("Hintergrundfarbe: %s");
    t.ColorNames = TColors::DefaultNames();
    return t;
}

TBackFontDlgTexts TBackFontDlgTexts::WithDefaults() const
{
    const TBackFontDlgTexts d = Defaults();
    TBackFontDlgTexts t = *this;
    auto fill = [](QString& AText, const QString& ADefault) {
        if (AText.isEmpty())
            AText = ADefault;
    };
    fill(t.WindowCaption, d.WindowCaption);
    fill(t.FontColumnCaption, d.FontColumnCaption);
    fill(t.FontSizeCaption, d.FontSizeCaption);
    fill(t.BoldCaption, d.BoldCaption);
    fill(t.PreviewText, d.PreviewText);
    fill(t.OkCaption, d.OkCaption);
    fill(t.CancelCaption, d.CancelCaption);
    fill(t.InsertCaption, d.InsertCaption);
    fill(t.CopyCaption, d.CopyCaption);
    fill(t.SelectAllCaption, d.SelectAllCaption);
    fill(t.BackgroundSuffix, d.BackgroundSuffix);
    fill(t.EqualColorsQuestion, d.EqualColorsQuestion);
    fill(t.SpokenFontName, d.SpokenFontName);
    fill(t.SpokenFontColor, d.SpokenFontColor);
    fill(t.SpokenFontSize, d.SpokenFontSize);
    fill(t.SpokenBackColor, d.SpokenBackColor);
    for (size_t i = 0; i < t.ColorNames.size(); ++i)
        fill(t.ColorNames[i], d.ColorNames[i]);
    return t;
}

QString FormatTexts(const QString& AFormat, const QStringList& AArgs)
{
    // Only the placeholders the texts use; anything a caller's text holds beyond them stays as
    // written, and a placeholder without an argument becomes empty.
    QString result;
    int next = 0;
    for (int i = 0; i < AFormat.size(); ++i) {
        const QChar c = AFormat.at(i);
        if (c == QLatin1Char('%') && i + 1 < AFormat.size()) {
            const QChar kind = AFormat.at(i + 1);
            if (kind == QLatin1Char('d') || kind == QLatin1Char('s')) {
                if (next < AArgs.size())
                    result += AArgs.at(next);
                ++next;
                ++i;
                continue;
            }
            if (kind == QLatin1Char('%')) {
                result += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}
