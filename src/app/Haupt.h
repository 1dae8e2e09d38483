#pragma once

#include "Clock.h"
#include "Einstellungen.h"
#include "IdleSource.h"
#include "LogListe.h"
#include "Network.h"
#include "OwnStatus.h"
#include "PCListe.h"
#include "Parameter.h"
#include "ProcessValues.h"
#include "SoundTypes.h"
#include "UdpEndpoints.h"
#include "UserListe.h"
#include "UserListeRec.h"

#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QMenu;
class QPushButton;
class TTestEntry;

// What the main window needs from outside; tests replace the clock, the network and the
// idle source.
struct TFormEnvironment {
    TProcessValues Values;
    TUdpConfig Udp;
    std::optional<QStringList> Arguments; // nothing: the process's own command line
    std::shared_ptr<TClock> Clock = std::make_shared<TSystemClock>();
    // The presence broadcast targets, asked afresh for every broadcast.
    std::function<TBroadcastList()> BroadcastList = [] {
        TBroadcastList list;
        GetBroadcastList(false, list);
        return list;
    };
    // Nothing: the X server's idle time, else the program's own input.
    std::function<std::unique_ptr<TIdleSource>(const TClock&)> IdleSource;
};

// The main window: owns every long-lived object and all program state.
class TQL_Form1 : public QMainWindow, public TUdpWorkHandler {
    Q_OBJECT
public:
    static inline const QString ProductName = QStringLiteral("Quillon V1.13");

    explicit TQL_Form1(const TFormEnvironment& AEnvironment, QWidget* AParent = nullptr);
    ~TQL_Form1() override;

    // TUdpWorkHandler
    qint32 UdpQueueGeneration() const override { return FUdpQueueGeneration; }
    bool StandByS() const override { return FStandByS; }
    void PresenceWork(const TPresenceItem& AItem) override;
    void MessageWork(const TMessageItem& AItem) override;
    void ReceiptWork(const TReceiptItem& AItem) override;
    void CommandWork(const TCommandItem& AItem) override;

    // One presence datagram to every broadcast target, after evaluating automatic away.
    void SendBroadcastListe(bool AOnlineS);
    // The presence timer; AStartup for the one call of the start-up sequence.
    void Timer1ListeTimer(bool AStartup = false);
    // Handler of the nine status menu entries; ATag 1 online, 2 away, 3 busy.
    void MenuStatusOnlineAbwesendBeschaeftigtClick(int ATag);
    // Rebuilds the online list and keeps the line of APC selected.
    void ResetLb1Liste(const QString& APC);
    // "(department) " of a PC from the user directory, or empty.
    QString GetAbteilungText(const QString& APC) const;
    // Rebuilds the inbox (ANr 1) or the history (any other ANr).
    void ResetEingangVerlauf(int ANr);
    // The open conversation; writing it shows it.
    TUserListeRec AktUserName() const { return FAktUserName; }
    void SetAktUserName(const TUserListeRec& AUser);
    void SetFormCaption(bool AAbwesendS);
    void SetIconHint(bool AAbwesendS);
    // Plays an event sound subject to the sound switches.
    void Ton(TSound ASound, bool ABusyS = false);
    // The one entry point of spoken events.
    void SpeakText(const QString& AText, bool AMerkenS);

    // Leaving: the end of the logon session (and termination signals) close without asking.
    void EndSession();
    // Suspend and resume of the workstation.
    void PowerSuspend();
    void PowerResume();

    TUdpEndpoints& Endpoints() { return *FEndpoints; }
    const TParamClass& Param() const { return *FParam; }
    const TProcessValues& Values() const { return FValues; }
    TUserListe& UserListe() { return *FUserListe; }
    TLogListe& LogListe() { return *FLogListe; }
    TPCListe& PCListe() { return *FPCListe; }
    TOwnStatus& OwnStatus() { return *FOwnStatus; }
    TEinstellungen& Einstellungen() { return FEinstellungen; }
    bool SchonGestartetS() const { return FSchonGestartetS; }
    bool SoundS() const { return FSoundS; }
    bool IsClosing() const { return FIsClosing; }
    QString IconHint() const { return FIconHint; }
    QString LetzteMeldungStr() const { return FLetzteMeldungStr; }
    QTimer* Timer1Liste() const { return FTimer1Liste; }
    QListWidget* Lb1Liste() const { return FLb1Liste; }
    QListWidget* Lb1Eingang() const { return FLb1Eingang; }
    QListWidget* Lb1Verlauf() const { return FLb1Verlauf; }
    QLineEdit* Le1Name() const { return FLe1Name; }
    QPlainTextEdit* Re1Log() const { return FRe1Log; }
    QPlainTextEdit* Memo1Text() const { return FMemo1Text; }
    QTimer* Timer1UdpTimer() const { return FTimer1UdpTimer; }
    // Connects the test entry; the window reports what it handles through it.
    void SetTestEntry(TTestEntry* AEntry);

Q_SIGNALS:
    // What the window handled, for the test entry and tests: {"event": ..., ...}.
    void Reported(const QJsonObject& AEvent);

protected:
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void FormCreate();
    void CreateControls();
    void CreateStatusMenus();
    void Timer0StartTimer();
    void Timer1SoundsTimer();
    void Timer1UdpTimerTimer();
    // The close check: offline once, then the closing steps. False keeps the program running.
    bool FormCloseQuery();
    void FormClose();
    void TestCommand(const QJsonObject& ACommand);
    void Report(const QJsonObject& AEvent);
    void ReportListe();

    TProcessValues FValues;
    std::shared_ptr<TClock> FClock;
    std::function<TBroadcastList()> FBroadcastList;
    std::unique_ptr<TIdleSource> FIdleSource;

    bool FIsClosing = false;
    bool FIsRunning = false;
    bool FIsSending = false;
    QString FErwarteterAckPC;
    QString FErwarteteAckID;
    qint32 FUdpQueueGeneration = 0;
    bool FSilentS = false;
    bool FRuhezustandS = false;
    bool FAutoCloseS = true;
    bool FStandByS = false;
    bool FEmpfangenS = false;
    bool FSoundS = false;
    bool FSchonGestartetS = false;
    TUserListeRec FAktUserName;
    TEinstellungen FEinstellungen;
    QString FLetzteMeldungStr;
    QString FIconHint;
    QFont FAktFont;
    QColor FAktBackColor;

    std::unique_ptr<TParamClass> FParam;
    std::unique_ptr<TUserListe> FUserListe;
    std::unique_ptr<TPCListe> FPCListe;
    std::unique_ptr<TLogListe> FLogListe;
    std::unique_ptr<TOwnStatus> FOwnStatus;
    TUdpEndpoints* FEndpoints = nullptr;
    QTimer* FTimer0Start = nullptr;
    QTimer* FTimer1Liste = nullptr;
    QTimer* FTimer1Sounds = nullptr;
    QTimer* FTimer1UdpTimer = nullptr;

    QListWidget* FLb1Liste = nullptr;
    QListWidget* FLb1Eingang = nullptr;
    QListWidget* FLb1Verlauf = nullptr;
    QLineEdit* FLe1Name = nullptr;
    QPlainTextEdit* FRe1Log = nullptr;
    QPlainTextEdit* FMemo1Text = nullptr;
    QPushButton* FBtn1Status = nullptr;
    QMenu* FPuCti = nullptr;
    QMenu* FPuBtnStatus = nullptr;
    // The three radio groups of the status menus, each indexed by tag - 1.
    std::array<std::array<QAction*, 3>, 3> FStatusActions{};

    TTestEntry* FTestEntry = nullptr;
};
