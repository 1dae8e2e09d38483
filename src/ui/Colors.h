#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// One named colour of the colour lists; Color in the stored layout 0x00BBGGRR.
struct TColorName {
    int Index = 0;
    quint32 Color = 0;
    QString Name;
};

constexpr int ColorCount = 17;

// The fixed table of the 17 colours the user chooses from by name.
class TColors {
public:
    // The colours' names and the background list's suffix in the language of the moment.
    static std::array<QString, ColorCount> DefaultNames();
    static QString DefaultBackgroundSuffix();

    TColors();
    TColors(const std::array<QString, ColorCount>& AColorNames, const QString& ABackgroundSuffix);

    int Count() const { return static_cast<int>(FList.size()); }
    // Every name in order, followed by the suffix for the background list.
    void FillStringList(QStringList& ASl, bool AIsBackground) const;
    // The first entry with exactly that colour value.
    bool FindColor(quint32 AColor, TColorName& AColorName) const;
    // The first entry of that name without regard to case; false for an empty or blank name.
    bool FindName(const QString& AName, TColorName& AColorName) const;
    // Entry AIndex, or entry 0 when AIndex is outside the table.
    const TColorName& Get(int AIndex) const;
    const TColorName& operator[](int AIndex) const { return Get(AIndex); }
    QString BackgroundSuffix() const { return FBackgroundSuffix; }

private:
    QString FBackgroundSuffix;
    std::vector<TColorName> FList;
};

// Every text of the font and colour dialog.
struct TBackFontDlgTexts {
    QString WindowCaption;
    QString FontColumnCaption;
    QString FontSizeCaption; // two %d: smallest and largest size
    QString BoldCaption;
    QString PreviewText;
    QString OkCaption;
    QString CancelCaption;
    QString InsertCaption;
    QString CopyCaption;
    QString SelectAllCaption;
    QString BackgroundSuffix;
    QString EqualColorsQuestion;
    QString SpokenFontName;  // %s
    QString SpokenFontColor; // %s
    QString SpokenFontSize;  // %d, %d, %s
    QString SpokenBackColor; // %s
    std::array<QString, ColorCount> ColorNames;

    static TBackFontDlgTexts Defaults();
    // A copy in which every empty text, each colour name too, is replaced by its default.
    TBackFontDlgTexts WithDefaults() const;
};

// Delphi-style formatting of the dialog's texts: "%d" and "%s" are replaced in order.
QString FormatTexts(const QString& AFormat, const QStringList& AArgs);
