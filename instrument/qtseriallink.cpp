#include "instrument/qtseriallink.h"

#include "instrument/portaccess.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace fc {

Q_LOGGING_CATEGORY(lcSerial, "fieldconsole.serial", QtInfoMsg)

namespace {

constexpr std::chrono::milliseconds kWriteTimeout{5000};

LinkFailureKind kindOf(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::TimeoutError:
        return LinkFailureKind::Timeout;
    case QSerialPort::UnknownError:
        return LinkFailureKind::Other;
    default:
        // Open, permission, device, read, write and resource errors: a peer that goes away makes the
        // port report read or resource errors while it still claims to be open.
        return LinkFailureKind::Port;
    }
}

} // namespace

std::unique_ptr<SerialLink> makeQtSerialLink() {
    return std::make_unique<QtSerialLink>();
}

QtSerialLink::QtSerialLink() = default;

QtSerialLink::~QtSerialLink() {
    close();
}

void QtSerialLink::open(const QString& name) {
    close();
    port_.setPortName(name);
    if (!port_.open(QIODevice::ReadWrite))
        throw openFailure(port_.error(), name, port_.errorString());
    // Pseudo-terminals refuse the modem-line requests; the link uses none, so only the line settings count.
    const bool configured = port_.setBaudRate(QSerialPort::Baud38400) &&
                            port_.setDataBits(QSerialPort::Data8) && port_.setParity(QSerialPort::NoParity) &&
                            port_.setStopBits(QSerialPort::OneStop) &&
                            port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        const QString text = port_.errorString();
        port_.close();
        throw SerialLinkError(LinkFailureKind::Port, text);
    }
    // A real port's last close discards what the driver still held; a virtual one shared with its peer
    // does not, so a reply left over from an abandoned exchange is dropped here instead.
    port_.clear(QSerialPort::AllDirections);
    port_.clearError();
}

void QtSerialLink::close() {
    if (port_.isOpen())
        port_.close();
    port_.clearError();
}

void QtSerialLink::ensureOpen() const {
    if (!port_.isOpen())
        throw SerialLinkError(LinkFailureKind::Port, QStringLiteral("Port is not open"));
}

void QtSerialLink::throwIfFailed(LinkFailureKind whenUnmapped) {
    const auto error = port_.error();
    if (error == QSerialPort::NoError)
        return;
    const LinkFailureKind kind = error == QSerialPort::UnknownError ? whenUnmapped : kindOf(error);
    const QString text = port_.errorString();
    qCDebug(lcSerial) << "port failure" << error << text;
    throw SerialLinkError(kind, text);
}

void QtSerialLink::write(const QByteArray& bytes) {
    ensureOpen();
    if (port_.write(bytes) != bytes.size())
        throwIfFailed();
    QElapsedTimer timer;
    timer.start();
    while (port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(static_cast<int>(kWriteTimeout.count() - timer.elapsed()))) {
            if (port_.error() == QSerialPort::TimeoutError || timer.elapsed() >= kWriteTimeout.count())
                throw SerialLinkError(LinkFailureKind::Timeout, QStringLiteral("Write timeout"));
            throwIfFailed();
        }
    }
    throwIfFailed();
}

void QtSerialLink::poll() {
    ensureOpen();
    // A zero wait reads what the driver holds; its time-out only means that nothing was there.
    if (!port_.waitForReadyRead(0) && port_.error() == QSerialPort::TimeoutError)
        port_.clearError();
    throwIfFailed();
}

qint64 QtSerialLink::bytesWaiting() {
    poll();
    return port_.bytesAvailable();
}

QByteArray QtSerialLink::readWaiting(qint64 maxBytes) {
    poll();
    const QByteArray bytes = maxBytes < 0 ? port_.readAll() : port_.read(maxBytes);
    throwIfFailed();
    return bytes;
}

bool QtSerialLink::waitForBytes(std::chrono::milliseconds timeout) {
    ensureOpen();
    if (port_.bytesAvailable() > 0)
        return true;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const qint64 left = timeout.count() - timer.elapsed();
        if (left <= 0)
            return port_.bytesAvailable() > 0;
        if (port_.waitForReadyRead(static_cast<int>(left)))
            return true;
        if (port_.error() == QSerialPort::TimeoutError) {
            port_.clearError();
            return port_.bytesAvailable() > 0;
        }
        throwIfFailed();
    }
}

void QtSerialLink::setQueueSizes(qint64 receive, qint64 transmit) {
    ensureOpen();
    // The system's queues are fixed on Linux; what matters is that Qt's own buffer never caps a long
    // data reply, so it is left unbounded.
    Q_UNUSED(receive);
    Q_UNUSED(transmit);
    port_.setReadBufferSize(0);
}

} // namespace fc
