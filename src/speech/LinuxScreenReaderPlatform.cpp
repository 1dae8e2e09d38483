// JAWS and NVDA do not exist here: no window of theirs is ever found, neither automation object
// nor controller library loads. The component model is kept as a per-thread count so that the
// drivers' balance holds as it would elsewhere. Orca is a process of the same user, and what it
// is to say goes to it as an accessible notification of the program.
#include "ScreenReaderPlatform.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <unistd.h>

namespace {

thread_local int ComCount = 0;
thread_local bool ComApartment = false;

// An invisible notification object: its name is the text to present.
class TNotificationObject : public QObject {
    Q_OBJECT
public:
    QString Text;
};

class TNotificationAccessible : public QAccessibleObject {
public:
    explicit TNotificationAccessible(TNotificationObject* AObject)
        : QAccessibleObject(AObject)
    {
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text AText) const override
    {
        return AText == QAccessible::Name ? static_cast<TNotificationObject*>(object())->Text
                                          : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface* NotificationFactory(const QString& AClassName, QObject* AObject)
{
    if (AClassName == QLatin1String("TNotificationObject"))
        return new TNotificationAccessible(static_cast<TNotificationObject*>(AObject));
    return nullptr;
}

class TLinuxScreenReaderPlatform final : public TScreenReaderPlatform {
public:
    bool WindowExists(const QString&, const QString&) override { return false; }

    TComResult CoInitialize(bool AApartment) override
    {
        return CountInitialize(ComCount, ComApartment, AApartment);
    }
    void CoUninitialize() override
    {
        if (ComCount > 0)
            --ComCount;
    }

    std::unique_ptr<TJawsApi> CreateJawsApi() override { return nullptr; }
    std::unique_ptr<TNvdaController> LoadNvdaController(const QString&) override { return nullptr; }

    bool ProcessRunning(const QString& AName) override
    {
        const uid_t uid = getuid();
        const QStringList pids =
            QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& pid : pids) {
            if (pid.isEmpty() || !pid.at(0).isDigit())
                continue;
            QFile comm(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
            if (!comm.open(QIODevice::ReadOnly) ||
                QString::fromUtf8(comm.readAll()).trimmed() != AName)
                continue;
            if (QFileInfo(QStringLiteral("/proc/") + pid).ownerId() == uid)
                return true;
        }
        return false;
    }

    bool Announce(const QString& AText, bool) override
    {
        if (QCoreApplication::instance() == nullptr)
            return false;
        if (!FObject) {
            static bool installed = false;
            if (!installed) {
                QAccessible::installFactory(NotificationFactory);
                installed = true;
            }
            FObject = new TNotificationObject;
            FObject->setObjectName(QStringLiteral("QuillonAnnouncement"));
            FObject->setParent(QCoreApplication::instance());
        }
        FObject->Text = AText;
        // A notification that appears anew with its text: the screen reader presents it, also
        // while the window is hidden.
        QAccessibleEvent hide(FObject.data(), QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&hide);
        QAccessibleEvent name(FObject.data(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
        QAccessibleEvent show(FObject.data(), QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&show);
        return true;
    }

private:
    QPointer<TNotificationObject> FObject;
};

} // namespace

std::shared_ptr<TScreenReaderPlatform> LinuxScreenReaderPlatform()
{
    static std::shared_ptr<TScreenReaderPlatform> platform =
        std::make_shared<TLinuxScreenReaderPlatform>();
    return platform;
}

#include "LinuxScreenReaderPlatform.moc"
