/*
 * Keeps the window's options and font dialogs, one of which, the options, is made ahead while
 * nothing else goes on. The timer leads to MakeSpareOptions; OpenOptions then takes the spare over
 * if it still fits, or makes a new dialog. Results come back through each dialog's finished
 * handler, which emits the closing signal, clears the guarded pointer and leaves the deletion to
 * the event loop. Those pointers decide whether a spare may be made, and tell RaiseOpen and
 * CloseAll which dialogs exist.
 */
#include "WindowDialogs.h"

#include "BackFontDlg.h"
#include "OptionenDlgC.h"

#include <QTimer>

// ASettings, AFont and ABackColor are kept as references: the objects behind them must outlive
// this one, and later changes to them are seen here.
TWindowDialogs::TWindowDialogs(QWidget* AOwner,
                               std::function<std::unique_ptr<TSpeech>()> AMakeSpeech,
                               TScreenReaders* AScreenReaders, const QString& ALoginName,
                               const TEinstellungen& ASettings, const TStoredFont& AFont,
                               const quint32& ABackColor, std::function<bool()> AClosing)
    : QObject(AOwner)
    , FOwner(AOwner)
    , FMakeSpeech(std::move(AMakeSpeech))
    , FScreenReaders(AScreenReaders)
    , FLoginName(ALoginName)
    , FSettings(ASettings)
    , FFont(AFont)
    , FBackColor(ABackColor)
    , FClosing(std::move(AClosing))
    , FTimerSpareOptionen(new QTimer(this))
{
    FTimerSpareOptionen->setObjectName(QStringLiteral("TimerSpareOptionen"));
    FTimerSpareOptionen->setSingleShot(true);
    // A few seconds after start-up and after each options dialog, when the user is least busy.
    FTimerSpareOptionen->setInterval(3000);
    connect(FTimerSpareOptionen, &QTimer::timeout, this, &TWindowDialogs::MakeSpareOptions);
}

// Defined here because the header only declares TOptionenDlg, while the unique_ptr needs the whole
// type to delete the spare.
TWindowDialogs::~TWindowDialogs() = default;

void TWindowDialogs::PlanSpareOptions()
{
    // Started while it already runs, the timer begins its three seconds anew, so several requests
    // still lead to one spare.
    FTimerSpareOptionen->start();
}

void TWindowDialogs::MakeSpareOptions()
{
    if (FClosing() || FSpareOptionenDlg || FOptionenDlg)
        return;
    // Copies of what the spare is made with. FFont and FBackColor follow the window, so
    // OpenOptions can compare them with these to see whether the spare is out of date.
    FSpareFont = FFont;
    FSpareBackColor = FBackColor;
    FSpareOptionenDlg = std::make_unique<TOptionenDlg>(nullptr, FMakeSpeech(), FScreenReaders,
                                                       FLoginName, FSpareFont, FSpareBackColor);
    // Filled now as well: filled again at Ctrl+O, only what changed meanwhile raises events.
    FSpareOptionenDlg->SetEinstellungen(FSettings);
}

void TWindowDialogs::OpenOptions(const QElapsedTimer& ATook)
{
    FTimerSpareOptionen->stop();
    TOptionenDlg* dialog = nullptr;
    // Only font and colour decide whether the spare fits: they are given at construction, while
    // the settings are filled in again below for either dialog.
    if (FSpareOptionenDlg && FSpareFont == FFont && FSpareBackColor == FBackColor) {
        dialog = FSpareOptionenDlg.release();
        // The flags are passed along because setParent without them would clear them and make the
        // dialog a plain child inside the window. From here on the owner holds the dialog.
        dialog->setParent(FOwner, dialog->windowFlags());
    } else {
        FSpareOptionenDlg.reset();
        dialog =
            new TOptionenDlg(FOwner, FMakeSpeech(), FScreenReaders, FLoginName, FFont, FBackColor);
    }
    FOptionenDlg = dialog;
    dialog->SetEinstellungen(FSettings);
    dialog->SetNameEditable(true);
    // With no callback set, automatic away counts as possible; the shortcuts below are the reverse
    // and need both of their callbacks.
    dialog->SetAutoAbwesendMoeglich(!FAutoAwayPossible || FAutoAwayPossible());
    dialog->SetTastenkuerzelAngeboten(FShortcutsOffered && FSetUpShortcuts && FShortcutsOffered());
    connect(dialog, &TOptionenDlg::TastenkuerzelRequested, this, [this] {
        if (FSetUpShortcuts)
            FSetUpShortcuts();
    });
    dialog->OldName = FSettings.Name;
    connect(dialog, &TOptionenDlg::LanguageChosen, this, [this](const QString& AChoice) {
        if (FApplyLanguage)
            FApplyLanguage(AChoice);
    });
    // Runs for OK and Cancel alike. An OK that arrives while the program is leaving counts as
    // Cancel, so its values are not reported as accepted.
    connect(dialog, &QDialog::finished, this, [this, dialog](int AResult) {
        const bool ok = AResult == QDialog::Accepted && !FClosing();
        // A language tried and not confirmed goes back to the one before.
        if (!ok && FApplyLanguage && dialog->GetEinstellungen().Sprache != FSettings.Sprache)
            FApplyLanguage(FSettings.Sprache);
        Q_EMIT OptionsClosed(ok, dialog->GetEinstellungen());
        // Gone at once for the next request, freed once control is back.
        FOptionenDlg = nullptr;
        // The dialog is still emitting finished at this point, so deleting it directly would pull
        // it away under its own call.
        dialog->deleteLater();
        if (!FClosing())
            FTimerSpareOptionen->start();
    });
    dialog->open();
    // Nanoseconds as milliseconds with their fraction: 2500000 becomes 2.5.
    Q_EMIT OptionsShown(dialog, static_cast<double>(ATook.nsecsElapsed()) / 1e6);
}

void TWindowDialogs::OpenFonts(std::function<bool(const QString&)> AAsk,
                               std::function<void()> ABeep)
{
    auto* dialog = new TBackFontDlg(FOwner, FScreenReaders, FFont, FBackColor);
    FBackFontDlg = dialog;
    dialog->Ask = [AAsk](QWidget*, const QString& AQuestion) {
        return AAsk(AQuestion);
    };
    dialog->Beep = ABeep;
    connect(dialog, &QDialog::finished, this, [this, dialog](int AResult) {
        TStoredFont font = FFont;
        dialog->GetNewFont(font);
        Q_EMIT FontsClosed(AResult == QDialog::Accepted && !FClosing(), font,
                           dialog->NewBackColor());
        FBackFontDlg = nullptr;
        dialog->deleteLater();
    });
    dialog->open();
    Q_EMIT FontsShown();
}

bool TWindowDialogs::RaiseOpen()
{
    // One dialog at a time: asked again, the open one comes to the front.
    const QList<QDialog*> open = OpenDialogs();
    if (open.isEmpty())
        return false;
    open.first()->raise();
    open.first()->activateWindow();
    return true;
}

QList<QDialog*> TWindowDialogs::OpenDialogs() const
{
    QList<QDialog*> open;
    if (FOptionenDlg)
        open << FOptionenDlg.data();
    if (FBackFontDlg)
        open << FBackFontDlg.data();
    return open;
}

void TWindowDialogs::CloseAll()
{
    FTimerSpareOptionen->stop();
    for (QDialog* dialog : OpenDialogs()) {
        // Cut off before reject, so that the finished handlers do not run: no closing signal, no
        // deleteLater and no new start of the timer.
        dialog->disconnect(this);
        dialog->reject();
    }
    // The handlers that otherwise clear these pointers were disconnected above.
    FOptionenDlg = nullptr;
    FBackFontDlg = nullptr;
    FSpareOptionenDlg.reset();
}
