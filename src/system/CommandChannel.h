#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>

// The command channel through which a second start, or another tool, talks to the running
// instance: an INI file per key name ($XDG_CONFIG_HOME/<key>/Channel.conf) holding
// "ProgramParameters", "ProgramSetFocus" and "ProgramClose". Writers and the watcher lock it;
// the watcher deletes every value it read, and the file once it holds no values.
struct TRegistrySettings {
    QString Parameters; // command-line words for the running instance, joined with "|"
    QString SetFocus;   // non-empty: bring the running instance to the front
    QString Close;      // non-empty: close the running instance

    static TRegistrySettings rsParameters(const QString& AParameters = {});
    static TRegistrySettings rsSetFocus(const QString& ASetFocus = {});
    static TRegistrySettings rsClose(const QString& AClose = {});
    void SetData(const QString& AParameters, const QString& ASetFocus, const QString& AClose);
    bool IsEmpty() const { return Parameters.isEmpty() && SetFocus.isEmpty() && Close.isEmpty(); }
    bool operator==(const TRegistrySettings&) const = default;
};

// The channel file of a key name (one leading "\" or "/" removed).
QString CommandChannelFile(const QString& AKeyName);

// Writes the non-empty fields; true when written or when there is nothing to write.
bool WriteRegistrySettings(const QString& AKeyName, const TRegistrySettings& ASettings);
// Takes the pending command: reads and deletes the three values (foreign values stay), removes
// the file when it is left empty. True when at least one value was found.
bool ReadRegistrySettings(const QString& AKeyName, TRegistrySettings& ASettings);

// Watches the channel on a thread of its own and hands each command to the main thread as
// Received, carrying only the first non-empty field (parameters, focus, close). The thread
// sleeps until the channel file is written (inotify on its folder), so an idle program is not
// woken; where inotify is not to be had it looks every 100 ms. Commands left over from before
// the watcher started are dropped. Destroying the watcher stops the thread, and calls not yet
// delivered are dropped with it.
class TWatchRegistrySettings : public QObject {
    Q_OBJECT
public:
    explicit TWatchRegistrySettings(const QString& AAppName, QObject* AParent = nullptr);
    ~TWatchRegistrySettings() override;

Q_SIGNALS:
    void Received(const TRegistrySettings& ACommand);

private:
    void Execute();

    QString FAppName;
    std::atomic<bool> FStop{false};
    // Written to wake the thread for stopping (an eventfd); -1 when there is none.
    int FWakeFd = -1;
    QThread* FThread = nullptr;
};

// The machine-wide autostart entry of an older version: whether it exists and this user may
// remove it, and its removal.
bool RunKeyValueExists(const QString& AValueName);
void DeleteRunKeyValue(const QString& AValueName);
// The folder of machine-wide autostart entries; tests point it elsewhere.
QString MachineAutostartFolder();
void SetMachineAutostartFolder(const QString& AFolder);
