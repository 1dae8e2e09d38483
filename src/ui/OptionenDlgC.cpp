/*
 * Runs the options dialog: it shows a set of settings in controls, lets the user try the voices
 * and hands the edited set back. The caller passes the settings to SetEinstellungen and reads them
 * with GetEinstellungen; in between the controls hold most of the state, while language, voice
 * rate and volume are kept in members. The layout waits for the first showing, because it depends
 * on the font and the owner's size. An event filter follows the focus: it has field names spoken,
 * selects the name when asked and switches the voice samples on and off. A sample passes from
 * StimmeTesten through a short timer to the speech object.
 */
#include "OptionenDlgC.h"
#include "UiTexts.h"

#include <QTimer>

#include "MainLayout.h"
#include "ScreenReaders.h"
#include "Speech.h"
#include "TextUtils.h"
#include "UpDown.h"
#include "ViewLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

namespace {

// The languages offered, with their names in their own language; the first is the desktop's.
struct TLanguageLine {
    // Becomes the item data of the language list, by which SetEinstellungen finds the line of a
    // stored language.
    const char* Code;
    const char* Name;
};
// Only the first name is marked for translation; a language's own name reads the same in every
// interface language.
const std::array<TLanguageLine, 3> LanguageLines = {
    {{"", QT_TRANSLATE_NOOP("TOptionenDlg", "System")}, {"de", "Deutsch"}, {"en", "English"}}};

} // namespace

// Takes ownership of the speech object, which must not be null, since the callback is set on it
// here. The screen readers are merely pointed to and must outlive the dialog; they may be null.
TOptionenDlg::TOptionenDlg(QWidget* AOwner, std::unique_ptr<TSpeech> ASpeech,
                           TScreenReaders* AScreenReaders, const QString& ALoginName,
                           const TStoredFont& AAktFont, quint32 AAktBackColor)
    : QDialog(AOwner)
    , FSpeech(std::move(ASpeech))
    , FScreenReaders(AScreenReaders)
    , FLoginName(ALoginName)
    , FAktFont(AAktFont)
    , FAktBackColor(AAktBackColor)
{
    setObjectName(QStringLiteral("OptionenDlg"));
    FTexts = new TUiTexts("TOptionenDlg", this);
    FTexts->Bind(this, QT_TRANSLATE_NOOP("TOptionenDlg", "Optionen einstellen"),
                 [this](const QString& AText) { setWindowTitle(AText); });
    setModal(true);
    CreateControls();
    FTimer1Speak.setSingleShot(true);
    // Every new choice restarts the wait, so running through the voices with the arrow keys speaks
    // only the line where the user stops, not each one passed.
    FTimer1Speak.setInterval(100);
    connect(&FTimer1Speak, &QTimer::timeout, this, &TOptionenDlg::Timer1SpeakTimer);
    // Voices that become known only now (a speech service that answers late) join the list;
    // the chosen line stays chosen.
    FSpeech->OnVoicesChanged = [this] {
        const int row = SelectedRow(FLv1Stimmen);
        // Without a selected line the stored voice is tried instead. A voice that was unknown when
        // the settings were set is thus selected once it turns up.
        const QString chosen = row >= 0 && row < FStimmenSl.size() ? FStimmenSl.at(row) : FStimme;
        const bool testing = FInStimmenS;
        // Selecting a line raises the selection signal, which would play a sample though the user
        // chose nothing. StimmeTesten returns at once while this is false; the old value is put
        // back afterwards.
        FInStimmenS = false;
        StimmenEinlesen();
        SelectStimme(chosen);
        FInStimmenS = testing;
    };
}

TOptionenDlg::~TOptionenDlg()
{
    // The callback captures this dialog, so it is taken off before the speech object is told to
    // stop; nothing may call into a half-destroyed dialog.
    FTimer1Speak.stop();
    if (FSpeech) {
        FSpeech->OnVoicesChanged = nullptr;
        FSpeech->Stop();
    }
}

QTableWidget* TOptionenDlg::ReportList(const char* ACaption, const char* AName)
{
    QTableWidget* list = MakeReportList(this, FTexts->Tr(ACaption), AName, Qt::AlignCenter);
    // The header shows the caption as written, while the spoken name drops the "&" of the Alt
    // letter. Binding both here keeps them alike when the language changes.
    FTexts->Bind(list, ACaption, [list](const QString& AText) {
        list->horizontalHeaderItem(0)->setText(AText);
        list->setAccessibleName(StripAmpersands(AText));
    });
    return list;
}

void TOptionenDlg::CreateControls()
{
    FLe1NameLabel = new QLabel(this);
    FTexts->Text(FLe1NameLabel, QT_TRANSLATE_NOOP("TOptionenDlg", "&Name:"));
    FLe1NameLabel->setObjectName(QStringLiteral("Le1NameLabel"));
    FLe1Name = new QLineEdit(this);
    FLe1Name->setObjectName(QStringLiteral("Le1Name"));
    // Also cuts a longer name that is set from the settings.
    FLe1Name->setMaxLength(30);
    FTexts->AccessibleName(FLe1Name, QT_TRANSLATE_NOOP("TOptionenDlg", "Name"));
    // Read-only until SetNameEditable says otherwise. Btn1ResetClick takes this state to decide
    // which name a reset leaves.
    FLe1Name->setReadOnly(true);
    // Lets the label's Alt letter lead to the field.
    FLe1NameLabel->setBuddy(FLe1Name);

    auto check = [this](const char* ACaption, const char* AName) {
        auto* box = new QCheckBox(this);
        FTexts->Text(box, ACaption);
        box->setObjectName(QString::fromLatin1(AName));
        return box;
    };
    FCb1Autostart =
        check(QT_TRANSLATE_NOOP("TOptionenDlg", "Ausführen beim &Desktop-Start"), "Cb1Autostart");
    FCb1FensterWiederherstellen = check(
        QT_TRANSLATE_NOOP("TOptionenDlg", "&Fenster wiederherstellen beim Nachrichteneingang"),
        "Cb1FensterWiederherstellen");
    FCb1FensterNachSendenMinimieren =
        check(QT_TRANSLATE_NOOP("TOptionenDlg", "Fenster nac&h dem Senden minimieren"),
              "Cb1FensterNachSendenMinimieren");
    FCb1MinimiertStarten =
        check(QT_TRANSLATE_NOOP("TOptionenDlg", "&Minimiert starten"), "Cb1MinimiertStarten");
    FCb1BeendenSichern = check(
        QT_TRANSLATE_NOOP("TOptionenDlg", "Sicherheitsabfrage beim &Beenden"), "Cb1BeendenSichern");
    FCb1SoundsWiedergeben =
        check(QT_TRANSLATE_NOOP("TOptionenDlg", "&Sounds wiedergeben"), "Cb1SoundsWiedergeben");

    FLv1Sounds = ReportList(QT_TRANSLATE_NOOP("TOptionenDlg", "Sounds"), "Lv1Sounds");
    FLv1Sounds->setRowCount(SoundCount);
    for (int i = 0; i < SoundCount; ++i) {
        auto* item = new QTableWidgetItem();
        // The binding keeps a pointer to the item, so the items of this list must stay in place.
        // The rows are created once here, and SetEinstellungen changes only their check marks; the
        // voices list, which is refilled, binds no items.
        FTexts->Bind(FLv1Sounds, SoundDisplaySource(static_cast<TSound>(i)),
                     [item](const QString& AText) { item->setText(AText); });
        // Set without the editable flag, so the line can be ticked but not renamed.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        FLv1Sounds->setItem(i, 0, item);
    }

    FCb1AutoAbwesend =
        check(QT_TRANSLATE_NOOP("TOptionenDlg", "Au&tomatisch abwesend in (Minuten):"),
              "Cb1AutoAbwesend");
    FEd1AbwesendMin = new QLineEdit(this);
    FEd1AbwesendMin->setObjectName(QStringLiteral("Ed1AbwesendMin"));
    // Two digits fit the largest value of 99 that the arrows allow.
    FEd1AbwesendMin->setMaxLength(2);
    FEd1AbwesendMin->setAlignment(Qt::AlignCenter);
    // Digits only, but an empty field is accepted while typing. The range is kept by the arrows'
    // position, not by this pattern.
    FEd1AbwesendMin->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    FTexts->AccessibleName(FEd1AbwesendMin, QT_TRANSLATE_NOOP("TOptionenDlg", "Minuten"));
    FUd1AbwesendMin = new TUpDown(FEd1AbwesendMin, 1, 99, this);
    FUd1AbwesendMin->setObjectName(QStringLiteral("Ud1AbwesendMin"));
    FUd1AbwesendMin->SetPosition(10);

    FCb1StatusLesen =
        check(QT_TRANSLATE_NOOP("TOptionenDlg", "Stat&usmeldung vorlesen"), "Cb1StatusLesen");
    FCb1NachrichtLesen = check(QT_TRANSLATE_NOOP("TOptionenDlg", "Nachrichten&eingang vorlesen"),
                               "Cb1NachrichtLesen");
    FLv1Stimmen = ReportList(QT_TRANSLATE_NOOP("TOptionenDlg", "Stimmen"), "Lv1Stimmen");

    // The label names both languages and keeps its Alt letter in each, so that it is found in the
    // one a user does not read.
    FCb1SpracheLabel = new QLabel(this);
    FTexts->Text(FCb1SpracheLabel, QT_TRANSLATE_NOOP("TOptionenDlg", "S&prache / Language:"));
    FCb1SpracheLabel->setObjectName(QStringLiteral("Cb1SpracheLabel"));
    FCb1Sprache = new QComboBox(this);
    FCb1Sprache->setObjectName(QStringLiteral("Cb1Sprache"));
    FTexts->AccessibleName(FCb1Sprache, QT_TRANSLATE_NOOP("TOptionenDlg", "Sprache / Language"));
    for (const TLanguageLine& line : LanguageLines)
        FCb1Sprache->addItem(QString(), QString::fromLatin1(line.Code));
    FTexts->Bind(FCb1Sprache, LanguageLines[0].Name, [this](const QString& AText) {
        FCb1Sprache->setItemText(0, AText);
        for (size_t i = 1; i < LanguageLines.size(); ++i)
            FCb1Sprache->setItemText(static_cast<int>(i), QString::fromUtf8(LanguageLines[i].Name));
    });
    FCb1SpracheLabel->setBuddy(FCb1Sprache);
    // The language changes at once, so that the choice is seen and heard in it; Cancel takes
    // it back.
    connect(FCb1Sprache, &QComboBox::activated, this, [this] {
        // This signal comes only from a choice by the user. Setting the line in SetEinstellungen
        // therefore does not report a language as newly chosen.
        FSprache = FCb1Sprache->currentData().toString();
        Q_EMIT LanguageChosen(FSprache);
    });
    // New captions have new widths, so the controls are placed again. Before the first showing
    // this is not needed, because FormShow does it.
    connect(FTexts, &TUiTexts::Retranslated, this, [this] {
        if (isVisible())
            SchalterEinrichten();
    });

    auto button = [this](const char* ACaption, const char* AName) {
        auto* b = new QPushButton(this);
        FTexts->Text(b, ACaption);
        b->setObjectName(QString::fromLatin1(AName));
        // Otherwise the focused button would become the default one, and Enter would press it
        // instead of OK.
        b->setAutoDefault(false);
        return b;
    };
    FBtn1Reset = button(QT_TRANSLATE_NOOP("TOptionenDlg", "Standa&rd"), "Btn1Reset");
    FBtn1Tastenkuerzel =
        button(QT_TRANSLATE_NOOP("TOptionenDlg", "Tastenkür&zel der Arbeitsfläche einrichten..."),
               "Btn1Tastenkuerzel");
    // Hidden until SetTastenkuerzelAngeboten offers it.
    FBtn1Tastenkuerzel->setVisible(false);
    FBtn1OK = button(QT_TRANSLATE_NOOP("TOptionenDlg", "O&K"), "Btn1OK");
    FBtn1OK->setDefault(true);
    FBtn1Abbrechen = button(QT_TRANSLATE_NOOP("TOptionenDlg", "&Abbrechen"), "Btn1Abbrechen");

    // The arrows beside the minutes and the labels are not in this chain. A new control belongs
    // here at the place where Tab should reach it.
    const QList<QWidget*> order = {FLe1Name,
                                   FCb1Autostart,
                                   FCb1FensterWiederherstellen,
                                   FCb1FensterNachSendenMinimieren,
                                   FCb1MinimiertStarten,
                                   FCb1BeendenSichern,
                                   FCb1SoundsWiedergeben,
                                   FLv1Sounds,
                                   FCb1AutoAbwesend,
                                   FEd1AbwesendMin,
                                   FCb1StatusLesen,
                                   FCb1NachrichtLesen,
                                   FLv1Stimmen,
                                   FCb1Sprache,
                                   FBtn1Tastenkuerzel,
                                   FBtn1Reset,
                                   FBtn1OK,
                                   FBtn1Abbrechen};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));

    connect(FLe1Name, &QLineEdit::textChanged, this, &TOptionenDlg::UpdateOk);
    connect(FCb1SoundsWiedergeben, &QCheckBox::toggled, this, &TOptionenDlg::UpdateSounds);
    connect(FCb1AutoAbwesend, &QCheckBox::toggled, this, &TOptionenDlg::UpdateAbwesend);
    connect(FLv1Stimmen, &QTableWidget::itemSelectionChanged, this, &TOptionenDlg::StimmeTesten);
    // A click on the line already selected changes no selection, so this second connection replays
    // its sample. If both signals come from one click, the second just restarts the wait.
    connect(FLv1Stimmen, &QTableWidget::cellClicked, this, &TOptionenDlg::StimmeTesten);
    // A sound line switched by the user: the screen reader says what it became (it reads a
    // line's state as the line is reached, but not when it changes).
    connect(FLv1Sounds, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* AItem) {
        // The focus test keeps changes made by the program quiet, such as the check marks set by
        // SetEinstellungen while the focus is elsewhere.
        if (FScreenReaders == nullptr || !FLv1Sounds->hasFocus() || AItem == nullptr ||
            !(AItem->flags() & Qt::ItemIsUserCheckable))
            return;
        const QString said = AItem->data(Qt::AccessibleTextRole).toString();
        // The signal comes for any change of an item's data, not just its check mark, so a text
        // equal to the last one is not spoken again.
        if (!said.isEmpty() && said != FLastSoundSaid)
            FScreenReaders->Output(said, true);
        FLastSoundSaid = said;
    });
    connect(FBtn1Reset, &QPushButton::clicked, this, &TOptionenDlg::Btn1ResetClick);
    connect(FBtn1Tastenkuerzel, &QPushButton::clicked, this, &TOptionenDlg::TastenkuerzelRequested);
    connect(FBtn1OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtn1Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // The focus of these controls has an effect in eventFilter; the label is watched only for
    // mouse clicks.
    for (QObject* watched : {static_cast<QObject*>(FLe1NameLabel), static_cast<QObject*>(FLe1Name),
                             static_cast<QObject*>(FLv1Sounds), static_cast<QObject*>(FLv1Stimmen),
                             static_cast<QObject*>(FEd1AbwesendMin)})
        watched->installEventFilter(this);
}

void TOptionenDlg::SetNameEditable(bool AValue)
{
    FLe1Name->setReadOnly(!AValue);
}

void TOptionenDlg::SetTastenkuerzelAngeboten(bool AValue)
{
    FBtn1Tastenkuerzel->setVisible(AValue);
}

void TOptionenDlg::SetAutoAbwesendMoeglich(bool AValue)
{
    FAutoAbwesendMoeglichS = AValue;
    UpdateAbwesend();
}

void TOptionenDlg::StimmenEinlesen()
{
    FStimmenSl = FSpeech->Tokens();
    // Clearing and refilling would otherwise raise selection signals and start samples for lines
    // nobody chose.
    const QSignalBlocker block(FLv1Stimmen);
    FLv1Stimmen->clearSelection();
    FLv1Stimmen->setRowCount(static_cast<int>(FStimmenSl.size()));
    for (int i = 0; i < FStimmenSl.size(); ++i) {
        auto* item = new QTableWidgetItem(FStimmenSl.at(i));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        FLv1Stimmen->setItem(i, 0, item);
    }
}

void TOptionenDlg::SelectStimme(const QString& AStimme)
{
    // The first match without regard to case wins, and the loop ends there. With no match nothing
    // stays selected, not even the current line.
    int found = -1;
    for (int i = 0; i < FStimmenSl.size() && found < 0; ++i)
        if (FStimmenSl.at(i).compare(AStimme, Qt::CaseInsensitive) == 0)
            found = i;
    if (found >= 0) {
        FLv1Stimmen->setCurrentCell(found, 0, QItemSelectionModel::ClearAndSelect);
        FLv1Stimmen->scrollToItem(FLv1Stimmen->item(found, 0));
    } else {
        FLv1Stimmen->clearSelection();
        FLv1Stimmen->setCurrentIndex(QModelIndex());
    }
}

void TOptionenDlg::SetEinstellungen(const TEinstellungen& AEinstellungen)
{
    // The voices come first, since SelectStimme searches the list read here.
    StimmenEinlesen();
    FLe1Name->setText(AEinstellungen.Name);
    FCb1Autostart->setChecked(AEinstellungen.AutostartS);
    FCb1FensterWiederherstellen->setChecked(AEinstellungen.FensterWiederherstellenS);
    FCb1FensterNachSendenMinimieren->setChecked(AEinstellungen.FensterNachSendenMinimierenS);
    FCb1MinimiertStarten->setChecked(AEinstellungen.MinimiertStartenS);
    FCb1BeendenSichern->setChecked(AEinstellungen.BeendenSichernS);
    FCb1SoundsWiedergeben->setChecked(AEinstellungen.SoundsWiedergebenS);
    FCb1StatusLesen->setChecked(AEinstellungen.StatusLesenS);
    FCb1NachrichtLesen->setChecked(AEinstellungen.NachrichtLesenS);
    for (int i = 0; i < SoundCount; ++i)
        FLv1Sounds->item(i, 0)->setCheckState(
            AEinstellungen.SoundsArr[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    // Remembered even if the list lacks it, for voices that are reported later.
    FStimme = AEinstellungen.Stimme;
    SelectStimme(AEinstellungen.Stimme);
    // Rate and volume have no control in this dialog. They are held here only so that
    // GetEinstellungen returns them unchanged.
    FVoiceRate = AEinstellungen.VoiceRate;
    FVoiceVolume = AEinstellungen.VoiceVolume;
    FCb1AutoAbwesend->setChecked(AEinstellungen.AutoAbwesendS);
    FUd1AbwesendMin->SetPosition(AEinstellungen.AbwesendMin);
    FSprache = AEinstellungen.Sprache;
    const int line = FCb1Sprache->findData(FSprache);
    FCb1Sprache->setCurrentIndex(line >= 0 ? line : 0);
}

TEinstellungen TOptionenDlg::GetEinstellungen() const
{
    TEinstellungen e;
    // Trimmed as in UpdateOk, so the name that allowed OK is the name returned.
    e.Name = TrimBlanksAndControls(FLe1Name->text());
    e.AutostartS = FCb1Autostart->isChecked();
    e.FensterWiederherstellenS = FCb1FensterWiederherstellen->isChecked();
    e.FensterNachSendenMinimierenS = FCb1FensterNachSendenMinimieren->isChecked();
    e.MinimiertStartenS = FCb1MinimiertStarten->isChecked();
    e.BeendenSichernS = FCb1BeendenSichern->isChecked();
    e.SoundsWiedergebenS = FCb1SoundsWiedergeben->isChecked();
    e.StatusLesenS = FCb1StatusLesen->isChecked();
    e.NachrichtLesenS = FCb1NachrichtLesen->isChecked();
    for (int i = 0; i < SoundCount; ++i)
        e.SoundsArr[static_cast<size_t>(i)] = FLv1Sounds->item(i, 0)->checkState() == Qt::Checked;
    const int row = SelectedRow(FLv1Stimmen);
    // The row is checked against the list, and no selected line yields an empty voice.
    e.Stimme = row >= 0 && row < FStimmenSl.size() ? FStimmenSl.at(row) : QString();
    e.VoiceRate = FVoiceRate;
    e.VoiceVolume = FVoiceVolume;
    e.AutoAbwesendS = FCb1AutoAbwesend->isChecked();
    // The arrows' position: the last whole number from 1 to 99 that the field showed.
    e.AbwesendMin = FUd1AbwesendMin->Position();
    e.Sprache = FSprache;
    return e;
}

void TOptionenDlg::Btn1ResetClick()
{
    // A read-only name is not the user's to change here, so a reset must not put the login name in
    // its place.
    const bool keepName = FLe1Name->isReadOnly();
    TEinstellungen e;
    e.Sprache = FSprache;
    ResetEinstellungen(e, keepName, FLoginName);
    // The settings start out fresh, so the name ResetEinstellungen keeps is an empty one; OldName
    // fills it.
    if (keepName)
        e.Name = OldName;
    // Only the dialog changes: the reset values count once the caller reads them back.
    SetEinstellungen(e);
    FocusFirstSound();
    FocusNameAllSelected();
}

void TOptionenDlg::FocusNameAllSelected()
{
    // Selected once it has the focus: a selection in a field without the focus is read by a
    // screen reader before the dialog itself is named.
    if (FLe1Name->hasFocus())
        FLe1Name->selectAll();
    else
        FSelectNameOnFocus = true;
    // Comes after the flag, because the focus event that uses the flag can arrive during this very
    // call.
    FLe1Name->setFocus();
}

void TOptionenDlg::FocusFirstSound()
{
    // Marks the first line without moving the focus, so that Tab into the list starts at the top.
    FLv1Sounds->setCurrentCell(0, 0, QItemSelectionModel::ClearAndSelect);
    FLv1Sounds->scrollToItem(FLv1Sounds->item(0, 0));
}

void TOptionenDlg::UpdateOk()
{
    // A "|" typed or pasted becomes "/" at once, with the caret where it was.
    if (FLe1Name->text().contains(QLatin1Char('|'))) {
        const int position = FLe1Name->cursorPosition();
        // Setting the text would raise textChanged and enter this method again.
        const QSignalBlocker blocker(FLe1Name);
        FLe1Name->setText(DisplayName(FLe1Name->text()));
        FLe1Name->setCursorPosition(position);
    }
    // A name of blanks counts as empty. The button's state is also what done checks before it
    // accepts.
    FBtn1OK->setEnabled(!TrimBlanksAndControls(FLe1Name->text()).isEmpty());
}

void TOptionenDlg::UpdateSounds()
{
    // The check marks stay while the list is disabled and are returned by GetEinstellungen as they
    // are.
    FLv1Sounds->setEnabled(FCb1SoundsWiedergeben->isChecked());
}

void TOptionenDlg::UpdateAbwesend()
{
    // The check box stays reachable, so that its description is heard; the setting is kept for
    // a session that tells its idle time.
    const QString why =
        FAutoAbwesendMoeglichS
            ? QString()
            : tr("In dieser Sitzung aus: Die Arbeitsfläche sagt nicht, wann zuletzt eine Eingabe "
                 "kam.");
    FCb1AutoAbwesend->setAccessibleDescription(why);
    FCb1AutoAbwesend->setToolTip(why);
    // The minutes need both: a session that tells its idle time and a ticked box. The arrows
    // follow the field, so the two cannot differ.
    FEd1AbwesendMin->setEnabled(FAutoAbwesendMoeglichS && FCb1AutoAbwesend->isChecked());
    FUd1AbwesendMin->setEnabled(FEd1AbwesendMin->isEnabled());
}

void TOptionenDlg::StimmeTesten()
{
    // True only while the voices list has the focus. Filling the list or loading settings with the
    // focus elsewhere thus makes no sound.
    if (!FInStimmenS)
        return;
    // The previous sample must end before the voice is changed, or two would overlap.
    FSpeech->Stop();
    FSpeech->ScreenReaders().Silence();
    const int row = SelectedRow(FLv1Stimmen);
    // The voice is switched only if another one is set, so replaying a line does not look it up
    // again.
    if (row >= 0 && row < FStimmenSl.size() && FSpeech->TokenDescription() != FStimmenSl.at(row))
        FSpeech->SetTokenNrIndex(FSpeech->FindDescriptionInTokensNrIndex(FStimmenSl.at(row)));
    // A fixed, clear setting for the preview, whatever the user's own rate and volume.
    FSpeech->SetVolume(80);
    FSpeech->SetRate(1);
    // Starting a running timer begins its interval anew; this is what drops the lines passed on
    // the way.
    FTimer1Speak.start();
}

void TOptionenDlg::Timer1SpeakTimer()
{
    FTimer1Speak.stop();
    // Entry 0 stands for the screen reader itself, not a voice of its own.
    if (FSpeech->TokenNrIndex().Nr == 0) {
        // The screen-reader entry: a screen reader that follows the focus has just read the
        // line in its own voice, which is the sample; saying it again would only repeat it.
        if (FLv1Stimmen->hasFocus() && FSpeech->ScreenReaders().ReadsFocusItself())
            return;
        FSpeech->ScreenReaders().Silence();
    }
    // An empty description gives nothing to speak, and the sample is left out.
    const QString description = FSpeech->TokenDescription();
    if (!description.isEmpty())
        FSpeech->Speak(description, true);
}

// Speaks the name of the field that got the focus. The watched label is not in the list and yields
// no text, and a screen reader that reads the focus itself is left to do so, since the name would
// be heard twice.
void TOptionenDlg::Announce(QObject* AControl)
{
    QString text;
    if (AControl == FLe1Name || AControl == FLv1Sounds || AControl == FLv1Stimmen ||
        AControl == FEd1AbwesendMin)
        text = static_cast<QWidget*>(AControl)->accessibleName();
    if (!text.isEmpty() && FScreenReaders != nullptr && !FScreenReaders->ReadsFocusItself())
        FScreenReaders->Output(text, false);
}

bool TOptionenDlg::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    switch (AEvent->type()) {
    case QEvent::FocusIn:
        // A dialog being shown hands its first field a focus of its own making, before the
        // window is active; a single-line field selects its text on it, and a screen reader
        // reads that selection before the dialog's title. The real focus follows.
        if (AWatched == FLe1Name && !isActiveWindow() &&
            static_cast<QFocusEvent*>(AEvent)->reason() == Qt::TabFocusReason)
            return true;
        if (!IsReturningFocus(AEvent, AWatched, FLastFocused))
            Announce(AWatched);
        if (AWatched == FLe1Name && FSelectNameOnFocus) {
            // A moment later: a screen reader reads every selection in a text field as it finds
            // it, also one made before it has named the dialog and the field. Nothing is
            // selected if the user has begun to type meanwhile.
            FSelectNameOnFocus = false;
            // The text is kept to notice typing: the delayed step selects only if the field still
            // has the focus, holds this same text and has its caret at the end. Otherwise the next
            // key would overwrite what was just typed. With the field as context, the call is
            // dropped if the field is destroyed first.
            const QString name = FLe1Name->text();
            QTimer::singleShot(SelectNameDelayMs, FLe1Name, [this, name] {
                if (FLe1Name->hasFocus() && FLe1Name->text() == name &&
                    FLe1Name->cursorPosition() == name.size())
                    FLe1Name->selectAll();
            });
        }
        if (AWatched == FLv1Stimmen) {
            // Set before the call, which returns at once without it. Entering the list thus plays
            // the line already selected, also when the focus merely comes back.
            FInStimmenS = true;
            StimmeTesten();
        }
        break;
    case QEvent::FocusOut:
        if (AWatched == FLv1Stimmen) {
            // Leaving the list ends the trial: a sample still waiting is cancelled and one being
            // spoken is cut off.
            FInStimmenS = false;
            FTimer1Speak.stop();
            FSpeech->Stop();
        } else if (AWatched == FEd1AbwesendMin) {
            // The field shows again what OK will store.
            FUd1AbwesendMin->SetPosition(FUd1AbwesendMin->Position());
        }
        break;
    case QEvent::MouseButtonPress:
        if (AWatched == FLe1NameLabel &&
            static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
            // A label's buddy answers to the Alt letter alone, so the click has to be passed on
            // here. The event ends with it.
            FLe1Name->setFocus(Qt::MouseFocusReason);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TOptionenDlg::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // Only the first showing lays out the dialog and places the focus; a later one leaves both as
    // they are.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TOptionenDlg::FormShow()
{
    const QFont font = StoredFontToQFont(FAktFont);
    const QColor text = WindowsColor(FAktFont.Color, palette().color(QPalette::WindowText));
    const QColor back = WindowsColor(FAktBackColor, palette().color(QPalette::Base));
    for (QWidget* w :
         {static_cast<QWidget*>(FLe1NameLabel), static_cast<QWidget*>(FLe1Name),
          static_cast<QWidget*>(FCb1Autostart), static_cast<QWidget*>(FCb1FensterWiederherstellen),
          static_cast<QWidget*>(FCb1FensterNachSendenMinimieren),
          static_cast<QWidget*>(FCb1MinimiertStarten), static_cast<QWidget*>(FCb1BeendenSichern),
          static_cast<QWidget*>(FCb1SoundsWiedergeben), static_cast<QWidget*>(FLv1Sounds),
          static_cast<QWidget*>(FCb1AutoAbwesend), static_cast<QWidget*>(FEd1AbwesendMin),
          static_cast<QWidget*>(FCb1StatusLesen), static_cast<QWidget*>(FCb1NachrichtLesen),
          static_cast<QWidget*>(FLv1Stimmen), static_cast<QWidget*>(FCb1SpracheLabel),
          static_cast<QWidget*>(FCb1Sprache)})
        ApplyViewLook(w, font, text, back);
    // The buttons take over the font but not the colours of the message views.
    for (QPushButton* b : {FBtn1Reset, FBtn1OK, FBtn1Abbrechen, FBtn1Tastenkuerzel})
        b->setFont(font);
    // Must come before centring, which needs the final size.
    SchalterEinrichten();
    CenterOverOwner(this, parentWidget());
    FocusFirstSound();
    // The name is not selected when the dialog opens: a screen reader reads a selection in a
    // text field as soon as it finds it, and would say the name before the dialog's title. The
    // caret stands at its end; Tab into the field selects it as usual.
    FLe1Name->setFocus();
    // The three updates are called by hand because their signals come only on a change. A box that
    // already had the stored state when the settings were set has raised none.
    UpdateOk();
    UpdateSounds();
    UpdateAbwesend();
}

// Places every control from the font's measures and the owner's height. The left column gets its
// width first, then the button row fixes the window's width, and the lists take what is left to
// the right. The second group of check boxes is spread beside the voices list, so it comes after
// that list. It may run again at any time, as it does after a change of language.
void TOptionenDlg::SchalterEinrichten()
{
    using Metrics::TKind;
    const QFont font = StoredFontToQFont(FAktFont);
    const int buttonHeight = Metrics::ControlHeight(font, TKind::Button);
    const int checkHeight = Metrics::ControlHeight(font, TKind::CheckBox);
    const int editHeight = Metrics::ControlHeight(font, TKind::Edit);
    auto captionWidth = [&font](const QAbstractButton* AControl) {
        // The added "MM" leaves room for the box or the button's frame, and it grows with the
        // font.
        return Metrics::TextWidth(font, StripAmpersands(AControl->text()) + QStringLiteral("MM"));
    };

    // Buttons: all as wide as the longest caption.
    QString longest;
    // Compared by number of letters without the "&": "Standard" has 8, "OK" 2 and "Abbrechen" 9,
    // so the last is measured. The shortcuts button is left out, since its long caption would
    // widen them all.
    for (QPushButton* b : {FBtn1Reset, FBtn1OK, FBtn1Abbrechen})
        if (StripAmpersands(b->text()).size() > StripAmpersands(longest).size())
            longest = b->text();
    const int w = Metrics::TextWidth(font, StripAmpersands(longest) + QStringLiteral("MM"));

    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    // An owner 800 high gives 776; without an owner 600 is assumed, which gives 582.
    const int clientHeight =
        Metrics::Round((owner != nullptr ? owner->height() : 600) * 97 / 100.0);

    // The left column: as wide as the widest check box, with room for the minutes beside the
    // automatic-away box.
    const QList<QCheckBox*> column = {
        FCb1Autostart,        FCb1FensterWiederherstellen, FCb1FensterNachSendenMinimieren,
        FCb1MinimiertStarten, FCb1BeendenSichern,          FCb1SoundsWiedergeben,
        FCb1StatusLesen,      FCb1NachrichtLesen};
    int p = 0;
    for (QCheckBox* box : column)
        p = qMax(p, captionWidth(box));
    // The away row holds more than its caption: 5 of space, the field of two check box heights and
    // the arrows. It may be what makes the column widest.
    p = qMax(p, captionWidth(FCb1AutoAbwesend) + 2 * checkHeight + TUpDown::ArrowWidth(editHeight) +
                    5);

    // The gap beside each button is 82 percent of its width: with 100 it is 82, so the first
    // button starts at 82 and the second at 264. The third one and a last gap end the window.
    const int g = Metrics::Round(w * 82 / 100.0);
    const int buttonTop = clientHeight - buttonHeight - 10;
    FBtn1Reset->setGeometry(g, buttonTop, w, buttonHeight);
    FBtn1OK->setGeometry(2 * g + w, buttonTop, w, buttonHeight);
    FBtn1Abbrechen->setGeometry(Right(FBtn1OK) + g, buttonTop, w, buttonHeight);
    const int clientWidth = Right(FBtn1Abbrechen) + g;

    const int labelWidth = Metrics::CaptionWidth(font, FLe1NameLabel->text());
    const int nameLeft = labelWidth + 5 + 10;
    // Ends where the check boxes below end, at 10 + p, and shrinks to nothing rather than below
    // zero.
    FLe1Name->setGeometry(nameLeft, 10, qMax(0, 10 + p - nameLeft), editHeight);
    const int labelHeight = Metrics::TextHeight(font);
    FLe1NameLabel->setGeometry(nameLeft - 5 - labelWidth,
                               FLe1Name->y() + (editHeight - labelHeight) / 2, labelWidth,
                               labelHeight);
    int top = Bottom(FLe1Name) + 20;
    for (QCheckBox* box :
         {FCb1Autostart, FCb1FensterWiederherstellen, FCb1FensterNachSendenMinimieren,
          FCb1MinimiertStarten, FCb1BeendenSichern, FCb1SoundsWiedergeben}) {
        box->setGeometry(10, top, p, checkHeight);
        top = Bottom(box) + 20;
    }

    const int listLeft = 10 + p + 20;
    const int listWidth = qMax(0, clientWidth - listLeft - 10);
    // Its lower edge is level with the last check box of the upper group.
    FLv1Sounds->setGeometry(listLeft, 10, listWidth, qMax(0, Bottom(FCb1SoundsWiedergeben) - 10));
    const int voicesTop = Bottom(FLv1Sounds) + 20;
    // The language under the voices, above the buttons.
    const int languageTop = buttonTop - 20 - editHeight;
    // Fills the height between the sounds and the language row, with 20 left free above that row.
    FLv1Stimmen->setGeometry(listLeft, voicesTop, listWidth, qMax(0, languageTop - voicesTop - 20));
    const int languageLabelWidth = Metrics::CaptionWidth(font, FCb1SpracheLabel->text());
    FCb1SpracheLabel->setGeometry(listLeft, languageTop + (editHeight - labelHeight) / 2,
                                  languageLabelWidth, labelHeight);
    FCb1Sprache->setGeometry(Right(FCb1SpracheLabel) + 5, languageTop,
                             qMax(0, listLeft + listWidth - Right(FCb1SpracheLabel) - 5),
                             editHeight);

    // Three check boxes share the height of the voices list with four equal gaps: 210 high with
    // boxes of 30 gives 30 each.
    const int d = (FLv1Stimmen->height() - 3 * checkHeight) / 4;
    FCb1AutoAbwesend->setGeometry(10, FLv1Stimmen->y() + d, captionWidth(FCb1AutoAbwesend),
                                  checkHeight);
    FEd1AbwesendMin->setGeometry(Right(FCb1AutoAbwesend) + 5, FCb1AutoAbwesend->y(),
                                 2 * checkHeight, editHeight);
    FUd1AbwesendMin->setGeometry(Right(FEd1AbwesendMin), FEd1AbwesendMin->y(),
                                 TUpDown::ArrowWidth(editHeight), editHeight);
    FCb1StatusLesen->setGeometry(10, Bottom(FCb1AutoAbwesend) + d, captionWidth(FCb1StatusLesen),
                                 checkHeight);
    // Placed from the list's lower edge, so a remainder of the division falls into the gap above
    // it.
    FCb1NachrichtLesen->setGeometry(10, Bottom(FLv1Stimmen) - d - checkHeight,
                                    captionWidth(FCb1NachrichtLesen), checkHeight);
    // The desktop's shortcuts, where offered: left of the language, as wide as its caption.
    FBtn1Tastenkuerzel->setGeometry(10, languageTop - (buttonHeight - editHeight) / 2,
                                    qMin(captionWidth(FBtn1Tastenkuerzel), qMax(0, listLeft - 30)),
                                    buttonHeight);
    // A fixed size, so the user cannot pull the window away from this layout; running the method
    // again sets a new one.
    setFixedSize(clientWidth, clientHeight);
}

// OK, Cancel and the Escape key all end here, which is why the name is checked in this place.
// Returning without the base call keeps the dialog open.
void TOptionenDlg::done(int AResult)
{
    // An empty name cannot be confirmed, however OK was reached.
    if (AResult == QDialog::Accepted && !FBtn1OK->isEnabled())
        return;
    FTimer1Speak.stop();
    // Cleared so that a signal arriving while the dialog closes starts no new sample.
    FInStimmenS = false;
    FSpeech->Stop();
    QDialog::done(AResult);
}
