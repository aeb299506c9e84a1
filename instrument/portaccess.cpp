/*
 * Turns a failed open into a link error that carries advice for the operator, and keeps a repeated
 * failure from filling the error log. The last logged text is shared between threads under one
 * mutex. portOpened() empties it, after which the same failure is logged anew.
 */
#include "instrument/portaccess.h"

#include "base/errorlog.h"

#include <QMutex>
#include <QMutexLocker>

namespace fc {

namespace {
QMutex loggedMutex;
// Hands out a reference to the shared text, so callers hold loggedMutex for as long as they use
// it.
QString& lastLogged() {
    static QString text;
    return text;
}
} // namespace

QString portAccessText(QSerialPort::SerialPortError error, const QString& port) {
    switch (error) {
    case QSerialPort::PermissionError:
#ifdef Q_OS_WIN
        return QStringLiteral("The serial port %1 cannot be opened: another program is using it.").arg(port);
#else
        return QStringLiteral("The serial port %1 cannot be opened: this user has no permission to use it. "
                              "Add the user to the dialout group (sudo adduser $USER dialout), then log out "
                              "and log in again.")
            .arg(port);
#endif
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral(
                   "The serial port %1 is absent: this PC has no such port. Check that the "
                   "instrument's cable is plugged in, or choose another port on the settings page.")
            .arg(port);
    default:
        return {};
    }
}

SerialLinkError openFailure(QSerialPort::SerialPortError error, const QString& port,
                            const QString& systemText) {
    return SerialLinkError(LinkFailureKind::Port, systemText, portAccessText(error, port));
}

void logPortAccessFailure(const QString& text) {
    {
        QMutexLocker lock(&loggedMutex);
        // Compares with the last text only: failures A, A, B, A leave three records.
        if (lastLogged() == text)
            return;
        lastLogged() = text;
    }
    // Written after the lock is released, so other threads need not wait for the log.
    ErrorLog::error(text);
}

void portOpened() {
    QMutexLocker lock(&loggedMutex);
    lastLogged().clear();
}

} // namespace fc
