// A serial port that cannot be used at all, told the way an operator can act on it: a port this user
// may not open names the remedy, a port that is not there says that it is absent.
#pragma once

#include "instrument/seriallink.h"

#include <QSerialPort>
#include <QString>

namespace fc {

// The operator's text for an open failure of `port`; empty when the failure is not about access.
QString portAccessText(QSerialPort::SerialPortError error, const QString& port);

// The error a link raises when opening `port` failed with `error` and the driver's `systemText`.
SerialLinkError openFailure(QSerialPort::SerialPortError error, const QString& port,
                            const QString& systemText);

// Writes an access failure to the error log once: the connection poll meets the same failure every
// 7 s, and the log keeps one record until the port has been opened again.
void logPortAccessFailure(const QString& text);
void portOpened();

} // namespace fc
