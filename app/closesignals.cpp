/*
 * Turns termination signals into a normal window close. The handler writes the signal number into
 * a socket pair, whose other end wakes the event loop through a notifier; readSignal() then closes
 * the window, or keeps the close pending until setWindow() supplies one. The sockets are file-wide
 * because a signal handler receives no object.
 */
#include "app/closesignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace fc {

namespace {
#ifdef Q_OS_UNIX
int signalSockets[2] = {-1, -1};
constexpr int kHandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onCloseSignal(int signalNumber) {
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}
#endif
} // namespace

CloseOnSignals::CloseOnSignals(QWidget* window) : window_(window) {
#ifdef Q_OS_UNIX
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
        return;
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &CloseOnSignals::readSignal);
    // The handlers go in last, once the socket pair and notifier exist to take their bytes.
    struct sigaction action = {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kHandledSignals)
        ::sigaction(s, &action, nullptr);
#endif
}

CloseOnSignals::~CloseOnSignals() {
#ifdef Q_OS_UNIX
    if (signalSockets[0] < 0)
        return;
    // The default actions return before the sockets close, so a late signal does not write to a
    // closed descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : kHandledSignals)
        ::sigaction(s, &action, nullptr);
    delete notifier_;
    notifier_ = nullptr;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
#endif
}

void CloseOnSignals::setWindow(QWidget* window) {
    window_ = window;
    if (window_ && closePending_) {
        closePending_ = false;
        QTimer::singleShot(0, window_, &QWidget::close);
    }
}

void CloseOnSignals::readSignal() {
#ifdef Q_OS_UNIX
    unsigned char byte = 0;
    // Takes one byte per activation; bytes left over keep the socket readable and activate the
    // notifier again.
    if (::read(signalSockets[1], &byte, 1) != 1)
        return;
    ++received_;
    emit signalReceived(byte);
    if (!window_) {
        closePending_ = true;
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        return;
    }
    // A second signal while the close is under way finds the window already closing; close()
    // on a hidden window is harmless.
    window_->close();
#endif
}

} // namespace fc
