#include "MainWindow.h"

#include "GroupMessages.h"
#include "KeyDialog.h"
#include "MainWindowUi.h"
#include "MessageViews.h"
#include "RecipientChoice.h"
#include "WaitingDialog.h"

#include "ViewLook.h"

#include "Administration.h"
#include "DesktopNotifier.h"
#include "DesktopShortcuts.h"
#include "Fields.h"
#include "IncomingNotice.h"
#include "PrivateFiles.h"
#include "ProgramIcon.h"
#include "Protocol.h"
#include "SessionNotice.h"
#include "Settings.h"
#include "Shell.h"
#include "SystemLog.h"
#include "TextUtils.h"
#include "Updater.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>
#include <utility>

TMainWindow::TMainWindow(const TFormEnvironment& AEnvironment, QWidget* AParent)
    : QMainWindow(AParent)
    , FValues(AEnvironment.Values)
    , FClock(AEnvironment.Clock)
    , FBroadcastList(AEnvironment.BroadcastList)
    , FInterfaces(AEnvironment.Interfaces)
    // The switches also in their GNU form ("--silent").
    , FParam(std::make_unique<TParamClass>(
          WithSlashSwitches(
              AEnvironment.Arguments.value_or(ProcessArguments()),
              {QStringLiteral("silent"), QStringLiteral("systemstartup"), QStringLiteral("qls")}),
          QSet<QChar>{QLatin1Char('/')}, true))
    , FEndpoints(new TUdpEndpoints(*this, AEnvironment.Udp, this))
    , FResolver(new TNameResolver(this))
    , FAutostart(std::make_unique<TAutostart>(FValues.StartupLnk, FValues.ProgramFile))
    , FNotifier(new TDesktopNotifier(QStringLiteral("Quillon"), this))
{
    setObjectName(QStringLiteral("QL_Form1"));
    TRemoteCommands::TActions commandActions;
    commandActions.Close = [this] {
        FAutoCloseS = true;
        MenuDateiBeendenClick(false);
    };
    commandActions.SetAutostart = [this](bool AValue) {
        SetAutostartS(AValue);
    };
    commandActions.LoadUser = [this] {
        FPCListe->LoadUser();
        FPresence->SetDirectoryPeople(FPCListe->People());
    };
    commandActions.Run = [](const QString& AFile, const QString& AParameters) {
        return ShellOpen(AFile, AParameters);
    };
    commandActions.InTray = [this] {
        return IsInTray();
    };
    commandActions.Trace = [](bool AWarning, const QString& ALine) {
        SystemLog::Write(AWarning, ALine);
    };
    FRemoteCommands = new TRemoteCommands(FValues.ProgramDir, FValues.ProgramFile, FInterfaces,
                                          commandActions, this);
    FRemoteCommands->SetMemoryFile(FValues.AppDataDir + QStringLiteral("Befehle.ids"));
    connect(FNotifier, &TDesktopNotifier::Clicked, this,
            [this] { FensterMinimierenWiederherstellen(false); });
    FIdleSource = AEnvironment.IdleSource(*FClock);
    FSharedScreenReaders = AEnvironment.SharedScreenReaders();
    FSharedScreenReaders->Load();
    ResetEinstellungen(FEinstellungen, false, FValues.LoginName);
    // Conversations and settings are the user's alone, also where an earlier version left
    // them open to others.
    PrivateFiles::SecureFolder(FValues.AppDataDir);
    PrivateFiles::SecureFolder(FValues.ConfigDir);
    FOwnStatus = std::make_unique<TOwnStatus>(*FClock, FIdleSource.get());
    FUserListe = std::make_unique<TUserListe>(*FClock);
    FPCListe = std::make_unique<TPCListe>(FValues.UserFileName);
    // The logs are written in the background: the window never waits for the disk.
    FLogListe =
        std::make_unique<TLogListe>(FValues.AppDataDir, *FClock, TLogWriter::TMode::InBackground);
    // Sound and speech come up once the program has announced itself (TPresence::Start).
    FAnnouncer = new TAnnouncer(AEnvironment.Speech, FindSoundDir(FValues.ProgramDir),
                                FEinstellungen, *FOwnStatus, this);
    FKeys = new THiddenKeys(AEnvironment.KeyboardObserver(), AEnvironment.HotKeys, this);
    // Where the desktop has no global keys for programs, the options offer its own shortcuts.
    FShortcutOffer = std::make_unique<TDesktopShortcutOffer>(AEnvironment.DesktopShortcutCommands,
                                                             FValues.ProgramFile);
    if (AEnvironment.DesktopKeys) {
        FSessionNotice = new TSessionNotice(*FAnnouncer, this);
        connect(FSessionNotice, &TSessionNotice::Notice, this, &TMainWindow::ShowNotice);
        const QPointer<TSessionNotice> notice = FSessionNotice;
        const QPointer<TMainWindow> window = this;
        AEnvironment.DesktopKeys([notice, window](const TDesktopKeys& AKeys) {
            if (window)
                window->FShortcutOffer->SetDesktopKeys(AKeys.Available);
            if (notice)
                notice->KeysKnown(AKeys);
        });
        FIdleSource->WhenSettled([notice](bool ACanTell) {
            if (notice)
                notice->IdleKnown(ACanTell);
        });
    }
    // The user's key pair and the keys pinned for correspondents.
    FKeyring = std::make_unique<TKeyring>(FValues.AppDataDir + QLatin1String(TKeyring::FileName));
    std::optional<TIdentity> identity =
        LoadOrCreateIdentity(FValues.ConfigDir + QStringLiteral("Identitaet.key"));
    const QString identityProblem = identity ? identity->Problem : QString();
    FSealing = std::make_unique<TSealing>(FValues.LoginName, FValues.PCName, std::move(identity),
                                          *FKeyring);
    FSealing->SetTrace(
        [](bool AWarning, const QString& ALine) { SystemLog::Write(AWarning, ALine); });
    FKeyCheck = std::make_unique<TKeyCheck>(*FSealing);
    // A key file that could not be read was replaced: the correspondents will see a new key,
    // and the user must know why.
    if (!identityProblem.isEmpty()) {
        FSealing->Trace(true, identityProblem);
        QTimer::singleShot(0, this, [this, identityProblem] {
            FAnnouncer->SpeakText(identityProblem, true);
            ShowNotice(identityProblem);
        });
    }
    const TSessionParts parts{FValues,
                              *FClock,
                              FEinstellungen,
                              *FOwnStatus,
                              *FUserListe,
                              *FLogListe,
                              *FEndpoints,
                              *FResolver,
                              *FAnnouncer,
                              *FSealing,
                              [this] {
                                  return IsInTray();
                              }};
    FPresence = new TPresence(parts, FBroadcastList, this);
    FPresence->SetDirectoryPeople(FPCListe->People());
    FConversation = new TConversation(parts, *FPresence, AEnvironment.Udp.PortText, this);
    // A message is answered on the message port's own thread, never waiting for the window.
    FConversation->ReadMessagesApart();
    FOpen = new TOpenConversation(parts, this);
    FLater = new TLaterDelivery(parts, *FPresence, AEnvironment.Udp.PortText, this);
    FChoice = new TRecipientChoice(*FUserListe, *FPCListe, FValues, this);
    // Whom Enter sends to: one owner for the open conversation and a choice of several.
    FAddressing = new TAddressing(*FOpen, *FChoice, *FSealing, *FAnnouncer, this);
    FConversation->SetArrivalWords([this](const TUserListeRec& AUser, bool AInTrayS) {
        return FAddressing->Arriving(AUser, AInTrayS);
    });
    FGroup = new TGroupSend(parts, *FPresence, AEnvironment.Udp.PortText, this);
    FAsk = AEnvironment.Ask;
    FTrayAvailable = AEnvironment.TrayAvailable;
    FWindows =
        AEnvironment.Windows ? AEnvironment.Windows : std::make_shared<const TNoDesktopWindows>();
    FDialogs = new TWindowDialogs(this, AEnvironment.Speech, FSharedScreenReaders.get(),
                                  FValues.LoginName, FEinstellungen, FAktFontStored,
                                  FAktBackColorStored, [this] { return FIsClosing; });
    FDialogs->SetApplyLanguage(AEnvironment.ApplyLanguage);
    FDialogs->SetAutoAwayPossible([this] { return FOwnStatus->CanTellIdle(); });
    FDialogs->SetDesktopShortcuts(
        [this] { return FShortcutOffer->Offered(); },
        [this] {
            const auto told =
                FShortcutOffer->SetUp([this](const QString& AQuestion) { return Ask(AQuestion); });
            if (told)
                ShowInfo(*told);
        });
    connect(FDialogs, &TWindowDialogs::OptionsClosed, this, &TMainWindow::OptionenClosed);
    connect(FDialogs, &TWindowDialogs::FontsClosed, this, &TMainWindow::FontsClosed);
    if (AEnvironment.PowerEvents) {
        FPowerEvents = AEnvironment.PowerEvents();
        connect(FPowerEvents.get(), &TPowerEvents::Suspending, this, [this] {
            PowerSuspend();
            // The offline datagram is out: the sleep may go on.
            FPowerEvents->SuspendHandled();
        });
        connect(FPowerEvents.get(), &TPowerEvents::Resumed, this, &TMainWindow::PowerResume);
        connect(FPowerEvents.get(), &TPowerEvents::Unlocked, this, &TMainWindow::SessionUnlocked);
    }
    SetupWindow();
}

TMainWindow::~TMainWindow()
{
    // The spare options dialog uses the focus announcer: it goes first.
    FDialogs->CloseAll();
    // Teardown: the speech keys first, then the network.
    FKeys->Teardown();
    FEndpoints->CloseAll();
    // A log folder that stayed empty is not left behind: asked once the writer has written
    // what it was given (a first log may still be on its way).
    FLogListe->Flush();
    QDir().rmdir(FValues.AppDataDir);
}

void TMainWindow::SetupWindow()
{
    FIsClosing = false;
    FIsRunning = false;

    // Start size 1200 x 900 and minimum 1000 x 700, each kept within the monitor's work area.
    const QRect work = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1200, 900);
    const QSize minimum(qMin(1000, work.width()), qMin(700, work.height()));
    setMinimumSize(minimum);
    resize(qMax(minimum.width(), qMin(1200, work.width())),
           qMax(minimum.height(), qMin(900, work.height())));

    FAktFont = StoredFontToQFont(FAktFontStored);

    FSilentS = false;
    FAutoCloseS = true;
    FRuhezustandS = false;
    FSchonGestartetS = false;

    TMainWindowUi::SetupControls(*this);
    FViews =
        std::make_unique<TMessageViews>(FUi.Lb1Liste, FUi.Lb1Eingang, FUi.Lb1Verlauf, FUi.Re1Log,
                                        *FUserListe, *FLogListe, *FPCListe, *FSharedScreenReaders);
    FViews->SetWaiting([this](const TUserListeRec& ALog) { return FLater->CountFor(ALog); });
    FGroupView =
        new TGroupMessages(FUi.Lb1Liste, *FChoice, *FAddressing, *FUserListe, *FLater, this);
    TMainWindowUi::SetupMenus(*this);
    ConnectSession();
    // No voice yet: the speech keys do nothing until one is chosen; no conversation, no text.
    UpdateCommandStates();

    SetFormCaption(false);

    FEndpoints->OpenAll();

    auto makeTimer = [this](int AInterval, void (TMainWindow::*AHandler)(), const char* AName) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(AName));
        timer->setSingleShot(true);
        timer->setInterval(AInterval);
        connect(timer, &QTimer::timeout, this, AHandler);
        return timer;
    };
    FTimer1Minimieren = makeTimer(1000, &TMainWindow::MinimizeAfterSend, "Timer1Minimieren");
    FTimer1DemoOrvek = makeTimer(750, &TMainWindow::ArmKeyHookAfterStart, "Timer1DemoOrvek");
    FTimer0Start = makeTimer(5, &TMainWindow::StartSession, "Timer0Start");
    if (!FSchonGestartetS)
        FTimer0Start->start();
}

void TMainWindow::StartSession()
{
    FTimer0Start->stop();
    FSchonGestartetS = true;
    FSilentS = FParam->HasParameter(QStringLiteral("/silent"));
    SetFormCaption(false);
    FAutostart->Migrate(FSilentS);
    FEinstellungen.AutostartS = AutostartS();
    FLogListe->LoadLogs();
    FLater->Load();
    SetAktUserName(FLogListe->Count(TLogListe::Eingang) > 0 ? FLogListe->Get(TLogListe::Eingang, 0)
                                                            : TUserListeRec{});
    FMerkActiveControl =
        QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : FUi.Lb1Eingang;
    MenuStatusOnlineAbwesendBeschaeftigtClick(TOwnStatus::TChoice::Online);
    ResetEingangVerlauf(TLogListe::Eingang);
    ResetEingangVerlauf(TLogListe::Verlauf);
    SetStimme();
    FTimer1DemoOrvek->start(750);
    FDialogs->PlanSpareOptions();
    FPresence->Start(!FParam->HasParameter(QStringLiteral("/qls")));
    UpdateStatusBar();
    const bool quiet = FSilentS || FParam->HasParameter(QStringLiteral("/systemstartup"));
    if (quiet || FEinstellungen.MinimiertStartenS) {
        FensterMinimierenWiederherstellen(true);
    } else {
        if (FWindowMaximizedS)
            showMaximized();
        else
            show();
        if (FMerkActiveControl != nullptr)
            FMerkActiveControl->setFocus();
    }
    // Messages that came while the logs were being loaded are filed; now they are heard.
    FConversation->LogsLoaded();
    Q_EMIT Started(!quiet);
}

void TMainWindow::SendBroadcastListe(bool AOnlineS)
{
    FPresence->SendBroadcastListe(AOnlineS);
}

void TMainWindow::Timer1ListeTimer()
{
    FPresence->Timer1ListeTimer();
}

void TMainWindow::MenuStatusOnlineAbwesendBeschaeftigtClick(TOwnStatus::TChoice AChoice)
{
    if (AChoice == TOwnStatus::TChoice::None)
        return;
    // The three radio groups show the choice, also when it was chosen already.
    const auto index = static_cast<size_t>(AChoice) - 1;
    for (auto& group : FUi.StatusActions)
        group[index]->setChecked(true);
    if (!FPresence->ChooseStatus(AChoice))
        return;
    TMainWindowUi::ShowStatusChoice(*this, index);
    SetFormCaption(false);
}

void TMainWindow::SetFormCaption(bool AAbwesendS)
{
    // One reading of the status (and of the idle time) for the caption and the hint.
    const TStatusTexts texts = OwnStatusTexts(AAbwesendS);
    if (windowTitle() != texts.Caption)
        setWindowTitle(texts.Caption);
    if (QApplication::applicationDisplayName() != texts.Caption)
        QApplication::setApplicationDisplayName(texts.Caption);
    ShowIconHint(texts.Hint);
    // The tray icon shows the status as the caption does.
    const TIconKind kind = texts.AwayS   ? TIconKind::Away
                           : texts.BusyS ? TIconKind::Busy
                                         : TIconKind::Online;
    if (FUi.Cti != nullptr && static_cast<int>(kind) != FTrayIconKind) {
        FTrayIconKind = static_cast<int>(kind);
        FUi.Cti->setIcon(ProgramIcon(kind));
    }
}

void TMainWindow::SetIconHint(bool AAbwesendS)
{
    ShowIconHint(OwnStatusTexts(AAbwesendS).Hint);
}

void TMainWindow::ShowIconHint(const QString& AHint)
{
    if (AHint != FIconHint) {
        FIconHint = AHint;
        if (FUi.Cti != nullptr)
            FUi.Cti->setToolTip(AHint);
    }
}

TStatusTexts TMainWindow::OwnStatusTexts(bool AAbwesendS)
{
    const bool away =
        AAbwesendS || FOwnStatus->IsChosenAway() ||
        FOwnStatus->IsAbwesend(FEinstellungen.AutoAbwesendS, FEinstellungen.AbwesendMin);
    return StatusTexts(FEinstellungen.Name, ProductName, away, FOwnStatus->IsBusy(),
                       FLogListe->Count(TLogListe::Eingang));
}

void TMainWindow::PresenceWork(const TPresenceItem& AItem)
{
    if (!FIsClosing)
        FPresence->Work(AItem);
}

void TMainWindow::PresenceTurn(bool AStarted)
{
    if (!FIsClosing)
        FPresence->Turn(AStarted);
}

QString TMainWindow::GetAbteilungText(const QString& APC) const
{
    return FPCListe->GetAbteilungText(APC);
}

void TMainWindow::ResetEingangVerlauf(TLogListe::TListNr ANr)
{
    FViews->ShowLogs(ANr);
    if (ANr == TLogListe::Eingang) {
        SetIconHint(false);
        UpdateCommandStates();
    }
}

void TMainWindow::SetAktUserName(const TUserListeRec& AUser)
{
    FOpen->Open(AUser);
}

void TMainWindow::ShowConversation(const TUserListeRec& AUser)
{
    if (AUser.PC.isEmpty())
        FUi.Memo1Text->clear();
    // A correspondent who is not online can be written to as well: the message then waits.
    FUi.Memo1Text->setReadOnly(!FAddressing->HasRecipient());
    UpdateCommandStates();
    ShowRecipient();
    FViews->ShowLog(AUser.Text);
}

void TMainWindow::ShowRecipient()
{
    // A correspondent without a key is written to in plain text: the recipient field says so,
    // quietly, where the user looks or moves to, not with every message.
    const QString shown = FAddressing->Caption();
    if (FUi.Le1Name->text() == shown)
        return;
    FUi.Le1Name->setText(shown);
    // All of it selected while the field has the focus; otherwise it is selected when the field
    // takes the focus. A name selected while another control has the focus would be read by a
    // screen reader out of context (an empty field has nothing to read).
    if (FUi.Le1Name->hasFocus())
        FUi.Le1Name->selectAll();
}

void TMainWindow::ResetLb1Liste(const QString& APC)
{
    FUserListe->Sort();
    FViews->ShowListe(FPresence->SoundS() ? APC : FValues.PCName, FGroupView->Marks());
    FGroupView->ListeShown();
    FChoice->Refresh();
    FUserListe->ChangeS = false;
    // The slots as they are: Update passes over the free ones.
    const int changed = FLogListe->Update(FUserListe->Slots());
    if (changed & 1)
        ResetEingangVerlauf(TLogListe::Eingang);
    if (changed & 2)
        ResetEingangVerlauf(TLogListe::Verlauf);
    if (FOpen->IsOpen()) {
        FOpen->Refresh();
        // The name, and whether the correspondent has a key, as heard now.
        ShowRecipient();
    }
    Q_EMIT ListeShown();
}

void TMainWindow::Ton(TSound ASound, bool ABusyS)
{
    FAnnouncer->Ton(ASound, ABusyS);
}

void TMainWindow::SpeakText(const QString& AText, bool AMerkenS)
{
    FAnnouncer->SpeakText(AText, AMerkenS);
}

void TMainWindow::SetStimme()
{
    FAnnouncer->SetStimme();
}

void TMainWindow::SetVoiceRate(int AValue)
{
    FAnnouncer->SetVoiceRate(AValue);
}

void TMainWindow::SetVoiceVolume(int AValue)
{
    FAnnouncer->SetVoiceVolume(AValue);
}

void TMainWindow::closeEvent(QCloseEvent* AEvent)
{
    // The window's close box or system menu: the user's own close.
    if (AEvent->spontaneous())
        FAutoCloseS = false;
    if (!MayClose()) {
        AEvent->ignore();
        return;
    }
    AEvent->accept();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

bool TMainWindow::MayClose()
{
    if (FIsClosing)
        return true;
    bool allowed = true;
    if (!FAutoCloseS && FEinstellungen.BeendenSichernS) {
        FAskingToCloseS = true;
        allowed = Ask(tr("Soll das Programm beendet werden?"));
        FAskingToCloseS = false;
    }
    FAutoCloseS = true;
    if (FIsClosing)
        return true; // a close that needed no question came while this one was asked
    if (!allowed)
        return false;
    LeaveNetwork();
    CloseDown();
    return true;
}

void TMainWindow::LeaveNetwork()
{
    if (FPresence->Leave()) {
        FConversation->Abort();
        FGroup->Abort();
        FLater->Abort();
    }
}

void TMainWindow::MenuDateiBeendenClick(bool AUserS)
{
    // The user's own quit is asking: a close that needs no question (kick, update, a request
    // of the command channel) cannot wait for the answer and ends the program now.
    if (!AUserS && FAskingToCloseS) {
        EndSession();
        return;
    }
    if (AUserS)
        FAutoCloseS = false;
    close();
}

void TMainWindow::CloseDown()
{
    // A dialog still open goes without applying anything. It may be waiting in a question of
    // its own (this close then runs inside that question): it is closed, not destroyed, and
    // goes with the window once every call on it has returned.
    FDialogs->CloseAll();
    FAnnouncer->Silence();
    FPresence->Timer1Liste()->stop();
    FTimer1StatusBar->stop();
    FTimer1DemoOrvek->stop();
    WriteSettings();
    FIsClosing = true;
    Q_EMIT Closing();
}

void TMainWindow::EndSession()
{
    FAutoCloseS = true;
    LeaveNetwork();
    if (!FIsClosing)
        CloseDown();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TMainWindow::PowerSuspend()
{
    FAnnouncer->Silence();
    FPresence->Suspend();
    FConversation->Abort();
    FGroup->Abort();
    FLater->Abort();
    FKeys->Suspend();
    FTimer1DemoOrvek->stop();
    FTimer1StatusBar->stop();
    FEndpoints->CloseAll();
    Q_EMIT Suspended();
}

void TMainWindow::PowerResume()
{
    if (FIsClosing || !FPresence->Resume())
        return;
    FKeys->Rearm();
    Q_EMIT Resumed();
}

TSettingsRecord TMainWindow::CurrentSettings() const
{
    TSettingsRecord current;
    current.Einstellungen = FEinstellungen;
    current.AktFont = FAktFontStored;
    current.AktBackColor = FAktBackColorStored;
    current.RuhezustandS = FRuhezustandS;
    current.FunktionstastenS = FKeys->SecondKeys() == TSecondKeys::F1F2;
    current.WaylandHinweis = FSessionNotice ? FSessionNotice->Said() : FWaylandHinweis;
    return current;
}

void TMainWindow::WriteSettings()
{
    TSettingsRecord record = CurrentSettings();
    // The state the user last gave the window, also when this run never showed it; the size is
    // the outer size of the normal (not maximised) window.
    record.WindowState = FWindowMaximizedS ? 2 : 0;
    const QSize outer = OuterNormalSize();
    record.Height = outer.height();
    record.Width = outer.width();
    TSettingsFile(FValues.ConfigDir).Save(record);
}

void TMainWindow::ReadSettings()
{
    const TSettingsFile file(FValues.ConfigDir);
    const TSettingsRecord current = CurrentSettings();
    FSilentS = FParam->HasParameter(QStringLiteral("/silent"));
    const TSettingsRecord record = file.Load(current, FSilentS, [this] {
        return !FSharedScreenReaders->DetectScreenReader().isEmpty();
    });
    if (record.WindowState)
        FWindowMaximizedS = *record.WindowState != 0;
    const QRect work = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1200, 900);
    QSize size = this->size();
    if (record.Height && *record.Height > 100)
        size.setHeight(
            qBound(minimumHeight(), *record.Height, qMax(minimumHeight(), work.height())));
    if (record.Width && *record.Width > 100)
        size.setWidth(qBound(minimumWidth(), *record.Width, qMax(minimumWidth(), work.width())));
    resize(size);
    // The stored size is the outer size; the frame is known only once the window is shown.
    if (record.Height || record.Width)
        FWantedOuterSize = size;
    FRuhezustandS = record.RuhezustandS;
    SetSecondKeys(record.FunktionstastenS ? TSecondKeys::F1F2 : TSecondKeys::HomeEnd);
    FWaylandHinweis = record.WaylandHinweis;
    if (FSessionNotice)
        FSessionNotice->SetSaid(record.WaylandHinweis);
    const int rate = record.Einstellungen.VoiceRate;
    const int volume = record.Einstellungen.VoiceVolume;
    FEinstellungen = record.Einstellungen;
    SetVoiceRate(rate);
    SetVoiceVolume(volume);
    FAktFontStored = record.AktFont;
    FAktBackColorStored = record.AktBackColor;
    FAktFont = StoredFontToQFont(FAktFontStored);
    // The administrator's values, read like "Ruhezustand" and never written.
    ApplyAdminSettings(file, FValues.PCName, *FRemoteCommands, *FConversation, *FPresence,
                       *FSealing);
}

// --- Messages -------------------------------------------------------------------------------

void TMainWindow::Btn1SendenClick()
{
    // Exactly whom the recipient field names: a choice of several, or the open conversation.
    const TAddressing::TTarget target = FAddressing->Target();
    const QString text = FUi.Memo1Text->toPlainText();
    if (target.SeveralS) {
        if (FConversation->IsSending() || !FGroup->Send(target.Recipients, text, target.Absent))
            Beep();
        else
            FSentText = text;
        UpdateCommandStates();
        return;
    }
    switch (FConversation->Send(target.User, text)) {
    case TConversation::TSend::Refused:
        Beep();
        break;
    case TConversation::TSend::Started:
        FSentText = text;
        UpdateCommandStates();
        break;
    case TConversation::TSend::Ignored:
        break;
    }
}

void TMainWindow::MessageSent(const TUserListeRec& AUser, bool AOwnPCS)
{
    SetAktUserName(AUser);
    ResetEingangVerlauf(TLogListe::Eingang);
    ResetEingangVerlauf(TLogListe::Verlauf);
    TakeSentText();
    FUi.Re1Log->setFocus();
    if (!AOwnPCS && FEinstellungen.FensterNachSendenMinimierenS)
        FTimer1Minimieren->start(1000);
    else
        FTimer1Minimieren->stop();
}

void TMainWindow::GroupSent(const QList<TGroupSend::TResult>& AResults, const QString& ASummary)
{
    ResetEingangVerlauf(TLogListe::Eingang);
    ResetEingangVerlauf(TLogListe::Verlauf);
    // The open conversation shows what was filed into it, when it was one of the recipients.
    FOpen->Reopen(FLogListe->Find(AktUserName(), true));
    ShowNotice(ASummary);
    const bool reached = std::any_of(AResults.cbegin(), AResults.cend(),
                                     [](const TGroupSend::TResult& A) { return A.Delivered; });
    const bool all = std::all_of(AResults.cbegin(), AResults.cend(),
                                 [](const TGroupSend::TResult& A) { return A.Delivered; });
    // The text is done with once it reached someone; otherwise it stays to be sent again.
    if (reached)
        TakeSentText();
    UpdateCommandStates();
    // Reached everyone, with the window to go after a send: it goes, as after any send, and
    // the summary was said. Otherwise the result shows what may still be done.
    if (all && FEinstellungen.FensterNachSendenMinimierenS) {
        FTimer1Minimieren->start(1000);
        return;
    }
    FTimer1Minimieren->stop();
    FGroupView->ShowResult(AResults, ASummary);
}

void TMainWindow::TakeSentText()
{
    const QString now = FUi.Memo1Text->toPlainText();
    const QString sent = std::exchange(FSentText, QString());
    // What was typed while the message was on its way stays for the next one.
    if (now.startsWith(sent))
        FUi.Memo1Text->setPlainText(now.mid(sent.size()).trimmed());
    if (!FUi.Memo1Text->toPlainText().isEmpty())
        FUi.Memo1Text->moveCursor(QTextCursor::End);
}

void TMainWindow::SendFailed(const TUserListeRec& AUser, const QString& AText,
                             const QString& AMsgID)
{
    const QString text = tr("Der Text konnte nicht gesendet werden!");
    auto* box = new QMessageBox(QMessageBox::Information, tr("Informationen"), text,
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("SendFailedBox"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(tr("Er kann zugestellt werden, sobald \"%1\" wieder angemeldet ist.")
                                .arg(AUser.Name.isEmpty() ? AUser.PC : AUser.Name));
    QPushButton* later = box->addButton(tr("&Später zustellen"), QMessageBox::YesRole);
    later->setObjectName(QStringLiteral("SendFailedLater"));
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::NoRole);
    // Enter and Esc keep the text in the input, as before; the choice is Alt+S or Tab.
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::buttonClicked, this,
            [this, later, AUser, AText, AMsgID](QAbstractButton* AButton) {
                if (AButton != later || FIsClosing)
                    return;
                // Under the identifier of the failed attempt: should that one have arrived after
                // all, the recipient files it once.
                if (!FLater->Add(AUser, AText, AMsgID)) {
                    ShowInfo(tr("Die Nachricht konnte nicht gespeichert werden!"));
                    return;
                }
                if (Protocol::CleanMessageText(FUi.Memo1Text->toPlainText().replace(
                        QLatin1Char('\n'), QLatin1String("\r\n"))) == AText)
                    FUi.Memo1Text->clear();
            });
    box->open();
    Q_EMIT InfoShown(text);
    Q_EMIT SendFailedShown(text);
}

void TMainWindow::MenuAktWartendClick()
{
    auto* dialog = new TWaitingDialog(*FLater, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &TWaitingDialog::Withdrawn, this, &TMainWindow::LaterWithdrawn);
    dialog->open();
    Q_EMIT WaitingShown();
}

void TMainWindow::MenuAktSchluesselClick()
{
    // The user chosen in the online list while it has the focus, else the open conversation's.
    TUserListeRec user = AktUserName();
    if (FUi.Lb1Liste->hasFocus() && FUi.Lb1Liste->currentRow() >= 0)
        user = FUserListe->FindItem(FUi.Lb1Liste->currentRow());
    auto* dialog = new TKeyDialog(*FKeyCheck, user, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &TKeyDialog::Accepted, this, [this](const TUserListeRec& AUser) {
        const QString text = tr("Der Schlüssel von %1 ist angenommen.")
                                 .arg(AUser.Name.isEmpty() ? AUser.UserName : AUser.Name);
        FAnnouncer->SpeakText(text, true);
        ShowNotice(text);
    });
    dialog->open();
}

void TMainWindow::LaterWithdrawn(const TOutboxEntry& AEntry)
{
    SetAktUserName(FLogListe->Find(AEntry.User(), true));
    // Nothing typed is lost: the text comes back into an empty input.
    if (TrimBlanksAndControls(FUi.Memo1Text->toPlainText()).isEmpty()) {
        QString text = AEntry.Text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        FUi.Memo1Text->setPlainText(text);
        FUi.Memo1Text->moveCursor(QTextCursor::End);
    }
    FUi.Memo1Text->setFocus();
    FAnnouncer->SpeakText(tr("Die Nachricht an %1 wurde zurückgezogen.").arg(AEntry.Name), true);
}

void TMainWindow::FitMessageText()
{
    // "|" separates the fields of a datagram: it becomes "/" as it is typed or pasted, and the
    // field holds at most 2048 characters as they are sent, each line break as CR LF.
    const QString text = FUi.Memo1Text->toPlainText();
    if (text.contains(QLatin1Char('|')) ||
        Protocol::SentLength(text) > Protocol::MaxMessageLength) {
        QTextCursor cursor = FUi.Memo1Text->textCursor();
        const int anchor = cursor.anchor();
        const int position = cursor.position();
        QString fixed = Protocol::FitMessageLength(text);
        fixed.replace(QLatin1Char('|'), QLatin1Char('/'));
        const QSignalBlocker blocker(FUi.Memo1Text);
        FUi.Memo1Text->setPlainText(fixed);
        cursor = FUi.Memo1Text->textCursor();
        cursor.setPosition(qMin(anchor, static_cast<int>(fixed.size())));
        cursor.setPosition(qMin(position, static_cast<int>(fixed.size())), QTextCursor::KeepAnchor);
        FUi.Memo1Text->setTextCursor(cursor);
    }
    UpdateCommandStates();
}

void TMainWindow::MessageWork(const TMessageItem& AItem)
{
    FConversation->MessageWork(AItem);
}

void TMainWindow::MessageReceived(const TUserListeRec& AUser, const TIncomingNotice& ANotice,
                                  const QString& AText, bool AInTrayS)
{
    ResetEingangVerlauf(TLogListe::Eingang);
    ResetEingangVerlauf(TLogListe::Verlauf);
    if (ANotice.Restore)
        FensterMinimierenWiederherstellen(false);
    if (ANotice.Balloon)
        ShowBalloon(ANotice.BalloonTitle, AText);
    if (FOpen->OpensOnArrival(AUser, AInTrayS)) {
        SetAktUserName(AUser);
        FUi.Re1Log->setFocus();
    }
}

void TMainWindow::ReceiptWork(const TReceiptItem& AItem)
{
    FConversation->ReceiptWork(AItem);
    FGroup->ReceiptWork(AItem);
    FLater->ReceiptWork(AItem);
}

// --- Remote commands ------------------------------------------------------------------------

void TMainWindow::CommandWork(const TCommandItem& AItem)
{
    FRemoteCommands->Handle(AItem);
}

void TMainWindow::PuLb1RuhezustandClick()
{
    FConversation->SendRuhezustand(FUserListe->FindItem(FUi.Lb1Liste->currentRow()));
}

void TMainWindow::MenuHilfeUpdateClick()
{
    QString file;
    if (StartUpdater(FValues.ProgramDir,
                     {ProductName, windowTitle(), FValues.ProgramFile, QStringLiteral("Quillon"),
                      QStringLiteral("%1 %2").arg(FAktFont.pointSize()).arg(FAktFont.family())},
                     file))
        return;
    if (IsInTray())
        FensterMinimierenWiederherstellen(false);
    ShowInfo(
        tr("Es ist ein Fehler beim Aktualisieren aufgetreten!\r\nDie Datei \"%1\" konnte nicht "
           "gespeichert werden.")
            .arg(file));
}

// --- Autostart and the command channel ---------------------------------------------------------

bool TMainWindow::AutostartS() const
{
    return FAutostart->Enabled();
}

void TMainWindow::SetAutostartS(bool AValue)
{
    ProgInStartup(AValue);
    FEinstellungen.AutostartS = AutostartS();
}

bool TMainWindow::ProgInStartup(bool AAktivS)
{
    return FAutostart->Set(AAktivS);
}

void TMainWindow::ChannelCommand(const TRegistrySettings& ACommand)
{
    // Of the parameters handed over by another start only the desktop's actions count: keys of
    // a desktop that runs commands for its shortcuts.
    if (!ACommand.Parameters.isEmpty()) {
        const QStringList words = ACommand.Parameters.split(QLatin1Char('|'));
        if (words.contains(QLatin1String("--show")))
            BringToFront();
        else if (words.contains(QLatin1String("--hide")) && !IsInTray())
            FensterMinimierenWiederherstellen(true);
        else if (words.contains(QLatin1String("--unread")))
            MenuSpracheUngelesenClick();
        else if (words.contains(QLatin1String("--stop-speech")))
            MenuSpracheStoppenClick();
    } else if (!ACommand.SetFocus.isEmpty()) {
        if (IsActivationToken(ACommand.SetFocus) && ACommand.SetFocus != QLatin1String("1"))
            FWindows->TakeActivationToken(ACommand.SetFocus);
        BringToFront();
    } else if (!ACommand.Close.isEmpty()) {
        FAutoCloseS = true;
        MenuDateiBeendenClick(false);
    }
}

// --- Window state -------------------------------------------------------------------------------

void TMainWindow::BringToFront()
{
    if (IsInTray()) {
        FensterMinimierenWiederherstellen(false);
        return;
    }
    if (!isVisible())
        return;
    if (isMinimized())
        showNormal();
    show();
    TakeKeyboard(3);
    Q_EMIT BroughtToFront();
}

void TMainWindow::TakeKeyboard(int ATries)
{
    if (!isVisible() || isMinimized())
        return;
    // The keyboard belongs to an open modal dialog where there is one; every other dialog of
    // the window comes up with it.
    QWidget* target = QApplication::activeModalWidget();
    if (target == nullptr || (target != this && target->parentWidget() == nullptr))
        target = this;
    raise();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != this && top->isVisible() && top->parentWidget() == this)
            top->raise();
    target->raise();
    target->activateWindow();
    // The desktop is asked as a task bar would ask it: the key that brought the window back
    // reached another connection, and a request of the window's own may count as stealing.
    if (target->windowHandle() != nullptr)
        FWindows->RequestActivation(target->winId());
    // A window shown a moment ago is not yet the window manager's: ask again until it is.
    if (ATries > 1)
        QTimer::singleShot(150, this, [this, ATries] {
            if (!isActiveWindow() && QApplication::activeWindow() == nullptr)
                TakeKeyboard(ATries - 1);
        });
}

void TMainWindow::FensterMinimierenWiederherstellen(bool AMiniS)
{
    if (AMiniS) {
        SetIconHint(false);
        FTimer1StatusBar->stop();
        // Hidden from here on: the window's own minimise must not come back here.
        FKeys->SetHidden(true);
        if (!FTrayAvailable || FTrayAvailable()) {
            FUi.Cti->show();
            hide();
        } else {
            // Without a tray a hidden window could not be found again by the mouse: it goes to
            // the task bar, and the keys of the hidden window work all the same.
            if (!isVisible()) {
                // A window the desktop has never shown is not minimised by it (it would map it
                // as a normal window): it is shown first and minimised once it is on screen.
                if (FWindowMaximizedS)
                    showMaximized();
                else
                    show();
                MinimizeWhenExposed(50);
            } else if (!isMinimized()) {
                showMinimized();
            }
            if (!FNoTraySaidS) {
                FNoTraySaidS = true;
                const QString text =
                    tr("Kein Infobereich gefunden: Quillon ist in der Taskleiste minimiert.");
                FAnnouncer->SpeakText(text, false);
                ShowBalloon(ProductName, text);
            }
        }
    } else {
        FKeys->SetHidden(false);
        FNotifier->Hide();
        if (isMinimized())
            setWindowState((windowState() & ~Qt::WindowMinimized) |
                           (FWindowMaximizedS ? Qt::WindowMaximized : Qt::WindowNoState));
        if (FWindowMaximizedS && !isVisible())
            showMaximized();
        else
            show();
        FUi.Cti->hide();
        UpdateStatusBar();
        // Bring to front once the window is shown (the private message posted to itself).
        QMetaObject::invokeMethod(this, &TMainWindow::BringToFront, Qt::QueuedConnection);
    }
    Q_EMIT TrayChanged(AMiniS);
}

void TMainWindow::SetSecondKeys(TSecondKeys AKeys)
{
    FKeys->SetSecondKeys(AKeys);
    // The window's own commands answer to the same keys as the hidden window's.
    const bool f = AKeys == TSecondKeys::F1F2;
    ActionNamed("MenuDateiMinimierenJaws")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | (f ? Qt::Key_F1 : Qt::Key_Home)));
    ActionNamed("MenuSpracheUngelesenJaws")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | (f ? Qt::Key_F2 : Qt::Key_End)));
}

void TMainWindow::MinimizeWhenExposed(int ATries)
{
    if (!IsInTray() || isMinimized())
        return;
    if ((windowHandle() != nullptr && windowHandle()->isExposed()) || ATries <= 0) {
        showMinimized();
        return;
    }
    QTimer::singleShot(20, this, [this, ATries] { MinimizeWhenExposed(ATries - 1); });
}

void TMainWindow::MinimizeAfterSend()
{
    FTimer1Minimieren->stop();
    if (!FPresence->StandByS())
        FensterMinimierenWiederherstellen(true);
}

void TMainWindow::ShowBalloon(const QString& ATitle, const QString& AText)
{
    FNotifier->Notify(ATitle, AText, 15);
    Q_EMIT BalloonShown(ATitle, AText);
}

void TMainWindow::Beep()
{
    QApplication::beep();
    Q_EMIT Beeped();
}

void TMainWindow::ShowInfo(const QString& AText)
{
    auto* box = new QMessageBox(QMessageBox::Information, tr("Informationen"), AText,
                                QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText); // a peer's name may be part of the text
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
    Q_EMIT InfoShown(AText);
}

// --- Speech and the speech keys ---------------------------------------------------------------

QAction* TMainWindow::SpracheAction(const char* AName) const
{
    return findChild<QAction*>(QString::fromLatin1(AName));
}

void TMainWindow::MenuSpracheStoppenClick()
{
    FAnnouncer->Stop();
}

void TMainWindow::MenuSpracheUngelesenClick()
{
    SpeakText(tr("Ungelesen: %1").arg(FUi.Lb1Eingang->count()), false);
}

void TMainWindow::MenuSpracheWiederholenClick()
{
    SpeakText(FAnnouncer->LetzteMeldung(), false);
}

void TMainWindow::MenuSpracheLauterLeiserClick(TVoiceStep AStep)
{
    // The step's own item names it; at the limit the step only beeps.
    static const char* const actions[4] = {"MenuSpracheLauter", "MenuSpracheLeiser",
                                           "MenuSpracheSchneller", "MenuSpracheLangsamer"};
    const char* action = actions[static_cast<int>(AStep)];
    if (!FAnnouncer->StepVoice(AStep, StripAmpersands(SpracheAction(action)->text())))
        Beep();
}

void TMainWindow::LogVorlesen()
{
    SpeakText(FUi.Re1Log->toPlainText(), false);
}

void TMainWindow::PuCtiSoundsWiedergebenClick()
{
    FEinstellungen.SoundsWiedergebenS = FUi.PuCtiSoundsWiedergeben->isChecked();
    WriteSettings();
}

void TMainWindow::HotKeysEinrichten()
{
    FKeys->HotKeysEinrichten();
}

void TMainWindow::HotKeysEntfernen()
{
    FKeys->HotKeysEntfernen();
}

void TMainWindow::KeyHookEinrichten()
{
    FKeys->KeyHookEinrichten();
}

void TMainWindow::HotKeyPressed(int AId)
{
    Q_EMIT HotKeyHandled(AId);
    if (AId == 1 || AId == 2)
        FensterMinimierenWiederherstellen(false);
    else if (AId == 3 || AId == 4)
        MenuSpracheUngelesenClick();
    else if (AId == 5)
        MenuSpracheStoppenClick();
}

void TMainWindow::ArmKeyHookAfterStart()
{
    FTimer1DemoOrvek->stop();
    if (!FPresence->StandByS() && IsInTray())
        FKeys->EnsureKeyHook();
}

void TMainWindow::SessionUnlocked()
{
    FKeys->Rearm();
}

// --- Wiring ------------------------------------------------------------------------------------

void TMainWindow::ConnectSession()
{
    connect(FAnnouncer, &TAnnouncer::VoiceStateChanged, this, &TMainWindow::UpdateCommandStates);

    connect(FPresence, &TPresence::AwayChanged, this, &TMainWindow::SetFormCaption);
    // The line selected now stays selected, by the PC it shows.
    connect(FPresence, &TPresence::ListeChanged, this,
            [this] { ResetLb1Liste(FViews->ShownPC(FUi.Lb1Liste->currentRow())); });
    connect(FPresence, &TPresence::Reminder, this,
            [this](const QString& AText) { ShowBalloon(ProductName, AText); });
    // The status bar stood still while standing by; it counts and hints again from here.
    connect(FPresence, &TPresence::Reopened, this, &TMainWindow::UpdateStatusBar);
    connect(FPresence, &TPresence::Notice, this, &TMainWindow::ShowNotice);

    connect(FConversation, &TConversation::Sent, this, &TMainWindow::MessageSent);
    connect(FConversation, &TConversation::Failed, this, &TMainWindow::SendFailed);
    connect(FConversation, &TConversation::SendFinished, this, &TMainWindow::UpdateCommandStates);
    connect(FConversation, &TConversation::Balloon, this, &TMainWindow::ShowBalloon);
    connect(FConversation, &TConversation::Received, this, &TMainWindow::MessageReceived);
    connect(FConversation, &TConversation::Notice, this, &TMainWindow::ShowNotice);
    connect(FConversation, &TConversation::RuhezustandSent, this, [this](const QString& AName) {
        ShowInfo(tr("\"%1\" wird in den Ruhezustand versetzt!").arg(AName));
    });
    connect(FConversation, &TConversation::RuhezustandRefused, this,
            [this](const QString&, const QString& AWhy) { ShowInfo(AWhy); });
    connect(FRemoteCommands, &TRemoteCommands::KeyUnusable, this, [this](const QString& AText) {
        FAnnouncer->SpeakText(AText, true);
        ShowNotice(AText);
    });

    // The history says who has messages waiting, the status bar how many.
    connect(FLater, &TLaterDelivery::Changed, this, [this] {
        ResetEingangVerlauf(TLogListe::Verlauf);
        UpdateStatusBar();
    });
    connect(FLater, &TLaterDelivery::Delivered, FOpen, &TOpenConversation::Reopen);
    connect(FLater, &TLaterDelivery::Expired, FOpen, &TOpenConversation::Reopen);
    connect(FOpen, &TOpenConversation::Opened, this, &TMainWindow::ShowConversation);
    connect(FOpen, &TOpenConversation::LogsChanged, this, &TMainWindow::ResetEingangVerlauf);
    connect(FLater, &TLaterDelivery::Balloon, this, &TMainWindow::ShowBalloon);
    connect(FLater, &TLaterDelivery::Notice, this, &TMainWindow::ShowNotice);

    // A choice of several recipients: the recipient field names it, the text field takes text.
    connect(FAddressing, &TAddressing::Changed, this, [this] {
        // (A text written for several stays when the choice ends, also where it cannot go.)
        FUi.Memo1Text->setReadOnly(!FAddressing->HasRecipient());
        ShowRecipient();
        UpdateCommandStates();
    });
    connect(FGroup, &TGroupSend::Progress, this, [this](int ADone, int ATotal) {
        if (ADone < ATotal)
            ShowNotice(tr("Gesendet: %1 von %2").arg(ADone).arg(ATotal));
    });
    connect(FGroup, &TGroupSend::Finished, this, &TMainWindow::GroupSent);
    connect(FGroupView, &TGroupMessages::ResultShown, this, &TMainWindow::GroupResultShown);
    connect(FGroupView, &TGroupMessages::KeptForLater, this, [this](int AKept, int AFailed) {
        if (AFailed > 0)
            ShowInfo(AFailed == 1
                         ? tr("Eine Nachricht konnte nicht gespeichert werden!")
                         : tr("%1 Nachrichten konnten nicht gespeichert werden!").arg(AFailed));
        else if (AKept > 0)
            ShowNotice(AKept == 1 ? tr("Eine Nachricht wartet auf ihren Empfänger.")
                                  : tr("%1 Nachrichten warten auf ihre Empfänger.").arg(AKept));
    });

    connect(FKeys, &THiddenKeys::DoubleCtrl, this, &TMainWindow::MenuSpracheStoppenClick);
    connect(FKeys, &THiddenKeys::HotKey, this, &TMainWindow::HotKeyPressed);
}
