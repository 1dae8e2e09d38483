/*
 * Measures text and control sizes in a font and computes from such measures where the main
 * window's controls go. ComputeMainLayout touches no widget; it works from the outside in. The
 * status bar and the button row fix the lower edge, three captioned lists share the left column,
 * and the fields and two more buttons take the space to its right. Later rectangles are derived
 * from earlier ones, so the order of the statements matters.
 */
#include "MainLayout.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "TextUtils.h"

namespace Metrics {

int TextHeight(const QFont& AFont)
{
    const int height = QFontMetrics(AFont).height();
    return height > 0 ? height : 12;
}

int TextWidth(const QFont& AFont, const QString& AText)
{
    return QFontMetrics(AFont).horizontalAdvance(AText + QLatin1Char(' '));
}

int CaptionWidth(const QFont& AFont, const QString& ACaption)
{
    // The "&" marks the Alt letter and is not drawn, so it must not count.
    return QFontMetrics(AFont).horizontalAdvance(StripAmpersands(ACaption));
}

int ControlHeight(const QFont& AFont, TKind AKind)
{
    const int margin = AKind == TKind::Edit        ? 8
                       : AKind == TKind::Button    ? 12
                       : AKind == TKind::StatusBar ? 6
                       : AKind == TKind::CheckBox  ? 8
                                                   : 0;
    // With a text height of 16 an edit field becomes 24 high, a button 28.
    return TextHeight(AFont) + margin;
}

int Round(double AValue)
{
    // 2.5 becomes 2 and 3.5 becomes 4.
    return static_cast<int>(std::nearbyint(AValue)); // the default rounding: halves to even
}

} // namespace Metrics

namespace {
// Rectangles by left, top, width and height; "bottom" and "right" below are the first pixel after.
int Bottom(const QRect& R)
{
    return R.y() + R.height();
}
int Right(const QRect& R)
{
    return R.x() + R.width();
}
} // namespace

TMainLayout ComputeMainLayout(const TMainLayoutInput& AIn)
{
    using Metrics::Round;
    TMainLayout L;
    const int cw = AIn.ClientWidth;
    const int w = AIn.ButtonWidth;
    const int h = AIn.ButtonHeight;
    L.StatusBar = QRect(0, AIn.ClientHeight - AIn.StatusBarHeight, cw, AIn.StatusBarHeight);

    L.Lbl1Liste = QRect(10, 10, Round((cw - 30) * 40 / 100.0), AIn.ListCaptionHeight);
    const int listTop = Bottom(L.Lbl1Liste) + 5;
    L.Lb1Liste = QRect(
        L.Lbl1Liste.x(), listTop, L.Lbl1Liste.width(),
        Round((L.StatusBar.y() - listTop - h - 40 - 2 * (AIn.ListCaptionHeight + 5)) * 34 / 100.0));

    const int buttonTop = L.StatusBar.y() - h - 10;
    // Four buttons leave five equal gaps: 800 wide with buttons of 150 gives 40, and left edges at
    // 40, 230, 420 and 610.
    const int g = (cw - 4 * w) / 5;
    L.Btn1Status = QRect(g, buttonTop, w, h);
    L.Btn1Optionen = QRect(w + 2 * g, buttonTop, w, h);
    L.Btn1Minimieren = QRect(w + L.Btn1Optionen.x() + g, buttonTop, w, h);
    L.Btn1Beenden = QRect(w + L.Btn1Minimieren.x() + g, buttonTop, w, h);

    L.Lbl1Eingang =
        QRect(L.Lbl1Liste.x(), Bottom(L.Lb1Liste) + 10, L.Lbl1Liste.width(), AIn.ListCaptionHeight);
    const int inboxTop = Bottom(L.Lbl1Eingang) + 5;
    // The 25 are 10 above the history caption, 5 below it and 10 above the buttons. Half of the
    // rest goes here; the history list takes what remains, one pixel more when the rest is odd.
    L.Lb1Eingang = QRect(L.Lbl1Eingang.x(), inboxTop, L.Lbl1Eingang.width(),
                         (L.Btn1Minimieren.y() - inboxTop - 25 - AIn.ListCaptionHeight) / 2);
    L.Lbl1Verlauf = QRect(L.Lbl1Liste.x(), Bottom(L.Lb1Eingang) + 10, L.Lbl1Liste.width(),
                          AIn.ListCaptionHeight);
    const int historyTop = Bottom(L.Lbl1Verlauf) + 5;
    L.Lb1Verlauf = QRect(L.Lbl1Verlauf.x(), historyTop, L.Lbl1Verlauf.width(),
                         L.Btn1Minimieren.y() - historyTop - 10);

    // Three equal gaps around two buttons, between the lists and the right margin.
    const int hh = (cw - Right(L.Lb1Verlauf) - 20 - 2 * w) / 3;
    L.Btn1Gelesen = QRect(Right(L.Lb1Verlauf) + 10 + hh, Bottom(L.Lb1Verlauf) - h, w, h);
    L.Btn1Senden = QRect(Right(L.Btn1Gelesen) + hh, L.Btn1Gelesen.y(), w, h);

    // The widest label decides where the fields begin; each label then ends 5 before them.
    const int c = std::max({AIn.NameLabelWidth, AIn.TextLabelWidth, AIn.LogLabelWidth});
    const int fieldLeft = Right(L.Lb1Liste) + 10 + c + 5;
    const int fieldWidth = cw - fieldLeft - 10;
    L.Le1Name = QRect(fieldLeft, 10, fieldWidth, AIn.EditHeight);
    L.NameLabel =
        QRect(fieldLeft - 5 - AIn.NameLabelWidth, 10 + (AIn.EditHeight - AIn.NameLabelHeight) / 2,
              AIn.NameLabelWidth, AIn.NameLabelHeight);
    L.Lbl1Text = QRect(fieldLeft - 5 - AIn.TextLabelWidth, Bottom(L.Le1Name) + 10,
                       AIn.TextLabelWidth, AIn.TextLabelHeight);
    L.Memo1Text = QRect(fieldLeft, L.Lbl1Text.y(), fieldWidth, 3 * AIn.EditHeight);
    L.Lbl1Log = QRect(fieldLeft - 5 - AIn.LogLabelWidth, Bottom(L.Memo1Text) + 10,
                      AIn.LogLabelWidth, AIn.LogLabelHeight);
    L.Re1Log = QRect(fieldLeft, L.Lbl1Log.y(), fieldWidth, L.Btn1Senden.y() - L.Lbl1Log.y() - 10);

    const int W = L.StatusBar.width();
    L.Panels[0] = Round(W * 11 / 100.0);
    L.Panels[1] = Round(W * 15 / 100.0);
    L.Panels[2] = Round(W * 13 / 100.0);
    // The last panel takes the remainder, so rounding leaves no gap: 801 gives 88, 120, 104 and
    // 489.
    L.Panels[3] = W - L.Panels[0] - L.Panels[1] - L.Panels[2];
    return L;
}
