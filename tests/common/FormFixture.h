#pragma once

#include "BackFontDlg.h"
#include "FakeClock.h"
#include "FreePorts.h"
#include "Language.h"
#include "MainWindow.h"
#include "OptionenDlgC.h"
#include "PlatformFakes.h"
#include "SpeechFakes.h"
#include "TestProbe.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <memory>

// The window's control, menu, action or timer of that object name; the test fails at once when
// there is none.
template <class T>
T* Child(const QObject& AOwner, const QString& AName)
{
    T* child = AOwner.findChild<T*>(AName);
    if (child == nullptr)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(AName));
    return child;
}
template <class T>
T* Child(const QObject& AOwner, const char* AName)
{
    return Child<T>(AOwner, QString::fromLatin1(AName));
}

// Triggers the window's action of that name as its menu entry or its key does. False, and
// nothing happens, when the action is disabled: the user could not reach it either.
inline bool Trigger(const QObject& AOwner, const char* AName)
{
    QAction* action = Child<QAction>(AOwner, AName);
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

// The dialog of that kind that is open on the screen, or nullptr.
template <class T>
T* OpenDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<T*>(top); dialog != nullptr && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The dialog of that kind once it is open and the active window: a key pressed before that
// reaches no window whose shortcuts (a button's Alt+letter) could take it. nullptr when none
// opened within ATimeoutMs.
template <class T>
T* ActiveDialog(int ATimeoutMs = 10000)
{
    // (Qt counts a dialog active already while its parent window still has the keyboard.)
    T* dialog = nullptr;
    const bool active = QTest::qWaitFor(
        [&] {
            dialog = OpenDialog<T>();
            return dialog != nullptr && QApplication::activeWindow() == dialog;
        },
        ATimeoutMs);
    return active ? dialog : nullptr;
}

// Idle source the test sets by hand.
class TFakeIdle final : public TIdleSource {
public:
    std::optional<quint32> Last;
    bool Tells = true; // false: the session does not tell its idle time
    std::optional<quint32> LastInputTick() override { return Last; }
    bool CanTell() const override { return Tells; }
};

// One main window on loopback with free ports, a fake clock, a temporary home and a record of
// everything it reports. Its presence broadcasts go to its own presence listener.
class TFormFixture {
public:
    // APrepare runs before the window is created, e.g. to put logs into its folders.
    explicit TFormFixture(QStringList AArguments = {},
                          std::function<TBroadcastList()> ATargets = {},
                          std::function<void(const TProcessValues&)> APrepare = {})
        : Clock(std::make_shared<TFakeClock>())
    {
        TFormEnvironment& env = Env;
        env.Values.LoginName = QStringLiteral("tester");
        env.Values.PCName = QStringLiteral("PCT");
        env.Values.AppDataDir = Home.filePath(QStringLiteral("data/Quillon/"));
        env.Values.ConfigDir = Home.filePath(QStringLiteral("config/Quillon/"));
        env.Values.StartupLnk = Home.filePath(QStringLiteral("config/autostart/Quillon.desktop"));
        env.Values.ProgramDir = Home.filePath(QStringLiteral("bin/"));
        env.Values.UserFileName = env.Values.ProgramDir + QStringLiteral("User.txt");
        env.Values.ProgramFile = env.Values.ProgramDir + QStringLiteral("Quillon");
        env.Udp.BindAddress = QHostAddress(QHostAddress::LocalHost);
        BasePort = FreePorts();
        env.Udp.PortBefehl = BasePort;
        env.Udp.PortListe = BasePort + 1;
        env.Udp.PortText = BasePort + 2;
        env.Udp.PortEmpfang = BasePort + 3;
        env.Interfaces = [this] {
            return Interfaces;
        };
        env.Arguments = AArguments;
        env.Clock = Clock;
        env.BroadcastList = ATargets ? ATargets : [] {
            return TBroadcastList{{QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0"),
                                   QStringLiteral("127.0.0.1"),
                                   QStringLiteral("00-00-00-00-00-00")}};
        };
        QDir().mkpath(env.Values.AppDataDir);
        QDir().mkpath(env.Values.ProgramDir);
        if (APrepare)
            APrepare(env.Values);
        env.Speech = [this] {
            return MakeFakeSpeech(Voice1, Voice2, ScreenReaders);
        };
        env.SharedScreenReaders = [this] {
            return std::make_unique<TScreenReaders>(ScreenReaders);
        };
        env.KeyboardObserver = [this] {
            return std::make_unique<TFakeKeyboardObserver>(Keys);
        };
        env.HotKeys = [this] {
            return std::make_unique<TFakeHotKeys>(HotKeys);
        };
        env.Windows = Windows;
        env.TrayAvailable = [this] {
            return Tray;
        };
        env.PowerEvents = [this] {
            auto power = std::make_unique<TFakePowerEvents>();
            Power = power.get();
            return std::unique_ptr<TPowerEvents>(std::move(power));
        };
        env.Ask = [this](QWidget*, const QString& AQuestion) {
            Questions << AQuestion;
            if (WhileAsking)
                WhileAsking();
            return Answer;
        };
        env.IdleSource = [this](const TClock&) {
            auto idle = std::make_unique<TFakeIdle>();
            Idle = idle.get();
            return std::unique_ptr<TIdleSource>(std::move(idle));
        };
        // The program's own language layer; nothing changes the language unless a test does.
        env.ApplyLanguage = [this](const QString& AChoice) {
            Language->Choose(AChoice);
        };
        Create();
    }

    // The program ends (the window is destroyed without closing, as when it is killed) and
    // starts again on the same folders.
    void Restart()
    {
        Probe.reset();
        Form.reset();
        Events.clear();
        Create();
    }

    void Create()
    {
        Form = std::make_unique<TMainWindow>(Env);
        Probe = std::make_unique<TTestProbe>(*Form);
        QObject::connect(Probe.get(), &TTestProbe::Reported,
                         [this](const QJsonObject& AEvent) { Events << AEvent; });
    }

    // The start-up sequence has run; the closing steps have run.
    bool Started() const { return !Of(QStringLiteral("started")).isEmpty(); }
    bool Closed() const { return !Of(QStringLiteral("closing")).isEmpty(); }

    // The settings as stored in the window's settings file, and storing them there.
    TSettingsRecord StoredSettings() const
    {
        QSettings store(SettingsFileName(Env.Values.ConfigDir), QSettings::IniFormat);
        TSettingsRecord record;
        LoadSettings(store, false, record);
        return record;
    }
    void StoreSettings(const TSettingsRecord& ARecord) const
    {
        QSettings store(SettingsFileName(Env.Values.ConfigDir), QSettings::IniFormat);
        SaveSettings(store, ARecord);
    }

    // Events of one kind reported so far.
    QList<QJsonObject> Of(const QString& AName) const
    {
        QList<QJsonObject> result;
        for (const QJsonObject& e : Events)
            if (e.value(QStringLiteral("event")).toString() == AName)
                result << e;
        return result;
    }
    QStringList Sounds() const
    {
        QStringList result;
        for (const QJsonObject& e : Of(QStringLiteral("ton")))
            result << e.value(QStringLiteral("sound")).toString();
        return result;
    }
    // Sends a datagram to the window's presence listener.
    void SendPresence(const QByteArray& AData)
    {
        Sender.writeDatagram(AData, QHostAddress::LocalHost,
                             Form->Endpoints().UdpS1Liste().LocalPort());
    }

    QTemporaryDir Home;
    // Goes last: the program's texts are German again once the fixture is gone.
    std::unique_ptr<TLanguageTexts> Language = std::make_unique<TLanguageTexts>();
    TFormEnvironment Env;
    TFakePowerEvents* Power = nullptr; // owned by the window
    QStringList Questions;             // what the window asked
    bool Answer = true;                // and what the user answers
    std::function<void()> WhileAsking; // what happens while the question waits
    std::shared_ptr<TFakeVoiceBackend::TLog> Voice1 = std::make_shared<TFakeVoiceBackend::TLog>();
    std::shared_ptr<TFakeVoiceBackend::TLog> Voice2 = std::make_shared<TFakeVoiceBackend::TLog>();
    std::shared_ptr<TFakeScreenReaders> ScreenReaders = std::make_shared<TFakeScreenReaders>();
    std::shared_ptr<TFakeKeyboardObserver::TShared> Keys =
        std::make_shared<TFakeKeyboardObserver::TShared>();
    std::shared_ptr<TFakeHotKeys::TShared> HotKeys = std::make_shared<TFakeHotKeys::TShared>();
    bool Tray = true; // whether the desktop has a tray
    quint16 BasePort = 0;
    // The interfaces the window sees: the loopback network, so commands from it are obeyed.
    TNetworkInterfaceList Interfaces{
        MakeNetworkInterface(0x7F000001u, 0xFF000000u, 0, true, false, true, false, false)};
    std::shared_ptr<TFakeClock> Clock;
    TFakeIdle* Idle = nullptr;
    std::shared_ptr<TFakeDesktopWindows> Windows = std::make_shared<TFakeDesktopWindows>();
    std::unique_ptr<TMainWindow> Form;
    std::unique_ptr<TTestProbe> Probe;
    QList<QJsonObject> Events;
    QUdpSocket Sender;
};

// The window started, shown and active, as a user finds it.
inline void ShowActive(TFormFixture& f)
{
    QTRY_VERIFY(f.Started());
    f.Form->show();
    f.Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
}
