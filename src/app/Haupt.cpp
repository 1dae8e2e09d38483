#include "Haupt.h"

#include "TestEntry.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QScreen>

TQL_Form1::TQL_Form1(const TFormEnvironment& AEnvironment, QWidget* AParent)
    : QMainWindow(AParent)
    , FValues(AEnvironment.Values)
    , FClock(AEnvironment.Clock)
    , FParam(std::make_unique<TParamClass>(AEnvironment.Arguments, QSet<QChar>{QLatin1Char('/')}, true))
    , FEndpoints(new TUdpEndpoints(*this, AEnvironment.Udp, this))
{
    setObjectName(QStringLiteral("QL_Form1"));
    FormCreate();
}

TQL_Form1::~TQL_Form1()
{
    FEndpoints->CloseAll();
}

void TQL_Form1::FormCreate()
{
    FIsClosing = false;
    FIsRunning = false;
    FIsSending = false;
    FErwarteterAckPC.clear();
    FErwarteteAckID.clear();
    FUdpQueueGeneration = 0;

    // Start size 1200 x 900 and minimum 1000 x 700, each kept within the monitor's work area.
    const QRect work = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1200, 900);
    const QSize minimum(qMin(1000, work.width()), qMin(700, work.height()));
    setMinimumSize(minimum);
    resize(qMax(minimum.width(), qMin(1200, work.width())), qMax(minimum.height(), qMin(900, work.height())));

    FAktBackColor = QColor(Qt::white);
    FAktFont = QFont(QStringLiteral("Arial"));
    FAktFont.setPointSize(12);

    FSilentS = false;
    QDir().mkpath(FValues.AppDataDir);

    FAutoCloseS = true;
    FStandByS = false;
    FRuhezustandS = false;
    FEmpfangenS = false;
    FSoundS = false;
    FSchonGestartetS = false;

    setWindowTitle(FValues.LoginName + QStringLiteral(" (Online) - ") + ProductName);

    FEndpoints->OpenAll();

    FTimer0Start = new QTimer(this);
    FTimer0Start->setSingleShot(true);
    FTimer0Start->setInterval(5);
    connect(FTimer0Start, &QTimer::timeout, this, &TQL_Form1::Timer0StartTimer);
    if (!FSchonGestartetS)
        FTimer0Start->start();
}

void TQL_Form1::Timer0StartTimer()
{
    FTimer0Start->stop();
    FSchonGestartetS = true;
    FSilentS = FParam->HasParameter(QStringLiteral("/silent"));
    const bool quiet = FSilentS || FParam->HasParameter(QStringLiteral("/systemstartup"));
    if (!quiet)
        show();
    Report({{QStringLiteral("event"), QStringLiteral("started")},
            {QStringLiteral("pc"), FValues.PCName},
            {QStringLiteral("login"), FValues.LoginName},
            {QStringLiteral("shown"), !quiet}});
}

void TQL_Form1::SetTestEntry(TTestEntry* AEntry)
{
    FTestEntry = AEntry;
    if (FTestEntry != nullptr)
        connect(FTestEntry, &TTestEntry::CommandReceived, this, &TQL_Form1::TestCommand);
}

void TQL_Form1::Report(const QJsonObject& AEvent)
{
    if (FTestEntry != nullptr)
        FTestEntry->Report(AEvent);
}

void TQL_Form1::TestCommand(const QJsonObject& ACommand)
{
    const QString cmd = ACommand.value(QStringLiteral("cmd")).toString();
    if (cmd == QLatin1String("ping")) {
        Report({{QStringLiteral("event"), QStringLiteral("pong")}});
    } else if (cmd == QLatin1String("endpoints")) {
        Report({{QStringLiteral("event"), QStringLiteral("endpoints")},
                {QStringLiteral("befehl"), FEndpoints->UdpS1Befehl().Active()},
                {QStringLiteral("liste"), FEndpoints->UdpS1Liste().Active()},
                {QStringLiteral("sender"), FEndpoints->UdpC1Liste().Active()},
                {QStringLiteral("text"), FEndpoints->UdpS1Text().Active()},
                {QStringLiteral("empfang"), FEndpoints->UdpS1Empfang().Active()}});
    } else if (cmd == QLatin1String("quit")) {
        close();
        qApp->quit();
    }
}

void TQL_Form1::PresenceWork(const TPresenceItem& AItem)
{
    Report({{QStringLiteral("event"), QStringLiteral("presence")},
            {QStringLiteral("data"), AItem.Data},
            {QStringLiteral("peer"), AItem.PeerIP.toString()}});
}

void TQL_Form1::MessageWork(const TMessageItem& AItem)
{
    Report({{QStringLiteral("event"), QStringLiteral("message")},
            {QStringLiteral("peer"), AItem.PeerIP.toString()},
            {QStringLiteral("user"), AItem.UserNameR},
            {QStringLiteral("name"), AItem.NameR},
            {QStringLiteral("pc"), AItem.PCR},
            {QStringLiteral("text"), AItem.MsgText},
            {QStringLiteral("id"), AItem.MsgIDR}});
}

void TQL_Form1::ReceiptWork(const TReceiptItem& AItem)
{
    Report({{QStringLiteral("event"), QStringLiteral("receipt")},
            {QStringLiteral("pc"), AItem.AckPC},
            {QStringLiteral("id"), AItem.AckID}});
}

void TQL_Form1::CommandWork(const TCommandItem& AItem)
{
    Report({{QStringLiteral("event"), QStringLiteral("command")},
            {QStringLiteral("peer"), AItem.PeerIP.toString()},
            {QStringLiteral("cmd"), AItem.Cmd},
            {QStringLiteral("sek"), AItem.Sek}});
}
