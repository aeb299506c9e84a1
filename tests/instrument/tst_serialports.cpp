/*
 * Checks which links in a directory count as virtual serial ports, using a temporary directory of
 * good and misleading entries, and then that the machine's real port list ends with those links.
 */
#include "instrument/serialports.h"

#include <QTest>

class SerialPortsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pseudoTerminalLinksOnlyLinksToPts();
    void availablePortsListsVirtualPortsAfterSystemOnes();
};

void SerialPortsTest::pseudoTerminalLinksOnlyLinksToPts() {
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(QFile::link("/dev/pts/7", root + "/ttyV1")); // a virtual serial port
    QVERIFY(QFile::link("/dev/pts/12", root + "/ttyV0"));
    QVERIFY(QFile::link("/dev/null", root + "/ttyNull"));  // a link, but not to a pseudo-terminal
    QVERIFY(QFile::link("/dev/pts/ptmx", root + "/ptmx")); // the multiplexer is not a terminal
    QFile plain(root + "/ttyS9");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QDir(root).mkdir("pts");
    // The result is ordered by link name: ttyV0 comes first although it was created later and its
    // target number is higher.
    QCOMPARE(fc::pseudoTerminalLinks(root), (QStringList{root + "/ttyV0", root + "/ttyV1"}));
}

void SerialPortsTest::availablePortsListsVirtualPortsAfterSystemOnes() {
    QStringList ports = fc::availableSerialPorts();
    const QStringList links = fc::pseudoTerminalLinks();
    // With no links on the machine both sides are empty lists, so this passes there too.
    QCOMPARE(ports.mid(ports.size() - links.size()), links);
    QCOMPARE(ports.removeDuplicates(), 0);
}

QTEST_GUILESS_MAIN(SerialPortsTest)
#include "tst_serialports.moc"
