// SIGTERM, SIGINT and SIGHUP close the window exactly as the user closing it does, so a PC that
// shuts down still stops the workers and writes the run state.
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace fc {

// Routes the three signals to `window->close()` on the GUI thread. The handler only writes one
// byte into a socket pair; the notifier on the other end does the closing. One instance at a time.
class CloseOnSignals : public QObject {
    Q_OBJECT
public:
    explicit CloseOnSignals(QWidget* window);
    ~CloseOnSignals() override;

    // The number of signals received so far.
    int received() const { return received_; }

signals:
    void signalReceived(int signalNumber);

private:
    void readSignal();

    QWidget* window_;
    QSocketNotifier* notifier_ = nullptr;
    int received_ = 0;
};

} // namespace fc
