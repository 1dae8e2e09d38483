#pragma once

#include "Colors.h"
#include "Settings.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class TScreenReaders;
class TUpDown;

// The font and colour dialog of the message views. It is drawn in the font and colours it
// edits, every field tells the screen reader its name and value, colours are chosen by name,
// and a preview line shows the choice at once. It never changes what it was given; the caller
// reads the result after OK.
class TBackFontDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int MinSize = 5;
    static constexpr int MaxSize = 35;

    TBackFontDlg(QWidget* AOwner, TScreenReaders* AScreenReaders, const TStoredFont& AAktFont,
                 quint32 AAktBackColor);
    TBackFontDlg(QWidget* AOwner, TScreenReaders* AScreenReaders, const TBackFontDlgTexts& ATexts,
                 const TStoredFont& AAktFont, quint32 AAktBackColor);

    // The chosen font: the given one with the chosen name, size, boldness and colour.
    void GetNewFont(TStoredFont& AFont) const;
    quint32 NewBackColor() const;

    // The yes-or-no question before closing with equal colours; by default a message box.
    std::function<bool(QWidget*, const QString&)> Ask;
    // The refusal of a paste into the size field; by default the system's beep.
    std::function<void()> Beep;

    const TBackFontDlgTexts& Texts() const { return FTexts; }
    const TColors& Colors() const { return FColors; }
    QTableWidget* LvFonts() const { return FLvFonts; }
    QLabel* LeSizeLabel() const { return FLeSizeLabel; }
    QLineEdit* LeSize() const { return FLeSize; }
    TUpDown* UpDown1() const { return FUpDown1; }
    QCheckBox* CbBold() const { return FCbBold; }
    QComboBox* CoBoColors() const { return FCoBoColors; }
    QComboBox* CoBoBackColors() const { return FCoBoBackColors; }
    QLineEdit* EditTest() const { return FEditTest; }
    QPushButton* Btn1OK() const { return FBtn1OK; }
    QPushButton* Btn2Cancel() const { return FBtn2Cancel; }
    QMenu* PuMenuVorschau() const { return FPuMenuVorschau; }
    QAction* PuVorschauAllesMarkieren() const { return FPuVorschauAllesMarkieren; }
    QAction* PuVorschauKopieren() const { return FPuVorschauKopieren; }

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void done(int AResult) override;

private:
    void FormCreate();
    void FillFonts();
    void FormShow();
    void SchalterEinrichten();
    void UpdateEditTest();
    void LeSizeChange();
    void LeSizeExit();
    void SpeakValue(QObject* AControl);
    void UpdateVorschauMenu();
    void RefusePaste();

    TStoredFont FAktFont;
    quint32 FAktBackColor;
    TBackFontDlgTexts FTexts;
    TColors FColors;
    TScreenReaders* FScreenReaders;
    const int FRand = 10;
    const int FLeer = 5;
    int FBtnWidth = 125;
    int FMaxLvFontsWidth = 0;
    QStringList FFontNames; // the installed fonts, one per line of the font list
    bool FShown = false;
    const QObject* FLastFocused = nullptr;
    QTimer FTimerScreenReader;

    QTableWidget* FLvFonts = nullptr;
    QLabel* FLeSizeLabel = nullptr;
    QLineEdit* FLeSize = nullptr;
    TUpDown* FUpDown1 = nullptr;
    QCheckBox* FCbBold = nullptr;
    QComboBox* FCoBoColors = nullptr;
    QComboBox* FCoBoBackColors = nullptr;
    QLineEdit* FEditTest = nullptr;
    QPushButton* FBtn1OK = nullptr;
    QPushButton* FBtn2Cancel = nullptr;
    QMenu* FPuMenuVorschau = nullptr;
    QAction* FPuVorschauAllesMarkieren = nullptr;
    QAction* FPuVorschauKopieren = nullptr;
};
