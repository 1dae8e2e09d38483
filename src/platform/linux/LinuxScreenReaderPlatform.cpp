// JAWS and NVDA do not exist here: no window of theirs is ever found, neither automation object
// nor controller library loads. The component model is kept as a per-thread count so that the
// drivers' balance holds as it would elsewhere. Orca is a process of the same user, and what it
// is to say goes to it as an accessible notification of the program.
#include "ScreenReaderPlatform.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

    // Asked before every text that might go to the screen reader, so it is cheap: the process
    // found last time is looked at first, a search of all processes reads the name only of
    // those of this user, and a search that found nothing holds for a second (a message's
    // sound and words ask several times, and a search reads hundreds of files on the thread
    // that answers the next message).
    bool ProcessRunning(const QString& AName) override
    {
        const QByteArray name = AName.toUtf8();
        const uid_t uid = getuid();
        const QMutexLocker lock(&FFoundPidLock);
        const auto found = FFoundPid.constFind(AName);
        if (found != FFoundPid.cend() && IsProcess(found.value(), name, uid))
            return true;
        FFoundPid.remove(AName);
        const auto now = std::chrono::steady_clock::now();
        const auto missed = FMissedAt.constFind(AName);
        if (missed != FMissedAt.cend() && now - missed.value() < MissHolds)
            return false;
        FMissedAt.remove(AName);
        DIR* proc = opendir("/proc");
        if (proc == nullptr)
            return false;
        bool running = false;
        while (const dirent* entry = readdir(proc)) {
            char* end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (pid <= 0 || *end != '\0')
                continue;
            if (IsProcess(static_cast<pid_t>(pid), name, uid)) {
                FFoundPid.insert(AName, static_cast<pid_t>(pid));
                running = true;
                break;
            }
        }
        closedir(proc);
        if (!running)
            FMissedAt.insert(AName, now);
        return running;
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
    // Whether process APid belongs to AUid and is named AName (as the kernel shortens it).
    static bool IsProcess(pid_t APid, const QByteArray& AName, uid_t AUid)
    {
        char path[64];
        std::snprintf(path, sizeof(path), "/proc/%d", static_cast<int>(APid));
        struct stat info {};
        if (::stat(path, &info) != 0 || info.st_uid != AUid)
            return false;
        std::snprintf(path, sizeof(path), "/proc/%d/comm", static_cast<int>(APid));
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        char comm[64];
        const ssize_t got = ::read(fd, comm, sizeof(comm));
        ::close(fd);
        if (got <= 0)
            return false;
        qsizetype length = got;
        if (comm[length - 1] == '\n')
            --length;
        return QByteArray::fromRawData(comm, length) == AName;
    }

    QPointer<TNotificationObject> FObject;
    QMutex FFoundPidLock;
    QHash<QString, pid_t> FFoundPid; // the process found by the last search, by name
    static constexpr std::chrono::milliseconds MissHolds{1000};
    // When a search found no process of the name, by name.
    QHash<QString, std::chrono::steady_clock::time_point> FMissedAt;
};

} // namespace

std::shared_ptr<TScreenReaderPlatform> LinuxScreenReaderPlatform()
{
    static std::shared_ptr<TScreenReaderPlatform> platform =
        std::make_shared<TLinuxScreenReaderPlatform>();
    return platform;
}

#include "LinuxScreenReaderPlatform.moc"
