#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <initializer_list>

// Turns the given Unix signals into a Qt signal on the main thread (a self-pipe), so that a
// termination request runs the program's own orderly close.
class TUnixSignals : public QObject {
    Q_OBJECT
public:
    explicit TUnixSignals(std::initializer_list<int> ASignals, QObject* AParent = nullptr);
    ~TUnixSignals() override;

Q_SIGNALS:
    void Received(int ASignal);

private:
    void ReadPipe();
    QSocketNotifier* FNotifier = nullptr;
};
