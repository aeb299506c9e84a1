// A serial port the program cannot use at all: one this user may not open names the remedy (the
// dialout group, then a new login), one that is not there says that it is absent. The text reaches
// the exchange's result, which the error popup shows, and the error log once per failure, not at
// every poll.
#include "base/errorlog.h"
#include "instrument/exchange.h"
#include "instrument/portaccess.h"
#include "instrument/services.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A link whose port refuses to open the way the system refuses a port this user may not use.
class RefusingLink final : public fc::SerialLink {
public:
    void open(const QString& name) override {
        throw fc::openFailure(QSerialPort::PermissionError, name, QStringLiteral("Permission denied"));
    }
    void close() override {}
    void write(const QByteArray&) override {}
    qint64 bytesWaiting() override { return 0; }
    QByteArray readWaiting(qint64) override { return {}; }
    bool waitForBytes(std::chrono::milliseconds) override { return false; }
    void setQueueSizes(qint64, qint64) override {}
};

int countOf(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromUtf8(f.readAll()).count(text);
}
} // namespace

class PortAccessTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void portWithoutPermissionNamesTheRemedy();
    void absentPortSaysItIsAbsent();

private:
    std::unique_ptr<QTemporaryDir> tmp_;
    QString log_;
};

void PortAccessTest::init() {
    tmp_ = std::make_unique<QTemporaryDir>();
    log_ = tmp_->path() + QStringLiteral("/errorLog.log");
    fc::ErrorLog::configure(log_);
    fc::portOpened();
}

void PortAccessTest::portWithoutPermissionNamesTheRemedy() {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    QCOMPARE(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    const QString port = QString::fromLocal8Bit(name);
    QCOMPARE(::chmod(name, 0), 0);
    fc::Services services;
    if (::geteuid() == 0) {
        // The superuser opens any device: the refusal comes through the serial seam instead.
        services.serialLink = [] { return std::make_unique<RefusingLink>(); };
    }

    const fc::ExchangeResult first = fc::exchange(services, fc::Variant::S1, port, QStringLiteral("ST"));
    const fc::ExchangeResult second = fc::exchange(services, fc::Variant::S1, port, QStringLiteral("ST"));
    ::close(master);

    QVERIFY(first.errorFlag);
    QCOMPARE(first.failure, fc::FailureKind::Port);
    QVERIFY2(first.response.contains(port), qPrintable(first.response));
    QVERIFY2(first.response.contains(QStringLiteral("no permission")), qPrintable(first.response));
    QVERIFY2(first.response.contains(QStringLiteral("dialout group")), qPrintable(first.response));
    QVERIFY2(first.response.contains(QStringLiteral("log in again")), qPrintable(first.response));
    QCOMPARE(second.response, first.response);
    // Logged once, however many polls meet it.
    QCOMPARE(countOf(log_, first.response), 1);
}

void PortAccessTest::absentPortSaysItIsAbsent() {
    const QString port = tmp_->path() + QStringLiteral("/ttyUSB7");
    const fc::ExchangeResult r = fc::exchange(fc::Services(), fc::Variant::S3, port, QStringLiteral("CALB"));
    QVERIFY(r.errorFlag);
    QVERIFY2(r.response.contains(port + QStringLiteral(" is absent")), qPrintable(r.response));
    QVERIFY(!r.response.contains(QStringLiteral("dialout")));
    QCOMPARE(countOf(log_, r.response), 1);
}

QTEST_GUILESS_MAIN(PortAccessTest)
#include "tst_portaccess.moc"
