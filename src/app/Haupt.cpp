/*
 * Builds the main window and runs the presence cycle of the program: it announces the own status
 * by UDP, takes in the presence of others and shows who is online. Start-up runs in two steps,
 * FormCreate from the constructor and then Timer0StartTimer from the event loop. From there
 * Timer1ListeTimer restarts itself after each broadcast until FStandByS is set. Incoming datagrams
 * reach the *Work handlers, where PresenceWork feeds the user list and redraws it through
 * ResetLb1Liste. FStandByS, FIsClosing and FSoundS are the shared switches: the first ends the
 * cycle, the second drops incoming presence, the third holds back sounds until the first wave of
 * answers is over. What happens is also emitted as JSON through Reported, and TestCommand takes
 * commands the same way.
 */
#include "Haupt.h"

#include "Fields.h"
#include "OwnInputIdleSource.h"
#include "Protocol.h"
#include "TestEntry.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {
// Starts each report with its "event" name; callers insert their own fields before passing it to
// Report.
QJsonObject Event(const char* AName)
{
    return {{QStringLiteral("event"), QString::fromLatin1(AName)}};
}
} // namespace

TQL_Form1::TQL_Form1(const TFormEnvironment& AEnvironment, QWidget* AParent)
    : QMainWindow(AParent)
    , FValues(AEnvironment.Values)
    , FClock(AEnvironment.Clock)
    , FBroadcastList(AEnvironment.BroadcastList)
    , FParam(std::make_unique<TParamClass>(AEnvironment.Arguments, QSet<QChar>{QLatin1Char('/')},
                                           true))
    , FEndpoints(new TUdpEndpoints(*this, AEnvironment.Udp, this))
{
    setObjectName(QStringLiteral("QL_Form1"));
    // Has to be set before FormCreate, which hands the plain pointer to TOwnStatus. A factory in
    // the environment takes precedence over MakeIdleSource.
    FIdleSource =
        AEnvironment.IdleSource ? AEnvironment.IdleSource(*FClock) : MakeIdleSource(*FClock);
    FormCreate();
}

// The endpoints are a child object, so ~QObject deletes them only after the members of this class
// are gone. Closing them here ends the traffic while the lists and the status that the handlers
// use still exist.
TQL_Form1::~TQL_Form1()
{
    FEndpoints->CloseAll();
}

// The order of the steps matters. The data directory is made before the lists that use it, and the
// controls, FOwnStatus and FLogListe exist before SetFormCaption, which reads the status and,
// through SetIconHint, the inbox count.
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
    // On a work area of 1366 x 728 the minimum is 1000 x 700 and the start size 1200 x 728. On 800
    // x 600 both shrink to 800 x 600, so the window cannot demand more room than the monitor has.
    const QSize minimum(qMin(1000, work.width()), qMin(700, work.height()));
    setMinimumSize(minimum);
    resize(qMax(minimum.width(), qMin(1200, work.width())),
           qMax(minimum.height(), qMin(900, work.height())));

    FAktBackColor = QColor(Qt::white);
    FAktFont = QFont(QStringLiteral("Arial"));
    FAktFont.setPointSize(12);

    FSilentS = false;
    ResetEinstellungen(FEinstellungen, false, FValues.LoginName);
    QDir().mkpath(FValues.AppDataDir);

    FAutoCloseS = true;
    FStandByS = false;
    FRuhezustandS = false;
    FEmpfangenS = false;
    FSoundS = false;
    FSchonGestartetS = false;

    CreateControls();
    FLetzteMeldungStr.clear();
    // Works with FClock and FIdleSource, which are declared before it in the class and are
    // therefore destroyed after it. Keep that order of declaration.
    FOwnStatus = std::make_unique<TOwnStatus>(*FClock, FIdleSource.get());
    FUserListe = std::make_unique<TUserListe>(*FClock);
    FPCListe = std::make_unique<TPCListe>(FValues.UserFileName);
    FLogListe = std::make_unique<TLogListe>(FValues.AppDataDir, *FClock);

    SetFormCaption(false);

    FEndpoints->OpenAll();

    // Makes a single-shot timer that is not started yet. Repetition comes from the handlers, which
    // start their timer again when the cycle is to go on, so a slow handler cannot pile up ticks.
    auto makeTimer = [this](int AInterval, void (TQL_Form1::*AHandler)()) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(AInterval);
        connect(timer, &QTimer::timeout, this, AHandler);
        return timer;
    };
    FTimer1Liste = new QTimer(this);
    FTimer1Liste->setSingleShot(true);
    FTimer1Liste->setInterval(3000);
    // A lambda because the handler takes a parameter and so does not fit makeTimer; a tick of the
    // timer is by definition not the start-up call.
    connect(FTimer1Liste, &QTimer::timeout, this, [this] { Timer1ListeTimer(false); });
    FTimer1Sounds = makeTimer(2900, &TQL_Form1::Timer1SoundsTimer);
    FTimer1UdpTimer = makeTimer(6000, &TQL_Form1::Timer1UdpTimerTimer);
    // Five milliseconds put the second half of the start-up into the event loop, after the
    // constructor has returned. Whoever creates the window can connect to Reported before the
    // "started" event is emitted.
    FTimer0Start = makeTimer(5, &TQL_Form1::Timer0StartTimer);
    if (!FSchonGestartetS)
        FTimer0Start->start();
}

void TQL_Form1::CreateControls()
{
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    // The buddy is what makes the & letter of a caption work: Alt with that letter moves the focus
    // to the control, not to the label.
    auto label = [central](const QString& ACaption, const char* AName, QWidget* ABuddy, int ATag) {
        auto* l = new QLabel(ACaption, central);
        l->setObjectName(QString::fromLatin1(AName));
        l->setBuddy(ABuddy);
        l->setProperty("Tag", ATag);
        return l;
    };
    auto list = [central](const char* AName, const QString& AAccessible, int ATag) {
        auto* l = new QListWidget(central);
        l->setObjectName(QString::fromLatin1(AName));
        l->setAccessibleName(AAccessible);
        l->setProperty("Tag", ATag);
        return l;
    };
    FLb1Eingang = list("Lb1Eingang", QStringLiteral("Nachrichteneingang"), 2);
    FLb1Liste = list("Lb1Liste", QStringLiteral("Online"), 1);
    FLb1Verlauf = list("Lb1Verlauf", QStringLiteral("Nachrichtenverlauf"), 3);
    FLe1Name = new QLineEdit(central);
    FLe1Name->setObjectName(QStringLiteral("Le1Name"));
    FLe1Name->setReadOnly(true);
    FLe1Name->setAccessibleName(QStringLiteral("Empfänger"));
    FLe1Name->setProperty("Tag", 1);
    FMemo1Text = new QPlainTextEdit(central);
    FMemo1Text->setObjectName(QStringLiteral("Memo1Text"));
    FMemo1Text->setAccessibleName(QStringLiteral("Text"));
    FMemo1Text->setProperty("Tag", 2);
    FRe1Log = new QPlainTextEdit(central);
    FRe1Log->setObjectName(QStringLiteral("Re1Log"));
    FRe1Log->setReadOnly(true);
    FRe1Log->setAccessibleName(QStringLiteral("Nachrichtenlog"));
    FRe1Log->setProperty("Tag", 3);
    FBtn1Status = new QPushButton(central);
    FBtn1Status->setObjectName(QStringLiteral("Btn1Status"));

    grid->addWidget(label(QStringLiteral("Nachrichten&eingang"), "Lbl1Eingang", FLb1Eingang, 4), 0,
                    0);
    grid->addWidget(FLb1Eingang, 1, 0);
    grid->addWidget(label(QStringLiteral("&Online"), "Lbl1Liste", FLb1Liste, 1), 2, 0);
    grid->addWidget(FLb1Liste, 3, 0);
    grid->addWidget(label(QStringLiteral("Nachrichten&verlauf"), "Lbl1Verlauf", FLb1Verlauf, 5), 4,
                    0);
    grid->addWidget(FLb1Verlauf, 5, 0);
    grid->addWidget(label(QStringLiteral("Emp&fänger:"), "Lbl1Name", FLe1Name, 0), 0, 1);
    grid->addWidget(FLe1Name, 1, 1);
    grid->addWidget(label(QStringLiteral("&Text:"), "Lbl1Text", FMemo1Text, 2), 2, 1);
    grid->addWidget(FMemo1Text, 3, 1);
    grid->addWidget(label(QStringLiteral("&Nachrichtenlog:"), "Lbl1Log", FRe1Log, 3), 4, 1);
    grid->addWidget(FRe1Log, 5, 1);
    grid->addWidget(FBtn1Status, 6, 1);
    setCentralWidget(central);
    CreateStatusMenus();
}

// Offers the same three states in the menu bar, the PuCti menu and the status button. Each of the
// nine entries calls one handler with its tag, 1 to 3, and is kept in FStatusActions[group][tag -
// 1] so that the handler can check the matching entry in the other two menus.
void TQL_Form1::CreateStatusMenus()
{
    const QString captions[3] = {QStringLiteral("&Online"), QStringLiteral("&Abwesend"),
                                 QStringLiteral("&Beschäftigt")};
    const char* names[3][3] = {
        {"MenuStatus1Online", "MenuStatus2Abwesend", "MenuStatus3Busy"},
        {"PuCtiStatus1Online", "PuCtiStatus2Abwesend", "PuCtiStatus3Beschaeftigt"},
        {"PuBtnStatus1Online", "PuBtnStatus2Abwesend", "PuBtnStatus3Busy"}};
    QMenu* menuStatus = menuBar()->addMenu(QStringLiteral("Stat&us"));
    menuStatus->setObjectName(QStringLiteral("MenuStatus"));
    FPuCti = new QMenu(this);
    FPuCti->setObjectName(QStringLiteral("PuCti"));
    QMenu* puCtiStatus = FPuCti->addMenu(QStringLiteral("&Status"));
    puCtiStatus->setObjectName(QStringLiteral("PuCtiStatus"));
    FPuBtnStatus = new QMenu(this);
    FPuBtnStatus->setObjectName(QStringLiteral("PuBtnStatus"));
    QMenu* menus[3] = {menuStatus, puCtiStatus, FPuBtnStatus};
    for (int group = 0; group < 3; ++group) {
        // One exclusive group for each menu: checking an entry unchecks the others of that menu
        // only, so the three menus have to be brought into line by the click handler.
        auto* radio = new QActionGroup(this);
        radio->setExclusive(true);
        for (int tag = 1; tag <= 3; ++tag) {
            QAction* action = menus[group]->addAction(captions[tag - 1]);
            action->setObjectName(QString::fromLatin1(names[group][tag - 1]));
            action->setCheckable(true);
            action->setData(tag);
            radio->addAction(action);
            // Only the menu bar entries get Ctrl+1 to Ctrl+3. The same shortcut on several active
            // actions would be ambiguous to Qt, and none of them would be triggered.
            if (group == 0)
                action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + tag)));
            connect(action, &QAction::triggered, this,
                    [this, tag] { MenuStatusOnlineAbwesendBeschaeftigtClick(tag); });
            FStatusActions[group][tag - 1] = action;
        }
    }
    FBtn1Status->setMenu(FPuBtnStatus);
}

// Runs once. The logs are loaded before the first inbox entry is opened and before both log lists
// are drawn, and the status is chosen before the first broadcast so that this already carries it.
void TQL_Form1::Timer0StartTimer()
{
    FTimer0Start->stop();
    FSchonGestartetS = true;
    FSilentS = FParam->HasParameter(QStringLiteral("/silent"));
    SetFormCaption(false);
    FLogListe->LoadLogs();
    // With an empty inbox an empty record is opened, which clears the name, the text and the log
    // view.
    SetAktUserName(FLogListe->Count(TLogListe::Eingang) > 0 ? FLogListe->Get(TLogListe::Eingang, 0)
                                                            : TUserListeRec{});
    // FSoundS is still false here, so this sets the status without sending; the first broadcast
    // comes from Timer1ListeTimer(true) below.
    MenuStatusOnlineAbwesendBeschaeftigtClick(TOwnStatus::TagOnline);
    ResetEingangVerlauf(TLogListe::Eingang);
    ResetEingangVerlauf(TLogListe::Verlauf);
    Timer1ListeTimer(true);
    // Either parameter keeps the window hidden. Everything else has run by then, and "started" is
    // reported with "shown" false.
    const bool quiet = FSilentS || FParam->HasParameter(QStringLiteral("/systemstartup"));
    if (!quiet)
        show();
    QJsonObject started = Event("started");
    started.insert(QStringLiteral("pc"), FValues.PCName);
    started.insert(QStringLiteral("login"), FValues.LoginName);
    started.insert(QStringLiteral("shown"), !quiet);
    Report(started);
}

void TQL_Form1::SendBroadcastListe(bool AOnlineS)
{
    // Automatic away is evaluated as part of each broadcast, so it is noticed at the pace of the
    // presence timer. The caption is changed before the datagram is built, and the StatusNr below
    // is read after the evaluation.
    switch (FOwnStatus->Evaluate(FEinstellungen.AutoAbwesendS, FEinstellungen.AbwesendMin)) {
    case TOwnStatus::TAway::Away:
        SetFormCaption(true);
        break;
    case TOwnStatus::TAway::Back:
        SetFormCaption(false);
        break;
    case TOwnStatus::TAway::NotAway:
        break;
    }
    Protocol::TPresence presence;
    presence.UserName = FValues.LoginName;
    presence.Name = FEinstellungen.Name;
    presence.PC = FValues.PCName;
    presence.StatusNr = FOwnStatus->StatusNr();
    presence.OnlineS = AOnlineS;
    presence.Onlinezeit = FOwnStatus->Onlinezeit;
    presence.UsersOnline = static_cast<int>(FUserListe->GetListe().size());
    const QString datagram = Protocol::BuildPresence(presence);

    // A test configuration without fixed ports sends to the own listener's port.
    const quint16 port = FEndpoints->Config().PortListe != 0 ? FEndpoints->Config().PortListe
                                                             : FEndpoints->UdpS1Liste().LocalPort();
    bool failed = false;
    QJsonArray targets;
    // A target that fails does not stop the loop: the others still get the datagram, and the
    // report lists all targets together with one common "failed".
    for (const TBroadcastRec& target : FBroadcastList()) {
        if (!FEndpoints->UdpC1Liste().SendTo(QHostAddress(target.BroadcastIP), port, datagram))
            failed = true;
        targets.append(target.BroadcastIP);
    }
    // Doubles the pause after a failure. Timer1ListeTimer sets 3000 before it calls this method
    // and starts the timer afterwards, so the 6000 holds for one round and the next one begins
    // with 3000 again.
    if (failed)
        FTimer1Liste->setInterval(6000);
    QJsonObject sent = Event("broadcast");
    sent.insert(QStringLiteral("data"), datagram);
    sent.insert(QStringLiteral("targets"), targets);
    sent.insert(QStringLiteral("failed"), failed);
    Report(sent);
}

void TQL_Form1::Timer1ListeTimer(bool AStartup)
{
    // The timer is also stopped for direct calls such as the one at start-up, so that only one
    // round is pending at a time. Returning under FStandByS breaks the chain; after a resume
    // Timer1UdpTimerTimer starts it again.
    FTimer1Liste->stop();
    if (FStandByS)
        return;
    // Must stand before SendBroadcastListe, which may raise the interval to 6000 after a failed
    // send.
    FTimer1Liste->setInterval(3000);
    if (AStartup) {
        // The parameter suppresses the sign-in sound and the spoken greeting only; the sounds
        // timer and the broadcast below run in either case.
        if (!FParam->HasParameter(QStringLiteral("/qls"))) {
            Ton(TSound::sSignin);
            if (FEinstellungen.StatusLesenS && !FOwnStatus->IsBusy())
                SpeakText(FEinstellungen.Name + QLatin1Char(' ') +
                              StatusText(TStatusMode::smOnline),
                          true);
        }
        FTimer1Sounds->setInterval(2900);
        FTimer1Sounds->start();
    }
    SendBroadcastListe(true);
    if (!FStandByS)
        FTimer1Liste->start();
}

// Ends the quiet phase of 2.9 seconds after start-up or resume. Until then, users who answer the
// first broadcast appear in the list without a sound or spoken status, and the list keeps the own
// PC selected.
void TQL_Form1::Timer1SoundsTimer()
{
    FTimer1Sounds->stop();
    FTimer1Sounds->setInterval(2900);
    if (FStandByS)
        return;
    FSoundS = true;
    // The reminder of unread messages comes with the tray.
}

// ATag has to be 1 to 3, because ATag - 1 indexes the action groups and the captions. The menus,
// the start-up and the test command all come through here.
void TQL_Form1::MenuStatusOnlineAbwesendBeschaeftigtClick(int ATag)
{
    if (!FOwnStatus->Choose(ATag)) {
        // Already chosen: keep the radio groups showing it.
        for (auto& group : FStatusActions)
            group[ATag - 1]->setChecked(true);
        return;
    }
    // setChecked does not emit triggered, so bringing the other menus into line does not call this
    // handler again.
    for (auto& group : FStatusActions)
        group[ATag - 1]->setChecked(true);
    static const QString buttonCaptions[3] = {QStringLiteral("Online..."),
                                              QStringLiteral("Abwesend..."),
                                              QStringLiteral("Beschäftigt...")};
    FBtn1Status->setText(buttonCaptions[ATag - 1]);
    FBtn1Status->setProperty("Tag", ATag);
    SetFormCaption(false);
    // After the quiet phase a new status is sent at once instead of with the next tick. During it,
    // the presence timer carries the change.
    if (FSoundS)
        SendBroadcastListe(true);
    if (ATag == TOwnStatus::TagBusy) {
        Ton(TSound::sBusy, true);
        if (FEinstellungen.StatusLesenS)
            SpeakText(FEinstellungen.Name + QLatin1Char(' ') + StatusText(TStatusMode::smBusy),
                      true);
    }
}

// The conditions are tested in the order away, busy, online, so away wins over a chosen busy.
// AAbwesendS forces away; with false the status itself is still asked, so passing false does not
// mean "not away". The result reads like "Anna (Online) - " followed by the product name.
void TQL_Form1::SetFormCaption(bool AAbwesendS)
{
    QString status;
    if (AAbwesendS || FOwnStatus->IsChosenAway() ||
        FOwnStatus->IsAbwesend(FEinstellungen.AutoAbwesendS, FEinstellungen.AbwesendMin))
        status = QStringLiteral("(Abwesend)");
    else if (!FOwnStatus->IsChosenOnline())
        status = QStringLiteral("(Beschäftigt)");
    else
        status = QStringLiteral("(Online)");
    const QString caption =
        FEinstellungen.Name + QLatin1Char(' ') + status + QStringLiteral(" - ") + ProductName;
    if (windowTitle() != caption)
        setWindowTitle(caption);
    if (QApplication::applicationDisplayName() != caption)
        QApplication::setApplicationDisplayName(caption);
    SetIconHint(AAbwesendS);
}

// Uses the same test for away as SetFormCaption, but a plain online status adds nothing. The
// number of unread messages is the number of inbox entries, so this has to run again after each
// change to the inbox.
void TQL_Form1::SetIconHint(bool AAbwesendS)
{
    QString hint = ProductName;
    if (AAbwesendS || FOwnStatus->IsChosenAway() ||
        FOwnStatus->IsAbwesend(FEinstellungen.AutoAbwesendS, FEinstellungen.AbwesendMin))
        hint += QStringLiteral(" (Abwesend)");
    else if (FOwnStatus->IsBusy())
        hint += QStringLiteral(" (Beschäftigt)");
    hint += QStringLiteral("; Ungelesen: %1").arg(FLogListe->Count(TLogListe::Eingang));
    if (hint != FIconHint)
        FIconHint = hint;
}

// Add records in ChangeS and SoundFlag what the datagram changed. Without a change the method ends
// there, so the regular repeats of known users cause no redraw and leave the selection alone.
void TQL_Form1::PresenceWork(const TPresenceItem& AItem)
{
    if (FIsClosing)
        return;
    QJsonObject event = Event("presence");
    event.insert(QStringLiteral("data"), AItem.Data);
    event.insert(QStringLiteral("peer"), AItem.PeerIP.toString());
    Report(event);
    const int selected = FLb1Liste->currentRow();
    // Remembered as a PC and before Add, because the row number may stand for another user once
    // the list has changed and been sorted.
    const QString selectedPC = selected >= 0 ? FUserListe->FindItem(selected).PC : QString();
    FUserListe->Add(AItem.Data);
    if (!FUserListe->ChangeS)
        return;
    // Field 4 is the PC of the sender. If it is the own one and the flag tells of online, away or
    // busy, the own change of status has come back, and the online time starts anew from it.
    if (ExtractField(AItem.Data, 4, QLatin1Char('|')) == FValues.PCName &&
        (FUserListe->SoundFlag &
         (TUserListe::SoundOnline | TUserListe::SoundAway | TUserListe::SoundBusy)) != 0)
        FOwnStatus->Onlinezeit = TimeOfDay(FClock->Now());
    ResetLb1Liste(selectedPC);
    const qint32 flag = FUserListe->SoundFlag;
    if (flag != 0) {
        // One sound for each datagram, in the order online, offline, away, with busy as the rest.
        // With the online and away bits both set, sOnline is played.
        TSound sound = TSound::sBusy;
        if (flag & TUserListe::SoundOnline)
            sound = TSound::sOnline;
        else if (flag & TUserListe::SoundOffline)
            sound = TSound::sOffline;
        else if (flag & TUserListe::SoundAway)
            sound = TSound::sAway;
        if (FSoundS)
            Ton(sound);
        // Cleared even when FSoundS kept the sound back, otherwise it would be played with a
        // later, unrelated change.
        FUserListe->SoundFlag = 0;
    }
}

QString TQL_Form1::GetAbteilungText(const QString& APC) const
{
    return FPCListe->GetAbteilungText(APC);
}

void TQL_Form1::ResetEingangVerlauf(int ANr)
{
    QListWidget* list = ANr == TLogListe::Eingang ? FLb1Eingang : FLb1Verlauf;
    const int nr = ANr == TLogListe::Eingang ? TLogListe::Eingang : TLogListe::Verlauf;
    // Kept as a row number, not as an entry. If row 4 of five was selected and three lines remain,
    // row 2 is selected next.
    int selected = list->currentRow();
    list->setUpdatesEnabled(false);
    list->clearSelection();
    list->clear();
    // The department text brings its own trailing space, so without one the line still reads "Anna
    // auf PC7". The arg call with several arguments replaces all places in one pass, which leaves
    // a "%2" inside a name as it is.
    for (const TUserListeRec& log : FLogListe->Liste(nr))
        list->addItem(
            QStringLiteral("%1 %2auf %3 (%4)")
                .arg(log.Name, GetAbteilungText(log.PC), log.PC, FormatDateTimeText(log.Zeit)));
    // A selection beyond the last line goes back by one; when several lines went at once the
    // list ends up on its last line rather than on none.
    if (selected >= list->count())
        selected = list->count() - 1;
    // Reached with no earlier selection or with an empty list; the first row is then chosen if
    // there is one.
    if (selected < 0)
        selected = 0;
    if (list->count() > 0)
        list->setCurrentRow(selected);
    list->setUpdatesEnabled(true);
    if (nr == TLogListe::Eingang)
        SetIconHint(false);
}

// Changes only what is shown and not the logs. The draft in FMemo1Text survives a switch between
// conversations and is cleared only when the new record has no PC.
void TQL_Form1::SetAktUserName(const TUserListeRec& AUser)
{
    FAktUserName = AUser;
    if (FAktUserName.PC.isEmpty())
        FMemo1Text->clear();
    // Text can be typed only while the PC of the conversation is in the user list.
    FMemo1Text->setReadOnly(FUserListe->FindIndex(FAktUserName.PC) < 0);
    FLe1Name->setText(FAktUserName.Name);
    FLe1Name->selectAll();
    QString text = FAktUserName.Text;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    // The log is plain text: nothing in a message is taken as markup. Line breaks of every kind
    // show as lines, and a last empty line follows the text.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Has to follow the replacement of "\r\n", or each such pair would become two line breaks.
    // "a\r\nb\rc" is shown as the lines a, b and c with an empty one after them.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FRe1Log->setPlainText(text.isEmpty() ? QString() : text + QLatin1Char('\n'));
    // Puts the cursor at the start so that a long message is shown from its beginning.
    QTextCursor cursor = FRe1Log->textCursor();
    cursor.movePosition(QTextCursor::Start);
    FRe1Log->setTextCursor(cursor);
}

void TQL_Form1::ResetLb1Liste(const QString& APC)
{
    FLb1Liste->setUpdatesEnabled(false);
    FLb1Liste->clearSelection();
    FLb1Liste->clear();
    // During the quiet phase the own PC is selected whatever the caller asks for, since users are
    // still arriving and the rows keep moving.
    const QString pc = FSoundS ? APC : FValues.PCName;
    FUserListe->Sort();
    int selectRow = 0;
    for (int i = 0; i < FUserListe->Count(); ++i) {
        const TUserListeRec user = FUserListe->Get(i);
        if (user.PC.isEmpty())
            continue;
        // The row is taken from the number of lines so far, not from i, because users without a PC
        // get no line. If index 0 has no PC and index 1 matches, row 0 is selected. Without a
        // match the first row stays chosen.
        if (user.PC == pc)
            selectRow = FLb1Liste->count();
        FLb1Liste->addItem(QStringLiteral("%1 %2auf %3 %4")
                               .arg(user.Name, GetAbteilungText(user.PC), user.PC,
                                    OnlineStatusText(user.StatusNr, user.Onlinezeit)));
    }
    if (FLb1Liste->count() > 0)
        FLb1Liste->setCurrentRow(selectRow);
    // Marks the change as drawn; PresenceWork tests this flag to decide whether to call here
    // again.
    FUserListe->ChangeS = false;
    if (FSoundS && FUserListe->Status().ChangeS() && FEinstellungen.StatusLesenS &&
        !FOwnStatus->IsBusy())
        SpeakText(FUserListe->Status().Text(), true);
    // Passes the current users on to the logs. The result is a set of bits, 1 for the inbox and 2
    // for the history, so 3 rebuilds both lists.
    const int changed = FLogListe->Update(FUserListe->GetListe());
    if (changed & 1)
        ResetEingangVerlauf(TLogListe::Eingang);
    if (changed & 2)
        ResetEingangVerlauf(TLogListe::Verlauf);
    if (!FAktUserName.PC.isEmpty()) {
        // Follows a changed name of the open conversation, looked up in the logs first and then
        // among the users. Only the name is replaced: SetAktUserName would also reset the log view
        // and its cursor.
        TUserListeRec current = FLogListe->Find(FAktUserName, false);
        if (current.PC.isEmpty())
            current = FUserListe->FindUser(FAktUserName.PC);
        if (!current.PC.isEmpty() && current.Name != FAktUserName.Name) {
            FAktUserName.Name = current.Name;
            FLe1Name->setText(FAktUserName.Name);
            FLe1Name->selectAll();
        }
    }
    FLb1Liste->setUpdatesEnabled(true);
    ReportListe();
}

void TQL_Form1::Ton(TSound ASound, bool ABusyS)
{
    // A sound refused here is not reported either, so a "ton" event stands for a sound that passed
    // the switches.
    if (!SoundAllowed(ASound, ABusyS, FOwnStatus->IsBusy(), FEinstellungen.SoundsWiedergebenS,
                      FEinstellungen.SoundsArr))
        return;
    QJsonObject event = Event("ton");
    event.insert(QStringLiteral("sound"), SoundIdentifier(ASound));
    Report(event);
    // Playback comes with the sound players.
}

// Whether a status may be spoken is checked by the callers through StatusLesenS, not here.
void TQL_Form1::SpeakText(const QString& AText, bool AMerkenS)
{
    QJsonObject event = Event("speak-request");
    event.insert(QStringLiteral("text"), AText);
    event.insert(QStringLiteral("merken"), AMerkenS);
    Report(event);
    // Without a voice selected nothing is spoken and nothing remembered; the speech facade
    // and its voices come with the speech module.
}

void TQL_Form1::closeEvent(QCloseEvent* AEvent)
{
    if (!FormCloseQuery()) {
        AEvent->ignore();
        return;
    }
    AEvent->accept();
    // Queued rather than called, so that the close event is finished before the event loop ends.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

bool TQL_Form1::FormCloseQuery()
{
    // A second close, for instance after EndSession, passes without another offline broadcast or
    // "closing" event.
    if (FIsClosing)
        return true;
    FAutoCloseS = true;
    // FStandByS is set before the offline broadcast and keeps the presence timer from announcing
    // the user online again. If it is already set by a suspend, the offline message has gone out
    // and the endpoints are closed, so nothing is sent.
    if (!FStandByS) {
        FStandByS = true;
        SendBroadcastListe(false);
    }
    FormClose();
    return true;
}

void TQL_Form1::FormClose()
{
    FTimer1Liste->stop();
    // From here on PresenceWork drops what arrives and PowerResume does nothing.
    FIsClosing = true;
    Report(Event("closing"));
}

// Takes the same steps as closing the window, but without a close event that could be refused.
// Both guards make a repeated call harmless: it only queues another quit.
void TQL_Form1::EndSession()
{
    FAutoCloseS = true;
    if (!FStandByS) {
        FStandByS = true;
        SendBroadcastListe(false);
    }
    if (!FIsClosing)
        FormClose();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TQL_Form1::PowerSuspend()
{
    FStandByS = true;
    // Counted up at suspend and again at resume, for example 0, 1, 2, so that a reader of
    // UdpQueueGeneration() can tell the time before a suspend from the time after it.
    ++FUdpQueueGeneration;
    // Has to go out before CloseAll, which takes away the socket it is sent through.
    SendBroadcastListe(false);
    FTimer1Liste->stop();
    FEndpoints->CloseAll();
    Report(Event("suspended"));
}

void TQL_Form1::PowerResume()
{
    if (!FStandByS || FIsClosing)
        return;
    ++FUdpQueueGeneration;
    FStandByS = false;
    // Starts a new quiet phase: the others will be reported as online once more, and that should
    // not sound for each of them.
    FSoundS = false;
    FUserListe->ResetMillisek();
    FOwnStatus->Onlinezeit = TimeOfDay(FClock->Now());
    // The endpoints are opened again only after six seconds, and the method ends with the program
    // listed as running but not yet sending.
    FTimer1UdpTimer->setInterval(6000);
    FTimer1UdpTimer->start();
    Report(Event("resumed"));
}

void TQL_Form1::Timer1UdpTimerTimer()
{
    FTimer1UdpTimer->stop();
    // Covers a suspend or a close within those six seconds; the endpoints then stay closed.
    if (FStandByS)
        return;
    FEndpoints->OpenAll();
    FTimer1Sounds->setInterval(2900);
    FTimer1Sounds->start();
    // The first broadcast follows 50 ms after opening, about 6 seconds after the resume, and
    // Timer1ListeTimer then returns to its own interval. Sounds are allowed 2.9 seconds after
    // opening.
    FTimer1Liste->setInterval(50);
    FTimer1Liste->start();
}

// Connects both directions, commands in and reports out. Call it once for an entry: a second call
// would connect again and double each command and report.
void TQL_Form1::SetTestEntry(TTestEntry* AEntry)
{
    FTestEntry = AEntry;
    if (FTestEntry == nullptr)
        return;
    connect(FTestEntry, &TTestEntry::CommandReceived, this, &TQL_Form1::TestCommand);
    connect(this, &TQL_Form1::Reported, FTestEntry, &TTestEntry::Report);
}

void TQL_Form1::Report(const QJsonObject& AEvent)
{
    Q_EMIT Reported(AEvent);
}

// "lines" holds what is shown and "pcs" what the user list contains, so the two can differ in
// length: a user without a PC is in "pcs" but has no line. "selected" counts in "lines" and is -1
// when nothing is shown.
void TQL_Form1::ReportListe()
{
    QJsonArray lines;
    QJsonArray pcs;
    for (int i = 0; i < FLb1Liste->count(); ++i)
        lines.append(FLb1Liste->item(i)->text());
    for (const TUserListeRec& user : FUserListe->GetListe())
        pcs.append(user.PC);
    QJsonObject event = Event("liste");
    event.insert(QStringLiteral("lines"), lines);
    event.insert(QStringLiteral("pcs"), pcs);
    event.insert(QStringLiteral("selected"), FLb1Liste->currentRow());
    Report(event);
}

// A missing or unknown "cmd" matches no branch and is ignored without an answer.
void TQL_Form1::TestCommand(const QJsonObject& ACommand)
{
    const QString cmd = ACommand.value(QStringLiteral("cmd")).toString();
    if (cmd == QLatin1String("ping")) {
        Report(Event("pong"));
    } else if (cmd == QLatin1String("endpoints")) {
        QJsonObject event = Event("endpoints");
        event.insert(QStringLiteral("befehl"), FEndpoints->UdpS1Befehl().Active());
        event.insert(QStringLiteral("liste"), FEndpoints->UdpS1Liste().Active());
        event.insert(QStringLiteral("sender"), FEndpoints->UdpC1Liste().Active());
        event.insert(QStringLiteral("text"), FEndpoints->UdpS1Text().Active());
        event.insert(QStringLiteral("empfang"), FEndpoints->UdpS1Empfang().Active());
        Report(event);
    } else if (cmd == QLatin1String("status")) {
        MenuStatusOnlineAbwesendBeschaeftigtClick(ACommand.value(QStringLiteral("tag")).toInt());
    } else if (cmd == QLatin1String("liste")) {
        ReportListe();
    } else if (cmd == QLatin1String("close")) {
        // Goes through closeEvent like a click on the window's close button, so the offline
        // broadcast and the "closing" event come with it.
        close();
    }
}

void TQL_Form1::MessageWork(const TMessageItem& AItem)
{
    QJsonObject event = Event("message");
    // JSON has no type for an address, so the peer goes out as text, as in the presence and
    // command events.
    event.insert(QStringLiteral("peer"), AItem.PeerIP.toString());
    event.insert(QStringLiteral("user"), AItem.UserNameR);
    event.insert(QStringLiteral("name"), AItem.NameR);
    event.insert(QStringLiteral("pc"), AItem.PCR);
    event.insert(QStringLiteral("text"), AItem.MsgText);
    event.insert(QStringLiteral("id"), AItem.MsgIDR);
    Report(event);
}

void TQL_Form1::ReceiptWork(const TReceiptItem& AItem)
{
    QJsonObject event = Event("receipt");
    event.insert(QStringLiteral("pc"), AItem.AckPC);
    event.insert(QStringLiteral("id"), AItem.AckID);
    Report(event);
}

void TQL_Form1::CommandWork(const TCommandItem& AItem)
{
    QJsonObject event = Event("command");
    event.insert(QStringLiteral("peer"), AItem.PeerIP.toString());
    event.insert(QStringLiteral("cmd"), AItem.Cmd);
    event.insert(QStringLiteral("sek"), AItem.Sek);
    Report(event);
}
