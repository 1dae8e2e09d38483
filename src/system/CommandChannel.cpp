#include "CommandChannel.h"

#include "Parameter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMetaObject>
#include <QSettings>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

const QString KeyParameters = QStringLiteral("ProgramParameters");
const QString KeySetFocus = QStringLiteral("ProgramSetFocus");
const QString KeyClose = QStringLiteral("ProgramClose");

QString MachineFolder = QStringLiteral("/etc/xdg/autostart");

// The channel's own lock, apart from the one QSettings takes while it writes.
class TChannelLock {
public:
    explicit TChannelLock(const QString& AFile)
        : FLock(AFile + QStringLiteral(".channel-lock"))
    {
        FLock.setStaleLockTime(5000);
        FLockedS = FLock.tryLock(2000);
    }
    bool Locked() const { return FLockedS; }

private:
    QLockFile FLock;
    bool FLockedS = false;
};

// The text after "AKey=" in the file as it stands. Another tool may write a value with a comma
// and without quotes, which the settings reader would split into a list.
QString RawValue(const QString& AFile, const QString& AKey)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed() == AKey)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

} // namespace

TRegistrySettings TRegistrySettings::rsParameters(const QString& AParameters)
{
    TRegistrySettings s;
    s.Parameters =
        CommandLineText(AParameters.isEmpty() ? std::nullopt : std::optional<QString>(AParameters));
    return s;
}

TRegistrySettings TRegistrySettings::rsSetFocus(const QString& ASetFocus)
{
    TRegistrySettings s;
    s.SetFocus = ASetFocus.isEmpty() ? QStringLiteral("1") : ASetFocus;
    return s;
}

TRegistrySettings TRegistrySettings::rsClose(const QString& AClose)
{
    TRegistrySettings s;
    s.Close = AClose.isEmpty() ? QStringLiteral("1") : AClose;
    return s;
}

void TRegistrySettings::SetData(const QString& AParameters, const QString& ASetFocus,
                                const QString& AClose)
{
    Parameters = AParameters;
    SetFocus = ASetFocus;
    Close = AClose;
}

QString CommandChannelFile(const QString& AKeyName)
{
    QString key = AKeyName;
    if (key.startsWith(QLatin1Char('\\')) || key.startsWith(QLatin1Char('/')))
        key.remove(0, 1);
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config + QLatin1Char('/') + key) + QStringLiteral("/Channel.conf");
}

bool WriteRegistrySettings(const QString& AKeyName, const TRegistrySettings& ASettings)
{
    if (ASettings.IsEmpty())
        return true;
    const QString file = CommandChannelFile(AKeyName);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    const TChannelLock lock(file);
    if (!lock.Locked())
        return false;
    QSettings settings(file, QSettings::IniFormat);
    if (!ASettings.Parameters.isEmpty())
        settings.setValue(KeyParameters, ASettings.Parameters);
    if (!ASettings.SetFocus.isEmpty())
        settings.setValue(KeySetFocus, ASettings.SetFocus);
    if (!ASettings.Close.isEmpty())
        settings.setValue(KeyClose, ASettings.Close);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool ReadRegistrySettings(const QString& AKeyName, TRegistrySettings& ASettings)
{
    ASettings = {};
    const QString file = CommandChannelFile(AKeyName);
    if (!QFileInfo::exists(file))
        return false;
    const TChannelLock lock(file);
    if (!lock.Locked())
        return false;
    bool found = false;
    {
        QSettings settings(file, QSettings::IniFormat);
        if (settings.status() != QSettings::NoError)
            return false;
        for (auto [key, field] :
             {std::pair{KeyParameters, &ASettings.Parameters},
              std::pair{KeySetFocus, &ASettings.SetFocus}, std::pair{KeyClose, &ASettings.Close}}) {
            if (!settings.contains(key))
                continue;
            const QVariant value = settings.value(key);
            *field =
                value.typeId() == QMetaType::QStringList ? RawValue(file, key) : value.toString();
            settings.remove(key);
            found = true;
        }
        settings.sync();
        if (!settings.allKeys().isEmpty())
            return found;
    }
    QFile::remove(file);
    return found;
}

TWatchRegistrySettings::TWatchRegistrySettings(const QString& AAppName, QObject* AParent)
    : QObject(AParent)
    , FAppName(AAppName)
{
    qRegisterMetaType<TRegistrySettings>();
    FWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    FThread = QThread::create([this] { Execute(); });
    FThread->start();
}

TWatchRegistrySettings::~TWatchRegistrySettings()
{
    FStop = true;
    if (FWakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = write(FWakeFd, &one, sizeof one);
    }
    FThread->wait();
    delete FThread;
    if (FWakeFd >= 0)
        close(FWakeFd);
}

void TWatchRegistrySettings::Execute()
{
    const QFileInfo channel(CommandChannelFile(FAppName));
    const QByteArray folder = QFile::encodeName(channel.absolutePath());
    const QByteArray name = QFile::encodeName(channel.fileName());
    const int inotify = FWakeFd >= 0 ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
    int watch = -1;
    // The folder is watched for the channel file appearing, being written or moved in
    // (QSettings makes a new file under a temporary name and links or renames it into place).
    // A folder removed and made again is watched anew.
    auto addWatch = [&] {
        if (inotify < 0)
            return;
        QDir().mkpath(QString::fromLocal8Bit(folder));
        watch = inotify_add_watch(inotify, folder.constData(),
                                  IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE_SELF |
                                      IN_MOVE_SELF);
    };
    // Waits for a change of the channel file or for the stop; without inotify, 100 ms.
    auto waitForChange = [&] {
        if (inotify < 0) {
            for (int i = 0; i < 4 && !FStop; ++i)
                QThread::msleep(25);
            return;
        }
        for (;;) {
            if (watch < 0) {
                addWatch();
                // A command written while nothing watched is read at once.
                if (watch >= 0)
                    return;
            }
            pollfd fds[2] = {{inotify, POLLIN, 0}, {FWakeFd, POLLIN, 0}};
            // Without a watch (the folder could not be made) it tries again each second.
            if (poll(fds, 2, watch < 0 ? 1000 : -1) < 0 && errno != EINTR)
                return;
            if (FStop)
                return;
            bool written = watch < 0;
            alignas(inotify_event) char buffer[4096];
            ssize_t got = 0;
            while ((got = read(inotify, buffer, sizeof buffer)) > 0) {
                for (char* p = buffer; p < buffer + got;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(p);
                    if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                        watch = -1;
                        written = true; // a command may have come with the new folder
                    } else if (event->len > 0 && name == event->name) {
                        written = true;
                    }
                    p += sizeof(inotify_event) + event->len;
                }
            }
            if (written)
                return;
        }
    };

    addWatch();
    TRegistrySettings command;
    ReadRegistrySettings(FAppName, command); // leftovers from before the start are dropped
    while (!FStop) {
        waitForChange();
        if (FStop || !ReadRegistrySettings(FAppName, command))
            continue;
        TRegistrySettings first;
        if (!command.Parameters.isEmpty())
            first.Parameters = command.Parameters;
        else if (!command.SetFocus.isEmpty())
            first.SetFocus = command.SetFocus;
        else
            first.Close = command.Close;
        // Posted to this object on the main thread: destroying it drops what has not run yet.
        QMetaObject::invokeMethod(
            this, [this, first] { Q_EMIT Received(first); }, Qt::QueuedConnection);
    }
    if (inotify >= 0)
        close(inotify);
}

QString MachineAutostartFolder()
{
    return MachineFolder;
}

void SetMachineAutostartFolder(const QString& AFolder)
{
    MachineFolder = AFolder;
}

bool RunKeyValueExists(const QString& AValueName)
{
    // Only a user who may change the machine-wide folder sees the entry, as only such a user
    // could remove it.
    const QFileInfo entry(MachineFolder + QLatin1Char('/') + AValueName +
                          QStringLiteral(".desktop"));
    return entry.exists() && QFileInfo(MachineFolder).isWritable();
}

void DeleteRunKeyValue(const QString& AValueName)
{
    if (RunKeyValueExists(AValueName))
        QFile::remove(MachineFolder + QLatin1Char('/') + AValueName + QStringLiteral(".desktop"));
}
