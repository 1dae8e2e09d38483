#pragma once

#include "Addressing.h"
#include "Announcer.h"
#include "Clock.h"
#include "CommandChannel.h"
#include "Conversation.h"
#include "Einstellungen.h"
#include "FormEnvironment.h"
#include "GroupSend.h"
#include "HiddenKeys.h"
#include "IdleSource.h"
#include "KeyCheck.h"
#include "LaterDelivery.h"
#include "LogListe.h"
#include "MainWindowUi.h"
#include "NameResolver.h"
#include "Network.h"
#include "OpenConversation.h"
#include "OwnStatus.h"
#include "PCListe.h"
#include "Parameter.h"
#include "PowerEvents.h"
#include "Presence.h"
#include "ProcessValues.h"
#include "RemoteCommands.h"
#include "ScreenReaders.h"
#include "Sealing.h"
#include "Settings.h"
#include "SoundBank.h"
#include "SoundTypes.h"
#include "Speech.h"
#include "UdpEndpoints.h"
#include "UserListe.h"
#include "UserListeRec.h"
#include "WindowDialogs.h"
#include "XdgAutostart.h"

#include <QColor>
#include <QFont>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QListWidget;
class TDesktopNotifier;
class TSessionNotice;
class TDesktopShortcutOffer;
class TGroupMessages;
class TGroupSend;
class TRecipientChoice;
class TMessageViews;

// The main window: it owns the program's long-lived objects, wires what they signal to its
// controls, and keeps the handlers the user reaches through keys, menus and buttons.
class TMainWindow : public QMainWindow, public TUdpWorkHandler {
    Q_OBJECT
public:
    static inline const QString ProductName = QStringLiteral("Quillon V1.13");

    explicit TMainWindow(const TFormEnvironment& AEnvironment, QWidget* AParent = nullptr);
    ~TMainWindow() override;

    // TUdpWorkHandler
    qint32 UdpQueueGeneration() const override { return FPresence->Generation(); }
    bool StandByS() const override { return FPresence->StandByS(); }
    void PresenceWork(const TPresenceItem& AItem) override;
    void PresenceTurn(bool AStarted) override;
    void MessageWork(const TMessageItem& AItem) override;
    void ReceiptWork(const TReceiptItem& AItem) override;
    void CommandWork(const TCommandItem& AItem) override;

    // Every command's enabled state (and the online list's hibernation item) from the open
    // conversation, the text, a send under way, the voice and the administrator's switch; run
    // wherever one of them changes, and as menus open.
    void UpdateCommandStates();
    // The settings file read into the window and the session (with the administrator's values),
    // and the window's settings written to it.
    void ReadSettings();
    void WriteSettings();

    // One presence datagram to every broadcast target, after evaluating automatic away.
    void SendBroadcastListe(bool AOnlineS);
    // The presence timer's turn.
    void Timer1ListeTimer();
    // Handler of the nine status menu entries.
    void MenuStatusOnlineAbwesendBeschaeftigtClick(TOwnStatus::TChoice AChoice);
    // Rebuilds the online list and keeps the line of APC selected.
    void ResetLb1Liste(const QString& APC);
    // "(department) " of a PC from the user directory, or empty.
    QString GetAbteilungText(const QString& APC) const;
    // Rebuilds the inbox or the history.
    void ResetEingangVerlauf(TLogListe::TListNr ANr);
    // The open conversation; writing it shows it.
    const TUserListeRec& AktUserName() const { return FOpen->Current(); }
    void SetAktUserName(const TUserListeRec& AUser);
    void SetFormCaption(bool AAbwesendS);
    void SetIconHint(bool AAbwesendS);
    // The caption and hint texts of the own status; AAbwesendS: away whatever was chosen.
    TStatusTexts OwnStatusTexts(bool AAbwesendS);
    // Gives the tray icon AHint when it differs from the one it has.
    void ShowIconHint(const QString& AHint);
    // Plays an event sound subject to the sound switches.
    void Ton(TSound ASound, bool ABusyS = false);
    // The one entry point of spoken events.
    void SpeakText(const QString& AText, bool AMerkenS);
    // Applies the chosen voice, rate and volume to the speech facade.
    void SetStimme();
    // Store the value clamped and pass it to the facade when a voice is in use.
    void SetVoiceRate(int AValue);
    void SetVoiceVolume(int AValue);
    // The step commands of the speech menu: 1 louder, 2 softer, 3 faster, 4 slower.
    void MenuSpracheLauterLeiserClick(TVoiceStep AStep);
    void MenuSpracheStoppenClick();
    void MenuSpracheUngelesenClick();
    void MenuSpracheWiederholenClick();
    // Reads the log of the open conversation aloud.
    void LogVorlesen();
    // The global keys and the keyboard hook, armed while the window is in the tray.
    void HotKeysEinrichten();
    void HotKeysEntfernen();
    void KeyHookEinrichten();
    void HotKeyPressed(int AId);
    // The desktop was unlocked: the speech keys are armed again.
    void SessionUnlocked();
    // The tray menu's sound switch.
    void PuCtiSoundsWiedergebenClick();

    // Sends the text of the message field to the open conversation.
    void Btn1SendenClick();
    // Sends the hibernation command to the user selected in the online list.
    void PuLb1RuhezustandClick();
    // Writes the updater's configuration file and starts the updater.
    void MenuHilfeUpdateClick();
    // Quit as the menu entry does; AUserS: the user's own quit, so the safety question applies.
    void MenuDateiBeendenClick(bool AUserS);

    // Autostart is on exactly when the autostart entry exists.
    bool AutostartS() const;
    void SetAutostartS(bool AValue);
    bool ProgInStartup(bool AAktivS);

    // A request of the command channel (a second start, another tool).
    void ChannelCommand(const TRegistrySettings& ACommand);
    // Restores from the tray, or brings the window to the front.
    void BringToFront();
    // Raises the shown window with its dialogs and gives the keyboard to it, or to its modal
    // dialog; asks the desktop again up to ATries times while no window of the program has it.
    void TakeKeyboard(int ATries);
    // The second pair of global keys, hidden or shown: Ctrl+Alt+Home and End, or F1 and F2.
    void SetSecondKeys(TSecondKeys AKeys);
    // Minimises the shown window once the display shows it (at most ATries times 20 ms later).
    void MinimizeWhenExposed(int ATries);
    // The window's font and colours applied to every control, then the layout.
    void SchriftartZuweisen();
    // The layout computed from the current font.
    void SchalterEinrichten();
    // Places the window in the middle of its monitor's work area (top left when maximised).
    void FensterEinrichten();
    // The status bar's counts and key hints; also restarts its timer.
    void UpdateStatusBar();
    // Shows what the user must know in the status bar's last panel for NoticeMs.
    void ShowNotice(const QString& AText);
    // The outer size of the window when it is not maximised (frame included).
    QSize OuterNormalSize() const;
    // What the window manager's frame adds to the window's size; the null size while it is not
    // known (yet).
    QSize FrameExtra() const;
    // Larger than any frame a window manager draws.
    static constexpr int MaxFrameExtra = 200;
    // Gives the shown window the stored outer size once the frame's size is known.
    void ApplyOuterSize();
    // The recipient field shows whom a send goes to now (TAddressing::Caption).
    void ShowRecipient();
    // The message views' commands.
    void OpenFromList(QListWidget* AList);
    void MenuAktNachrichtNaechsteVorherigeClick(bool ANextS);
    void Btn1GelesenClick();
    void PuLb2GelesenClick();
    void PuLb3LoeschenClick();
    void PuEditLogLeerenClick();
    void MenuDateiCloseClick();
    void MenuAktOrdnerClick();
    void MenuHilfeHistoryClick();
    void MenuHilfeInfoClick();
    // The options dialog and the font and colour dialog: modal to the window, their results
    // applied when they close with OK.
    void Btn1OptionenClick();
    // Makes the next options dialog ahead of time (otherwise a few seconds after start-up and
    // after each one closes).
    void MakeSpareOptionenDlg();
    void MenuAnsSchrifteinstellungenClick();
    TWindowDialogs& Dialogs() { return *FDialogs; }
    // Gives the focus back to the remembered control, announcing it anew.
    void SetActiveControl();
    // The options or font dialog that is open, if any, comes to the front.
    bool RaiseOpenDialog();
    // The tray icon's menu entry for autostart.
    void PuCtiAutostartClick();
    // Hides the window in the tray (AMiniS) or restores it.
    void FensterMinimierenWiederherstellen(bool AMiniS);
    bool IsInTray() const { return FKeys->Hidden(); }
    TSpeech& Speech() { return FAnnouncer->Speech(); }
    TSoundBank& Sounds() { return FAnnouncer->Sounds(); }
    // A balloon with the information icon for 15 seconds.
    void ShowBalloon(const QString& ATitle, const QString& AText);

    // Leaving: the end of the logon session (and termination signals) close without asking.
    void EndSession();
    // Suspend and resume of the workstation.
    void PowerSuspend();
    void PowerResume();

    TUdpEndpoints& Endpoints() { return *FEndpoints; }
    const TProcessValues& Values() const { return FValues; }
    TUserListe& UserListe() { return *FUserListe; }
    TLogListe& LogListe() { return *FLogListe; }
    TSealing& Sealing() { return *FSealing; }
    TPCListe& PCListe() { return *FPCListe; }
    TEinstellungen& Einstellungen() { return FEinstellungen; }
    TAnnouncer& Announcer() { return *FAnnouncer; }
    TPresence& Presence() { return *FPresence; }
    TConversation& Conversation() { return *FConversation; }
    TOpenConversation& OpenConversation() { return *FOpen; }
    TLaterDelivery& Later() { return *FLater; }
    TRecipientChoice& RecipientChoice() { return *FChoice; }
    TAddressing& Addressing() { return *FAddressing; }
    TGroupSend& GroupSend() { return *FGroup; }
    TRemoteCommands& RemoteCommands() { return *FRemoteCommands; }
    THiddenKeys& HiddenKeys() { return *FKeys; }
    // "Wartende Nachrichten": the messages waiting for their recipients, to take one back.
    void MenuAktWartendClick();
    // "Schlüssel prüfen": the fingerprints of the user and of the chosen correspondent.
    void MenuAktSchluesselClick();

Q_SIGNALS:
    // What the window did, for whoever watches it (the test probe).
    void Started(bool AShownS);
    void ListeShown();
    void Closing();
    void Suspended();
    void Resumed();
    void BroughtToFront();
    void TrayChanged(bool AHiddenS);
    void BalloonShown(const QString& ATitle, const QString& AText);
    void Beeped();
    void InfoShown(const QString& AText);
    // The box after a failed send offers delivery later.
    void SendFailedShown(const QString& AText);
    void WaitingShown();
    // The result of a send to several is shown.
    void GroupResultShown(QDialog* ADialog);
    void HotKeyHandled(int AId);
    void QuestionAsked(const QString& AText);
    // A control took the focus; AAnnouncedS: the program said it, not the screen reader.
    void FocusAnnounced(const QString& AText, bool AAnnouncedS);

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    // The settings as the window holds them now, without the window's size and state.
    TSettingsRecord CurrentSettings() const;
    QAction* ActionNamed(const char* AName) const;
    QAction* SpracheAction(const char* AName) const;
    friend class TMainWindowUi;
    void OptionenClosed(bool AOkS, const TEinstellungen& AEinstellungen);
    void FontsClosed(bool AOkS, const TStoredFont& AFont, quint32 ABackColor);
    // The controls, menus and timers made and wired; the network opened.
    void SetupWindow();
    // The first show: font, layout and place on the monitor.
    void ShowFirstTime();
    bool MemoKeyPress(QKeyEvent* AKey);
    bool Le1NameKeyPress(QKeyEvent* AKey);
    void Announce(QWidget* AControl);
    bool Ask(const QString& AQuestion);
    // A moment after the window first shows: the logs loaded, the first conversation opened,
    // online chosen and the first presence broadcast.
    void StartSession();
    // A second after a sent message, when the options say so: the window goes to the tray.
    void MinimizeAfterSend();
    void ArmKeyHookAfterStart();
    // Wires the duties below the window to the controls.
    void ConnectSession();
    // The open conversation (none: the empty record) in the recipient field, the log and the input.
    void ShowConversation(const TUserListeRec& AUser);
    // A message was filed: the views show it.
    void MessageSent(const TUserListeRec& AUser, bool AOwnPCS);
    void MessageReceived(const TUserListeRec& AUser, const TIncomingNotice& ANotice,
                         const QString& AText, bool AInTrayS);
    // A send to several ended: the views show what was filed, the result its lines.
    void GroupSent(const QList<TGroupSend::TResult>& AResults, const QString& ASummary);
    // The text of a send that reached someone leaves the input; what was typed after it while
    // the send was under way stays.
    void TakeSentText();
    // The send failed: the box says so and offers delivery when the recipient is back.
    void SendFailed(const TUserListeRec& AUser, const QString& AText, const QString& AMsgID);
    // A waiting message was taken back: its conversation opens with its text in the input.
    void LaterWithdrawn(const TOutboxEntry& AEntry);
    // The typed or pasted text kept within what a message may hold ("|" becomes "/"), and the
    // commands' states updated.
    void FitMessageText();
    // The close check: offline once, then the closing steps. False keeps the program running.
    bool MayClose();
    // The closing steps: open dialogs closed, speech and timers stopped, the settings written.
    void CloseDown();
    void LeaveNetwork();
    void Beep();
    // An information box that does not stop the program.
    void ShowInfo(const QString& AText);

    TProcessValues FValues;
    std::shared_ptr<TClock> FClock;
    std::function<TBroadcastList()> FBroadcastList;
    std::function<TNetworkInterfaceList()> FInterfaces;
    std::unique_ptr<TIdleSource> FIdleSource;

    bool FIsClosing = false;
    bool FIsRunning = false;
    bool FSilentS = false;
    bool FRuhezustandS = false;
    bool FAutoCloseS = true;
    bool FAskingToCloseS = false; // the question of the user's own quit waits for its answer
    bool FSchonGestartetS = false;
    TEinstellungen FEinstellungen;
    QString FIconHint;
    int FTrayIconKind = -1; // the kind the tray icon shows, as a TIconKind
    QFont FAktFont;
    TStoredFont FAktFontStored;
    quint32 FAktBackColorStored = ColorWhite;
    bool FWindowMaximizedS = false;
    QSize FWantedOuterSize; // the stored outer size, until the shown window has it
    int FOuterSizeTries = 0;

    std::unique_ptr<TParamClass> FParam;
    std::unique_ptr<TUserListe> FUserListe;
    std::unique_ptr<TPCListe> FPCListe;
    std::unique_ptr<TLogListe> FLogListe;
    std::unique_ptr<TKeyring> FKeyring;
    std::unique_ptr<TSealing> FSealing;
    std::unique_ptr<TKeyCheck> FKeyCheck;
    std::unique_ptr<TOwnStatus> FOwnStatus;
    TUdpEndpoints* FEndpoints = nullptr;
    TNameResolver* FResolver = nullptr;
    TRemoteCommands* FRemoteCommands = nullptr;
    TAnnouncer* FAnnouncer = nullptr;
    TPresence* FPresence = nullptr;
    TConversation* FConversation = nullptr;
    TOpenConversation* FOpen = nullptr;
    TLaterDelivery* FLater = nullptr;
    TRecipientChoice* FChoice = nullptr;
    TAddressing* FAddressing = nullptr;
    TGroupSend* FGroup = nullptr;
    TGroupMessages* FGroupView = nullptr;
    THiddenKeys* FKeys = nullptr;
    TSessionNotice* FSessionNotice = nullptr;
    QString FWaylandHinweis; // as read; kept where no notice is told
    std::unique_ptr<TDesktopShortcutOffer> FShortcutOffer;
    std::unique_ptr<TAutostart> FAutostart;
    TDesktopNotifier* FNotifier = nullptr;
    QTimer* FTimer0Start = nullptr;
    QTimer* FTimer1Minimieren = nullptr;
    QTimer* FTimer1DemoOrvek = nullptr;
    std::unique_ptr<TPowerEvents> FPowerEvents;
    std::unique_ptr<TScreenReaders> FSharedScreenReaders;

    QTimer* FTimer1StatusBar = nullptr;
    std::function<bool(QWidget*, const QString&)> FAsk;
    TWindowDialogs* FDialogs = nullptr;
    TMainWindowControls FUi;
    std::unique_ptr<TMessageViews> FViews;
    QWidget* FMerkActiveControl = nullptr;
    QString FSentText;                     // the input's text as the send under way took it
    const QObject* FLastFocused = nullptr; // compared only, never dereferenced
    std::function<bool()> FTrayAvailable;
    std::shared_ptr<const TDesktopWindows> FWindows;
    bool FNoTraySaidS = false; // the user heard once that the window goes to the task bar
    static constexpr quint32 NoticeMs = 30000;
    QString FNotice;          // shown instead of the key hints until FNoticeUntil
    quint32 FNoticeUntil = 0; // a tick
};
