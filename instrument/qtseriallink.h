// The production SerialLink: QSerialPort driven without an event loop from a worker thread.
#pragma once

#include "instrument/seriallink.h"

#include <QSerialPort>

namespace fc {

class QtSerialLink final : public SerialLink {
public:
    QtSerialLink();
    ~QtSerialLink() override;

    void open(const QString& name) override;
    void close() override;
    void write(const QByteArray& bytes) override;
    qint64 bytesWaiting() override;
    QByteArray readWaiting(qint64 maxBytes) override;
    bool waitForBytes(std::chrono::milliseconds timeout) override;
    void setQueueSizes(qint64 receive, qint64 transmit) override;

private:
    void ensureOpen() const;
    void throwIfFailed(LinkFailureKind whenUnmapped = LinkFailureKind::Port);
    // Moves whatever the driver holds into the port's buffer without waiting.
    void poll();

    QSerialPort port_;
};

} // namespace fc
