// The serial line as the exchanges see it: a small interface of our own, so that the exchanges can run
// against QSerialPort in the program, a scripted fake in unit tests and the simulated instrument over a
// pseudo-terminal in integration tests.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace fc {

// How a port operation failed, in the terms the exchange reports failures in.
enum class LinkFailureKind {
    Port,       // the port could not be opened, configured, read or written
    Connection, // the system reported a broken or refused connection
    Timeout,    // the system reported a time-out
    Other,
};

// Raised by every SerialLink operation that fails; `systemText` is the driver's own message.
// `operatorText`, when set, tells the operator what keeps the port from being used at all (no
// permission, no such port) and what to do about it.
class SerialLinkError : public std::runtime_error {
public:
    SerialLinkError(LinkFailureKind kind, QString systemText, QString operatorText = {})
        : std::runtime_error(systemText.toStdString()), kind_(kind), text_(std::move(systemText)),
          operatorText_(std::move(operatorText)) {}
    LinkFailureKind kind() const { return kind_; }
    const QString& systemText() const { return text_; }
    const QString& operatorText() const { return operatorText_; }

private:
    LinkFailureKind kind_;
    QString text_;
    QString operatorText_;
};

class SerialLink {
public:
    virtual ~SerialLink() = default;

    // Opens the port by name at 38400 baud, 8 data bits, no parity, 1 stop bit, no flow control.
    virtual void open(const QString& name) = 0;
    // Closing a closed port does nothing; closing never fails.
    virtual void close() = 0;
    virtual void write(const QByteArray& bytes) = 0;
    // Bytes received by the driver and not yet read.
    virtual qint64 bytesWaiting() = 0;
    // Reads up to `maxBytes` of the waiting bytes (all of them when negative) without waiting for more.
    virtual QByteArray readWaiting(qint64 maxBytes = -1) = 0;
    // Waits at most `timeout` for a byte to be waiting; false when none came.
    virtual bool waitForBytes(std::chrono::milliseconds timeout) = 0;
    // Asks the driver for receive and transmit queues of the given sizes.
    virtual void setQueueSizes(qint64 receive, qint64 transmit) = 0;
};

using SerialLinkFactory = std::function<std::unique_ptr<SerialLink>()>;

// A new, closed QSerialPort link: the program's factory.
std::unique_ptr<SerialLink> makeQtSerialLink();

} // namespace fc
