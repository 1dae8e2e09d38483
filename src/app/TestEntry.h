#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class QLocalSocket;

// The program's test entry: when the environment names a local socket in QUILLON_TEST_ENTRY,
// the program connects to it, reports what it handled as JSON lines and takes commands the
// same way. Without the variable nothing is opened and nothing is reported.
class TTestEntry : public QObject {
    Q_OBJECT
public:
    // The entry for the socket named in the environment, or nullptr when none is named.
    static TTestEntry* FromEnvironment(QObject* AParent);

    TTestEntry(const QString& APath, QObject* AParent);
    bool Connected() const;
    // Writes one event line; does nothing while not connected.
    void Report(const QJsonObject& AEvent);

Q_SIGNALS:
    void CommandReceived(const QJsonObject& ACommand);

private:
    void ReadLines();

    QLocalSocket* FSocket;
    QByteArray FBuffer;
};
