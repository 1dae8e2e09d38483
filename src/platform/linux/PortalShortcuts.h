#pragma once

#include "KeyboardPlatform.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

class QDBusArgument;

// One shortcut as the portal passes it: its id and its properties (a(sa{sv})).
struct TPortalShortcut {
    QString Id;
    QVariantMap Properties;
};
using TPortalShortcutList = QList<TPortalShortcut>;
QDBusArgument& operator<<(QDBusArgument& AArgument, const TPortalShortcut& AShortcut);
const QDBusArgument& operator>>(const QDBusArgument& AArgument, TPortalShortcut& AShortcut);
Q_DECLARE_METATYPE(TPortalShortcut)

// The desktop portal's global shortcuts (org.freedesktop.portal.GlobalShortcuts), the way a
// Wayland session lets a program have keys while another program has the focus. One portal
// session lives as long as the program: its shortcuts are bound once, with their descriptions
// and the keys the program prefers; the desktop may ask the user and lets them assign other
// keys, which the program then uses. Everything is asked without waiting.
class TPortalShortcuts : public QObject {
    Q_OBJECT
public:
    struct TShortcut {
        QString Id;
        QString Description;      // translated in the context "TPortalShortcuts" when bound
        QString PreferredTrigger; // in the portal's notation: "CTRL+ALT+Page_Down"
    };
    enum class TState { Asking, Bound, Unavailable };

    // AAppId: the desktop entry's name without ".desktop", under which the portal knows the
    // program.
    TPortalShortcuts(const QDBusConnection& ABus, QString AAppId, QList<TShortcut> AShortcuts,
                     QObject* AParent = nullptr);
    ~TPortalShortcuts() override;

    // Asks the portal for a session and binds the shortcuts.
    void Start();
    TState State() const { return FState; }
    // The key the desktop shows for a shortcut ("Ctrl+Alt+Page Down"); empty where none is
    // assigned or nothing is known yet.
    QString Trigger(const QString& AId) const { return FTriggers.value(AId); }

Q_SIGNALS:
    // Bound, or found unavailable: State() tells which.
    void Settled();
    // A shortcut's key was pressed; AToken lets the program's window take the focus (empty
    // where the portal gives none).
    void Activated(const QString& AId, const QString& AToken);
    // The user assigned other keys.
    void TriggersChanged();

private Q_SLOTS:
    void SessionCreated(uint AResponse, const QVariantMap& AResults);
    void ShortcutsBound(uint AResponse, const QVariantMap& AResults);
    void OnActivated(const QDBusMessage& AMessage);
    void OnShortcutsChanged(const QDBusMessage& AMessage);

private:
    // The path of the request object a call with AToken answers on.
    QString RequestPath(const QString& AToken) const;
    // Calls AMethod with AArguments; the answer's Response signal goes to ASlot.
    void Request(const QString& AMethod, const QVariantList& AArguments, const QString& AToken,
                 const char* ASlot);
    void Bind();
    void Fail();
    void ReadTriggers(const QVariant& AShortcuts);

    QDBusConnection FBus;
    QString FAppId;
    QList<TShortcut> FShortcuts;
    TState FState = TState::Asking;
    QString FSession;
    QString FPendingRequest;
    QMap<QString, QString> FTriggers;
    int FTokenCount = 0;
};

// The global keys of a Wayland session through the portal: while armed, Activated of "show" is
// key 1, of "unread" key 3, of "stop-speech" key 5. The portal's session outlives each arming,
// so that the desktop asks the user only once.
class TPortalHotKeys : public THotKeys {
public:
    explicit TPortalHotKeys(std::shared_ptr<TPortalShortcuts> AShortcuts);
    ~TPortalHotKeys() override;
    bool Register(TSecondKeys ASecond, std::function<void(int AId)> APressed) override;
    void Unregister() override;

private:
    std::shared_ptr<TPortalShortcuts> FShortcuts;
    QMetaObject::Connection FConnection;
};
