// The serial ports a station can choose from: the ports the system reports, then the virtual ones
// (symbolic links directly in /dev that point at a pseudo-terminal, as socat's link= makes them).
// The name listed is the name stored in the settings and opened as it is.
#pragma once

#include <QString>
#include <QStringList>

namespace fc {

// Every symbolic link directly in `folder` whose target is a pseudo-terminal "/dev/pts/N", by its
// path, sorted.
QStringList pseudoTerminalLinks(const QString& folder = QStringLiteral("/dev"));

// QSerialPortInfo's ports by device name (the system location on Linux, "COM3" on Windows), followed by
// the pseudo-terminal links not already listed.
QStringList availableSerialPorts();

} // namespace fc
