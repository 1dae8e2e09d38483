#pragma once

#include "Einstellungen.h"
#include "Settings.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TSpeech;
class TScreenReaders;
class TUiTexts;
class TUpDown;

// The options dialog: edits a copy of the user's preferences and returns it on OK. Choosing a
// voice speaks that voice's name in that voice, so the voices can be heard while walking
// through the list.
class TOptionenDlg : public QDialog {
    Q_OBJECT
public:
    // ASpeech: the dialog's own facade for the voice test. AScreenReaders: where focus
    // announcements go (may be none). ALoginName: the name the reset gives when the name field is
    // editable.
    TOptionenDlg(QWidget* AOwner, std::unique_ptr<TSpeech> ASpeech, TScreenReaders* AScreenReaders,
                 const QString& ALoginName, const TStoredFont& AAktFont, quint32 AAktBackColor);
    ~TOptionenDlg() override;

    void SetEinstellungen(const TEinstellungen& AEinstellungen);
    TEinstellungen GetEinstellungen() const;

    QString OldName;
    // Whether the name may be edited; when not, the reset keeps OldName.
    void SetNameEditable(bool AValue);
    // Whether the session tells its idle time: where it does not, automatic away stays off
    // whatever the setting says, and the check box's description and tip say why.
    void SetAutoAbwesendMoeglich(bool AValue);
    // Whether the desktop's own shortcuts may be set up from here (a Wayland desktop without
    // global keys for programs): the button for it is shown.
    void SetTastenkuerzelAngeboten(bool AValue);

    TSpeech& Speech() { return *FSpeech; }
    const QStringList& StimmenSl() const { return FStimmenSl; }

    // The controls, by the names the handlers use.
    QLineEdit* Le1Name() const { return FLe1Name; }
    QLabel* Le1NameLabel() const { return FLe1NameLabel; }
    QCheckBox* Cb1Autostart() const { return FCb1Autostart; }
    QCheckBox* Cb1FensterWiederherstellen() const { return FCb1FensterWiederherstellen; }
    QCheckBox* Cb1FensterNachSendenMinimieren() const { return FCb1FensterNachSendenMinimieren; }
    QCheckBox* Cb1MinimiertStarten() const { return FCb1MinimiertStarten; }
    QCheckBox* Cb1BeendenSichern() const { return FCb1BeendenSichern; }
    QCheckBox* Cb1SoundsWiedergeben() const { return FCb1SoundsWiedergeben; }
    QTableWidget* Lv1Sounds() const { return FLv1Sounds; }
    QCheckBox* Cb1AutoAbwesend() const { return FCb1AutoAbwesend; }
    QLineEdit* Ed1AbwesendMin() const { return FEd1AbwesendMin; }
    TUpDown* Ud1AbwesendMin() const { return FUd1AbwesendMin; }
    QCheckBox* Cb1StatusLesen() const { return FCb1StatusLesen; }
    QCheckBox* Cb1NachrichtLesen() const { return FCb1NachrichtLesen; }
    QTableWidget* Lv1Stimmen() const { return FLv1Stimmen; }
    QComboBox* Cb1Sprache() const { return FCb1Sprache; }
    QPushButton* Btn1Reset() const { return FBtn1Reset; }
    QPushButton* Btn1Tastenkuerzel() const { return FBtn1Tastenkuerzel; }
    QPushButton* Btn1OK() const { return FBtn1OK; }
    QPushButton* Btn1Abbrechen() const { return FBtn1Abbrechen; }

    void Btn1ResetClick();

Q_SIGNALS:
    // The user chose a language in the list ("de", "en"; empty: the desktop's).
    void LanguageChosen(const QString& AChoice);
    // The user asked for the program's keys among the desktop's own shortcuts.
    void TastenkuerzelRequested();

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void done(int AResult) override;

private:
    void CreateControls();
    // A one-column list whose header and accessible name follow the language.
    QTableWidget* ReportList(const char* ACaption, const char* AName);
    void StimmenEinlesen();
    void SelectStimme(const QString& AStimme);
    void FormShow();
    void SchalterEinrichten();
    void FocusFirstSound();
    // Focuses the name field with all of it selected.
    void FocusNameAllSelected();
    void UpdateOk();
    void UpdateSounds();
    void UpdateAbwesend();
    void StimmeTesten();
    void Timer1SpeakTimer();
    void Announce(QObject* AControl);

    std::unique_ptr<TSpeech> FSpeech;
    TScreenReaders* FScreenReaders;
    QString FLoginName;
    TStoredFont FAktFont;
    quint32 FAktBackColor;
    qint32 FVoiceRate = 1;
    qint32 FVoiceVolume = 80;
    QStringList FStimmenSl;
    QString FStimme; // the voice the dialog was given
    bool FInStimmenS = false;
    QString FLastSoundSaid;          // what was last said of a switched sound line
    bool FSelectNameOnFocus = false; // the name field selects all when it next gets the focus
    static constexpr int SelectNameDelayMs = 400;
    const QObject* FLastFocused = nullptr;
    bool FShown = false;
    bool FAutoAbwesendMoeglichS = true;
    QTimer FTimer1Speak;

    QLabel* FLe1NameLabel = nullptr;
    QLineEdit* FLe1Name = nullptr;
    QCheckBox* FCb1Autostart = nullptr;
    QCheckBox* FCb1FensterWiederherstellen = nullptr;
    QCheckBox* FCb1FensterNachSendenMinimieren = nullptr;
    QCheckBox* FCb1MinimiertStarten = nullptr;
    QCheckBox* FCb1BeendenSichern = nullptr;
    QCheckBox* FCb1SoundsWiedergeben = nullptr;
    QTableWidget* FLv1Sounds = nullptr;
    QCheckBox* FCb1AutoAbwesend = nullptr;
    QLineEdit* FEd1AbwesendMin = nullptr;
    TUpDown* FUd1AbwesendMin = nullptr;
    QCheckBox* FCb1StatusLesen = nullptr;
    QCheckBox* FCb1NachrichtLesen = nullptr;
    QTableWidget* FLv1Stimmen = nullptr;
    QLabel* FCb1SpracheLabel = nullptr;
    QComboBox* FCb1Sprache = nullptr;
    QString FSprache;
    TUiTexts* FTexts = nullptr;
    QPushButton* FBtn1Reset = nullptr;
    QPushButton* FBtn1Tastenkuerzel = nullptr;
    QPushButton* FBtn1OK = nullptr;
    QPushButton* FBtn1Abbrechen = nullptr;
};
