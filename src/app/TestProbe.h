#pragma once

#include <QJsonObject>
#include <QObject>

class TMainWindow;
class TTestEntry;

// Beside the window while it is tested: it turns what the window and the objects below it
// signal into JSON events ({"event": ..., ...}) and carries out commands through the window's
// named actions, the way a user would reach them. Nothing of it exists in a normal run.
class TTestProbe : public QObject {
    Q_OBJECT
public:
    explicit TTestProbe(TMainWindow& AForm, QObject* AParent = nullptr);
    // Takes commands from AEntry and reports to it.
    void Attach(TTestEntry* AEntry);
    // Carries out one command: {"cmd": "ping" | "state" | "send" | ...}.
    void Command(const QJsonObject& ACommand);

Q_SIGNALS:
    void Reported(const QJsonObject& AEvent);

private:
    void Report(const QJsonObject& AEvent) { Q_EMIT Reported(AEvent); }
    void ReportListe();
    void ReportState();

    TMainWindow& FForm;
};
