/*
 * Collects port names from two sources: the ports Qt reports, in its order, then the links to
 * pseudo-terminals, each added only if its name is not in the list yet.
 */
#include "instrument/serialports.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

namespace fc {

QStringList pseudoTerminalLinks(const QString& folder) {
    static const QRegularExpression pts(QStringLiteral("^/dev/pts/[0-9]+$"));
    QStringList links;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink())
            continue;
        QString target = entry.symLinkTarget();
        if (target.isEmpty()) {
            // A dangling link still names its target; QFileInfo only resolves existing ones.
            continue;
        }
        // The whole cleaned target has to match: /dev/pts/3 is taken, /dev/pts/ptmx is not, as it
        // has no number. The path listed is the link's own, since the number behind it can differ
        // the next time the pseudo-terminal is made.
        if (pts.match(QDir::cleanPath(target)).hasMatch())
            links << entry.absoluteFilePath();
    }
    return links;
}

QStringList availableSerialPorts() {
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        ports << info.portName();
#else
        ports << info.systemLocation();
#endif
    }
    for (const QString& link : pseudoTerminalLinks())
        if (!ports.contains(link))
            ports << link;
    return ports;
}

} // namespace fc
