#pragma once

#include "Einstellungen.h"
#include "ScreenReaders.h"
#include "Settings.h"
#include "Speech.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QDialog;
class QTimer;
class QWidget;
class TBackFontDlg;
class TOptionenDlg;

// The window's two dialogs, one at a time, each modal to the window without a nested event
// loop (the network keeps being served while one is open; its result comes when it closes):
// the options, made ahead while the user is idle, and the font and colours. The next options
// dialog is made a few seconds after start-up and after each one closes: a dialog's controls
// raise some forty accessibility events as they are made, and a screen reader works through
// them all before it reads the dialog's title.
class TWindowDialogs : public QObject {
    Q_OBJECT
public:
    // AOwner: the window. ASettings, AFont and ABackColor are the window's current values, read
    // whenever a dialog is made; AClosing tells that the program is leaving.
    TWindowDialogs(QWidget* AOwner, std::function<std::unique_ptr<TSpeech>()> AMakeSpeech,
                   TScreenReaders* AScreenReaders, const QString& ALoginName,
                   const TEinstellungen& ASettings, const TStoredFont& AFont,
                   const quint32& ABackColor, std::function<bool()> AClosing);
    ~TWindowDialogs() override;

    // Where the language chosen in the options dialog is applied, at once; Cancel applies the
    // one of the settings again.
    void SetApplyLanguage(std::function<void(const QString&)> AApply)
    {
        FApplyLanguage = std::move(AApply);
    }
    // Whether automatic away can work in this session, asked when the options open.
    void SetAutoAwayPossible(std::function<bool()> APossible)
    {
        FAutoAwayPossible = std::move(APossible);
    }
    // Whether the options offer the desktop's own shortcuts (asked when they open), and what
    // sets them up.
    void SetDesktopShortcuts(std::function<bool()> AOffered, std::function<void()> ASetUp)
    {
        FShortcutsOffered = std::move(AOffered);
        FSetUpShortcuts = std::move(ASetUp);
    }
    // Opens the options dialog; ATook runs since the user asked for it.
    void OpenOptions(const QElapsedTimer& ATook);
    // Makes the next options dialog now (hidden, without an owner) unless one exists.
    void MakeSpareOptions();
    // Starts the wait before the next options dialog is made.
    void PlanSpareOptions();
    // Opens the font and colour dialog with the window's question and beep.
    void OpenFonts(std::function<bool(const QString&)> AAsk, std::function<void()> ABeep);
    // The dialog that is open, if any, comes to the front.
    bool RaiseOpen();
    // Every open dialog goes without applying anything. One may be waiting in a question of
    // its own (this then runs inside that question): it is closed, not destroyed, and goes with
    // the window once every call on it has returned.
    void CloseAll();

Q_SIGNALS:
    void OptionsShown(TOptionenDlg* ADialog, double AMs);
    // The options dialog closed; AOkS: with OK, ASettings its values.
    void OptionsClosed(bool AOkS, const TEinstellungen& ASettings);
    void FontsShown();
    void FontsClosed(bool AOkS, const TStoredFont& AFont, quint32 ABackColor);

private:
    QList<QDialog*> OpenDialogs() const;

    QWidget* FOwner;
    std::function<std::unique_ptr<TSpeech>()> FMakeSpeech;
    TScreenReaders* FScreenReaders;
    QString FLoginName;
    const TEinstellungen& FSettings;
    const TStoredFont& FFont;
    const quint32& FBackColor;
    std::function<bool()> FClosing;
    std::function<void(const QString&)> FApplyLanguage;
    std::function<bool()> FAutoAwayPossible;
    std::function<bool()> FShortcutsOffered;
    std::function<void()> FSetUpShortcuts;
    QPointer<TOptionenDlg> FOptionenDlg;
    std::unique_ptr<TOptionenDlg> FSpareOptionenDlg;
    TStoredFont FSpareFont;
    quint32 FSpareBackColor = 0;
    QTimer* FTimerSpareOptionen;
    QPointer<TBackFontDlg> FBackFontDlg;
};
