#pragma once

#include "Clock.h"
#include "Parameter.h"
#include "ProcessValues.h"
#include "UdpEndpoints.h"
#include "UserListeRec.h"

#include <QFont>
#include <QColor>
#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <optional>

class TTestEntry;

// What the main window needs from outside: the process-wide values, the network endpoints'
// configuration, the command line and the clock.
struct TFormEnvironment {
    TProcessValues Values;
    TUdpConfig Udp;
    std::optional<QStringList> Arguments; // nothing: the process's own command line
    std::shared_ptr<TClock> Clock = std::make_shared<TSystemClock>();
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

    TUdpEndpoints& Endpoints() { return *FEndpoints; }
    const TParamClass& Param() const { return *FParam; }
    const TProcessValues& Values() const { return FValues; }
    bool SchonGestartetS() const { return FSchonGestartetS; }
    // Connects the test entry; the window reports what it handles through it.
    void SetTestEntry(TTestEntry* AEntry);

private:
    void FormCreate();
    void Timer0StartTimer();
    void TestCommand(const QJsonObject& ACommand);
    void Report(const QJsonObject& AEvent);

    TProcessValues FValues;
    std::shared_ptr<TClock> FClock;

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
    QFont FAktFont;
    QColor FAktBackColor;

    std::unique_ptr<TParamClass> FParam;
    TUdpEndpoints* FEndpoints = nullptr;
    QTimer* FTimer0Start = nullptr;
    TTestEntry* FTestEntry = nullptr;
};
