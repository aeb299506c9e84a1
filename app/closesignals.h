// SIGTERM, SIGINT and SIGHUP close the window exactly as the user closing it does, so a PC that
// shuts down still stops the workers and writes the run state.
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace fc {

// Routes the three signals to `window->close()` on the GUI thread. The handler only writes one
// byte into a socket pair; the notifier on the other end does the closing. One instance at a time.
// Installed before the window exists, a signal that arrives while the window is still being built
// (for example while a start-up error popup waits) closes that popup and closes the window as
// soon as it is handed over.
class CloseOnSignals : public QObject {
    Q_OBJECT
public:
    explicit CloseOnSignals(QWidget* window = nullptr);
    ~CloseOnSignals() override;

    void setWindow(QWidget* window);

    // The number of signals received so far.
    int received() const { return received_; }

signals:
    void signalReceived(int signalNumber);

private:
    void readSignal();

    QWidget* window_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    int received_ = 0;
    bool closePending_ = false;
};

} // namespace fc
