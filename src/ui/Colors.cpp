/*
 * Holds the colours the user picks by name and the wording of the dialog that offers them. A fixed
 * array of values and an equally ordered list of names are joined into one table when a TColors is
 * built; lookups by value, name or position then read that table. The dialog's texts start from
 * Defaults, and WithDefaults fills whatever a caller left empty. Translation happens at the moment
 * of the call, so an object built earlier keeps its old language until it is built again.
 * FormatTexts puts numbers and names into the finished texts.
 */
#include "Colors.h"

#include <QCoreApplication>

namespace {
// The order must match DefaultNames, since value and name meet by position: entry 12 is 0x0000FF,
// red in the low byte, and name 12 is "Rot". Moving one without the other gives a colour a wrong
// name.
constexpr std::array<quint32, ColorCount> ColorValues = {
    0x000000, 0xFFFFFF, 0x00FFFF, 0xFF0000, 0x800000, 0xF0CAA6, 0x808000, 0x008000, 0xC0DCC0,
    0x00FF00, 0x008080, 0x808080, 0x0000FF, 0x800080, 0xFF00FF, 0xC0C0C0, 0x000080};
} // namespace

std::array<QString, ColorCount> TColors::DefaultNames()
{
    // QT_TRANSLATE_NOOP only marks the words for the translation tools. The static array therefore
    // keeps the German source, and the loop below translates it anew on each call.
    static const std::array<const char*, ColorCount> names = {
        QT_TRANSLATE_NOOP("TColors", "Schwarz"),    QT_TRANSLATE_NOOP("TColors", "Weiß"),
        QT_TRANSLATE_NOOP("TColors", "Gelb"),       QT_TRANSLATE_NOOP("TColors", "Blau"),
        QT_TRANSLATE_NOOP("TColors", "Marineblau"), QT_TRANSLATE_NOOP("TColors", "Himmelblau"),
        QT_TRANSLATE_NOOP("TColors", "Blaugrün"),   QT_TRANSLATE_NOOP("TColors", "Grün"),
        QT_TRANSLATE_NOOP("TColors", "Minzgrün"),   QT_TRANSLATE_NOOP("TColors", "Gelbgrün"),
        QT_TRANSLATE_NOOP("TColors", "Olivgrün"),   QT_TRANSLATE_NOOP("TColors", "Grau"),
        QT_TRANSLATE_NOOP("TColors", "Rot"),        QT_TRANSLATE_NOOP("TColors", "Violett"),
        QT_TRANSLATE_NOOP("TColors", "Lila"),       QT_TRANSLATE_NOOP("TColors", "Silber"),
        QT_TRANSLATE_NOOP("TColors", "Braun")};
    std::array<QString, ColorCount> translated;
    for (size_t i = 0; i < names.size(); ++i)
        translated[i] = QCoreApplication::translate("TColors", names[i]);
    return translated;
}

QString TColors::DefaultBackgroundSuffix()
{
    return QCoreApplication::translate("TColors", " (Hintergrund)");
}

TColors::TColors()
    : TColors(DefaultNames(), DefaultBackgroundSuffix())
{
}

TColors::TColors(const std::array<QString, ColorCount>& AColorNames,
                 const QString& ABackgroundSuffix)
    : FBackgroundSuffix(ABackgroundSuffix)
{
    // Index is set to the position in the list, so an entry found by value or name can be used as
    // a line number in a list filled by FillStringList.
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
    // The whole 32-bit value is compared, so a colour with anything in its top byte is not found.
    // On false AColorName keeps what it held.
    for (const TColorName& c : FList)
        if (c.Color == AColor) {
            AColorName = c;
            return true;
        }
    return false;
}

bool TColors::FindName(const QString& AName, TColorName& AColorName) const
{
    // A caller's table may hold an empty name, which an empty search would otherwise match.
    // Trimming serves this test alone: " Rot" with its blank is compared as it stands and does not
    // match "Rot".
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
    // The fallback needs a filled table, which both constructors guarantee.
    if (AIndex < 0 || AIndex >= Count())
        return FList.front();
    return FList[static_cast<size_t>(AIndex)];
}

TBackFontDlgTexts TBackFontDlgTexts::Defaults()
{
    TBackFontDlgTexts t;
    t.WindowCaption = QCoreApplication::translate("TBackFontDlg", "Schrifteinstellungen");
    t.FontColumnCaption = QCoreApplication::translate("TBackFontDlg", "Schriftart");
    t.FontSizeCaption = QCoreApplication::translate("TBackFontDlg", "Schrift&größe (%d-%d):");
    t.BoldCaption = QCoreApplication::translate("TBackFontDlg", "&Fett");
    t.PreviewText = QCoreApplication::translate(
        "TBackFontDlg", "Das ist eine Vorschau, wie der Text aussehen wird.");
    t.OkCaption = QCoreApplication::translate("TBackFontDlg", "O&K");
    t.CancelCaption = QCoreApplication::translate("TBackFontDlg", "&Abbrechen");
    t.InsertCaption = QCoreApplication::translate("TBackFontDlg", "Einfügen");
    t.CopyCaption = QCoreApplication::translate("TBackFontDlg", "&Kopieren");
    t.SelectAllCaption = QCoreApplication::translate("TBackFontDlg", "Alles &markieren");
    t.BackgroundSuffix = TColors::DefaultBackgroundSuffix();
    t.EqualColorsQuestion = QCoreApplication::translate(
        "TBackFontDlg",
        "Schriftfarbe und Hintergrundfarbe sind identisch!\r\nSoll trotzdem fortgesetzt werden?");
    t.SpokenFontName = QCoreApplication::translate("TBackFontDlg", "Schriftart: %s");
    t.SpokenFontColor = QCoreApplication::translate("TBackFontDlg", "Schriftfarbe: %s");
    t.SpokenFontSize = QCoreApplication::translate("TBackFontDlg", "Schriftgröße (%d bis %d): %s");
    t.SpokenBackColor = QCoreApplication::translate("TBackFontDlg", "Hintergrundfarbe: %s");
    t.ColorNames = TColors::DefaultNames();
    return t;
}

TBackFontDlgTexts TBackFontDlgTexts::WithDefaults() const
{
    const TBackFontDlgTexts d = Defaults();
    TBackFontDlgTexts t = *this;
    // Only a truly empty text is replaced; one made of blanks counts as the caller's choice.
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
    // Filled by position, so an empty name 12 gets default name 12 and still fits colour value 12.
    for (size_t i = 0; i < t.ColorNames.size(); ++i)
        fill(t.ColorNames[i], d.ColorNames[i]);
    return t;
}

QString FormatTexts(const QString& AFormat, const QStringList& AArgs)
{
    // Only the placeholders the texts use; anything a caller's text holds beyond them stays as
    // written, and a placeholder without an argument becomes empty.
    QString result;
    // Counts the placeholders met so far: "(%d bis %d): %s" with 5, 35 and 12 gives "(5 bis 35):
    // 12". An inserted argument is not scanned again, so a "%s" inside it stays as it is.
    int next = 0;
    for (int i = 0; i < AFormat.size(); ++i) {
        const QChar c = AFormat.at(i);
        // A "%" at the very end has no kind after it and is copied like any other character.
        if (c == QLatin1Char('%') && i + 1 < AFormat.size()) {
            const QChar kind = AFormat.at(i + 1);
            if (kind == QLatin1Char('d') || kind == QLatin1Char('s')) {
                if (next < AArgs.size())
                    result += AArgs.at(next);
                // Counted even when the arguments have run out, and the kind letter is skipped
                // with the next line.
                ++next;
                ++i;
                continue;
            }
            // "%%" yields one "%" and uses up no argument.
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
