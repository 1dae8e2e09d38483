#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <array>

// The measuring rules shared by the windows: text height of a font (12 when it cannot be
// measured), text width of a string followed by one blank, control height by kind.
namespace Metrics {
enum class TKind { Edit, Button, StatusBar, CheckBox, Other };
int TextHeight(const QFont& AFont);
int TextWidth(const QFont& AFont, const QString& AText); // with the blank
int CaptionWidth(const QFont& AFont,
                 const QString& ACaption); // a label's width: caption without "&"
int ControlHeight(const QFont& AFont, TKind AKind);
// Rounded to the nearest integer, halves to the even neighbour.
int Round(double AValue);
} // namespace Metrics

// What the main window's layout depends on.
struct TMainLayoutInput {
    int ClientWidth = 0;
    int ClientHeight = 0;
    int StatusBarHeight = 0;
    int ButtonWidth = 0;
    int ButtonHeight = 0;
    int ListCaptionHeight = 0; // the three centred list captions
    int EditHeight = 0;        // the recipient field
    int NameLabelWidth = 0;
    int NameLabelHeight = 0;
    int TextLabelWidth = 0;
    int TextLabelHeight = 0;
    int LogLabelWidth = 0;
    int LogLabelHeight = 0;
};

// Where every control of the main window goes.
struct TMainLayout {
    QRect StatusBar, Lbl1Liste, Lb1Liste, Btn1Status, Btn1Optionen, Btn1Minimieren, Btn1Beenden,
        Lbl1Eingang, Lb1Eingang, Lbl1Verlauf, Lb1Verlauf, Btn1Gelesen, Btn1Senden, Le1Name,
        NameLabel, Lbl1Text, Memo1Text, Lbl1Log, Re1Log;
    std::array<int, 4> Panels{};
};

// The layout computed from the font's measures and the client area.
TMainLayout ComputeMainLayout(const TMainLayoutInput& AIn);
