/*
 * Obtains global shortcuts from the desktop portal in a chain of asynchronous steps and passes key
 * presses on as numbered hot keys. Start asks for a session, SessionCreated stores its path and
 * calls Bind, and ShortcutsBound reads the assigned keys; a failure on the way ends in Fail. Each
 * step goes through Request, which keeps the path of the one awaited answer in FPendingRequest, so
 * the steps must run one after the other. TPortalHotKeys only connects to and disconnects from the
 * shared TPortalShortcuts, leaving the portal session untouched.
 */
#include "PortalShortcuts.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMetaType>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

// The order of the two fields makes the wire type (sa{sv}); the reading operator below must keep
// the same order.
QDBusArgument& operator<<(QDBusArgument& AArgument, const TPortalShortcut& AShortcut)
{
    AArgument.beginStructure();
    AArgument << AShortcut.Id << AShortcut.Properties;
    AArgument.endStructure();
    return AArgument;
}

const QDBusArgument& operator>>(const QDBusArgument& AArgument, TPortalShortcut& AShortcut)
{
    AArgument.beginStructure();
    AArgument >> AShortcut.Id >> AShortcut.Properties;
    AArgument.endStructure();
    return AArgument;
}

TPortalShortcuts::TPortalShortcuts(const QDBusConnection& ABus, QString AAppId,
                                   QList<TShortcut> AShortcuts, QObject* AParent)
    : QObject(AParent)
    , FBus(ABus)
    , FAppId(std::move(AAppId))
    , FShortcuts(std::move(AShortcuts))
{
    // Bind puts the list into a QVariant, and QtDBus can only marshal types of the program's own
    // that are registered, the element as well as the list.
    qDBusRegisterMetaType<TPortalShortcut>();
    qDBusRegisterMetaType<TPortalShortcutList>();
}

TPortalShortcuts::~TPortalShortcuts()
{
    // The path is empty until SessionCreated has stored one, and then there is nothing to close.
    // The answer to Close is not waited for.
    if (!FSession.isEmpty())
        FBus.asyncCall(QDBusMessage::createMethodCall(
            PortalService, FSession, QStringLiteral("org.freedesktop.portal.Session"),
            QStringLiteral("Close")));
}

void TPortalShortcuts::Start()
{
    if (!FBus.isConnected()) {
        Fail();
        return;
    }
    // A program the desktop did not start in a container of its own names itself first, so that
    // the portal knows it by its desktop entry; a portal without that registry knows it anyway
    // or not at all.
    QDBusMessage registry = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.host.portal.Registry"),
        QStringLiteral("Register"));
    registry << FAppId << QVariantMap();
    // The answer is ignored, so an error here does not stop the start. Messages of one connection
    // keep their order, so the portal receives the name before CreateSession.
    FBus.asyncCall(registry);
    FBus.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
                 SLOT(OnActivated(QDBusMessage)));
    FBus.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("ShortcutsChanged"),
                 this, SLOT(OnShortcutsChanged(QDBusMessage)));
    // The counter makes each token new: the first Start uses quillon1, for the request as well as
    // the session, and Bind then uses quillon2.
    const QString token = QStringLiteral("quillon%1").arg(++FTokenCount);
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("session_handle_token"), token}};
    Request(QStringLiteral("CreateSession"), {options}, token,
            SLOT(SessionCreated(uint, QVariantMap)));
}

// Works out the path by the portal's rule, from the connection's unique name and the token: the
// name :1.42 with quillon1 gives /org/freedesktop/portal/desktop/request/1_42/quillon1. The colon
// and the dots must go because an object path may not contain them.
QString TPortalShortcuts::RequestPath(const QString& AToken) const
{
    QString sender = FBus.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + AToken;
}

void TPortalShortcuts::Request(const QString& AMethod, const QVariantList& AArguments,
                               const QString& AToken, const char* ASlot)
{
    // The answer comes as a signal of a request object: listened to before asking, so that a
    // quick answer is not missed.
    FPendingRequest = RequestPath(AToken);
    // The slot is called when the request is finished, which may be after the user has answered a
    // dialog; the method's own reply below only brings the path of the request.
    FBus.connect(PortalService, FPendingRequest, RequestInterface, QStringLiteral("Response"), this,
                 ASlot);
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface, AMethod);
    call.setArguments(AArguments);
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
    // The handler runs after this method has returned, so it keeps its own copy of the slot's
    // name.
    const QByteArray slot(ASlot);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, slot](QDBusPendingCallWatcher* AWatcher) {
                AWatcher->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *AWatcher;
                if (reply.isError()) {
                    // No portal, or one without global shortcuts.
                    Fail();
                    return;
                }
                // An older portal answers on a request path of its own choosing.
                const QString handle = reply.value().path();
                // The subscription moves to the path the portal named. FPendingRequest must
                // follow, because the slot that receives the answer disconnects by that path.
                if (!handle.isEmpty() && handle != FPendingRequest) {
                    FBus.disconnect(PortalService, FPendingRequest, RequestInterface,
                                    QStringLiteral("Response"), this, slot.constData());
                    FPendingRequest = handle;
                    FBus.connect(PortalService, handle, RequestInterface,
                                 QStringLiteral("Response"), this, slot.constData());
                }
            });
}

void TPortalShortcuts::SessionCreated(uint AResponse, const QVariantMap& AResults)
{
    // A request answers once, so its subscription is dropped before the next Request overwrites
    // FPendingRequest.
    FBus.disconnect(PortalService, FPendingRequest, RequestInterface, QStringLiteral("Response"),
                    this, SLOT(SessionCreated(uint, QVariantMap)));
    const QVariant handle = AResults.value(QStringLiteral("session_handle"));
    // The handle is accepted both as an object path and as a plain string.
    FSession = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                    : handle.toString();
    // Response 0 means success; other values mean that the request was cancelled or ended in
    // another way.
    if (AResponse != 0 || FSession.isEmpty()) {
        Fail();
        return;
    }
    Bind();
}

void TPortalShortcuts::Bind()
{
    // Sends all shortcuts in one call. The description is translated here, at binding time, and
    // the preferred trigger is only a wish: the keys really assigned come back in the answer.
    TPortalShortcutList shortcuts;
    for (const TShortcut& shortcut : std::as_const(FShortcuts))
        shortcuts.append({shortcut.Id,
                          {{QStringLiteral("description"),
                            QCoreApplication::translate("TPortalShortcuts",
                                                        shortcut.Description.toUtf8().constData())},
                           {QStringLiteral("preferred_trigger"), shortcut.PreferredTrigger}}});
    const QString token = QStringLiteral("quillon%1").arg(++FTokenCount);
    Request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(FSession)), QVariant::fromValue(shortcuts),
             QString(), QVariantMap{{QStringLiteral("handle_token"), token}}},
            token, SLOT(ShortcutsBound(uint, QVariantMap)));
}

void TPortalShortcuts::ShortcutsBound(uint AResponse, const QVariantMap& AResults)
{
    FBus.disconnect(PortalService, FPendingRequest, RequestInterface, QStringLiteral("Response"),
                    this, SLOT(ShortcutsBound(uint, QVariantMap)));
    if (AResponse != 0) {
        // The user declined the keys.
        Fail();
        return;
    }
    // Triggers and state are set before Settled goes out, so that a receiver asking State() or
    // Trigger() at once gets the new values.
    ReadTriggers(AResults.value(QStringLiteral("shortcuts")));
    FState = TState::Bound;
    Q_EMIT Settled();
}

// Ends the asking without shortcuts. Only the first failure counts: once the state is Bound or
// Unavailable, a further call neither changes it nor emits Settled again.
void TPortalShortcuts::Fail()
{
    if (FState != TState::Asking)
        return;
    FState = TState::Unavailable;
    Q_EMIT Settled();
}

void TPortalShortcuts::ReadTriggers(const QVariant& AShortcuts)
{
    // QtDBus hands over a nested type like this list still packed in a QDBusArgument. With another
    // type or signature the triggers known so far stay.
    if (!AShortcuts.canConvert<QDBusArgument>())
        return;
    const QDBusArgument argument = AShortcuts.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(sa{sv})"))
        return;
    const auto shortcuts = qdbus_cast<TPortalShortcutList>(argument);
    // The new list replaces the old one entirely: a shortcut missing from it has an empty
    // Trigger() afterwards.
    FTriggers.clear();
    for (const TPortalShortcut& shortcut : shortcuts)
        FTriggers.insert(
            shortcut.Id,
            shortcut.Properties.value(QStringLiteral("trigger_description")).toString());
}

void TPortalShortcuts::OnActivated(const QDBusMessage& AMessage)
{
    const QVariantList args = AMessage.arguments();
    // Presses before the binding is complete, or for a session other than this one, are dropped.
    if (FState != TState::Bound || args.size() < 2 ||
        args.at(0).value<QDBusObjectPath>().path() != FSession)
        return;
    QString token;
    // The arguments are session, shortcut id, timestamp and options. The token is looked for only
    // where the options were sent; otherwise it stays empty.
    if (args.size() >= 4) {
        const QVariantMap options = qdbus_cast<QVariantMap>(args.at(3));
        token = options.value(QStringLiteral("activation_token")).toString();
    }
    Q_EMIT Activated(args.at(1).toString(), token);
}

void TPortalShortcuts::OnShortcutsChanged(const QDBusMessage& AMessage)
{
    const QVariantList args = AMessage.arguments();
    if (args.size() < 2 || args.at(0).value<QDBusObjectPath>().path() != FSession)
        return;
    // Read before the signal, so that receivers of TriggersChanged find the new keys in Trigger().
    ReadTriggers(args.at(1));
    Q_EMIT TriggersChanged();
}

TPortalHotKeys::TPortalHotKeys(std::shared_ptr<TPortalShortcuts> AShortcuts)
    : FShortcuts(std::move(AShortcuts))
{
}

TPortalHotKeys::~TPortalHotKeys()
{
    // The shortcuts object is shared and may live on; without the disconnection it would keep
    // calling APressed for an owner that is gone.
    Unregister();
}

// The second keys are not used, as the desktop decides on the keys. True is also returned while
// the portal is still being asked; presses then arrive once the shortcuts are bound, and none if
// that fails.
bool TPortalHotKeys::Register(TSecondKeys, std::function<void(int AId)> APressed)
{
    // An earlier registration goes first, otherwise one press would call both the old and the new
    // function.
    Unregister();
    if (!FShortcuts || FShortcuts->State() == TPortalShortcuts::TState::Unavailable)
        return false;
    FConnection = QObject::connect(FShortcuts.get(), &TPortalShortcuts::Activated, FShortcuts.get(),
                                   [APressed](const QString& AId, const QString& AToken) {
                                       // The window takes the focus with the token the desktop
                                       // handed over.
                                       if (!AToken.isEmpty())
                                           qputenv("XDG_ACTIVATION_TOKEN", AToken.toUtf8());
                                       // The token is already in the environment here, so APressed
                                       // can bring up the window right away. An id other than
                                       // these three calls nothing.
                                       if (AId == QLatin1String("show"))
                                           APressed(1);
                                       else if (AId == QLatin1String("unread"))
                                           APressed(3);
                                       else if (AId == QLatin1String("stop-speech"))
                                           APressed(5);
                                   });
    return true;
}

void TPortalHotKeys::Unregister()
{
    QObject::disconnect(FConnection);
}
