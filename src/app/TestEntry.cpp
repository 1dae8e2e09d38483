/*
 * Carries JSON objects both ways over a local socket, one per line. ReadLines gathers bytes in
 * FBuffer and emits a command for each complete line that holds an object.
 */
#include "TestEntry.h"

#include <QJsonDocument>
#include <QLocalSocket>

TTestEntry* TTestEntry::FromEnvironment(QObject* AParent)
{
    const QString path = qEnvironmentVariable("QUILLON_TEST_ENTRY");
    if (path.isEmpty())
        return nullptr;
    return new TTestEntry(path, AParent);
}

TTestEntry::TTestEntry(const QString& APath, QObject* AParent)
    : QObject(AParent)
    , FSocket(new QLocalSocket(this))
{
    connect(FSocket, &QLocalSocket::readyRead, this, &TTestEntry::ReadLines);
    FSocket->connectToServer(APath);
    // Waits up to two seconds, because Report drops events until the socket is connected.
    FSocket->waitForConnected(2000);
}

bool TTestEntry::Connected() const
{
    return FSocket->state() == QLocalSocket::ConnectedState;
}

void TTestEntry::Report(const QJsonObject& AEvent)
{
    if (!Connected())
        return;
    FSocket->write(QJsonDocument(AEvent).toJson(QJsonDocument::Compact) + '\n');
    FSocket->flush();
}

void TTestEntry::ReadLines()
{
    FBuffer += FSocket->readAll();
    qsizetype end = 0;
    while ((end = FBuffer.indexOf('\n')) >= 0) {
        const QByteArray line = FBuffer.left(end);
        // Removed before the emit, so a slot that re-enters ReadLines cannot meet this line again.
        FBuffer.remove(0, end + 1);
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject())
            Q_EMIT CommandReceived(doc.object());
    }
}
