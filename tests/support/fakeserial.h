// A scripted serial line for unit tests: replies per command, split into chunks that arrive at given
// moments, silence, failures to open and port errors, all on a virtual clock that the recorded sleeper
// advances, so that no test waits a real pause.
#pragma once

#include "instrument/seriallink.h"
#include "instrument/services.h"
#include "instrument/worker.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace fc::test {

struct FakeChunk {
    std::chrono::milliseconds at; // after the write
    QByteArray bytes;
};

struct FakeReply {
    QList<FakeChunk> chunks;                          // none: silence
    std::optional<std::chrono::milliseconds> errorAt; // a port error from this moment on
    LinkFailureKind errorKind = LinkFailureKind::Port;
    QString errorText = QStringLiteral("Input/output error");
    bool failWrite = false;

    static FakeReply text(const QByteArray& bytes) { return {{{std::chrono::milliseconds(0), bytes}}, {}}; }
    static FakeReply silence() { return {}; }
};

// Everything the fake line saw and will say. Code under test talks to it through `services()`, which
// also records its pauses and runs its deadlines on the line's virtual clock.
class FakeLine {
public:
    FakeLine() = default;
    FakeLine(const FakeLine&) = delete;
    FakeLine& operator=(const FakeLine&) = delete;

    // Replies for a command (as written, without CR), used in turn; the last one used stays. A command
    // without a reply gets silence.
    void reply(const QString& command, const FakeReply& r);
    void reply(const QString& command, const QByteArray& text) { reply(command, FakeReply::text(text)); }
    // Forgets the replies queued for `command` and uses `r` from now on.
    void replace(const QString& command, const FakeReply& r);
    void replace(const QString& command, const QByteArray& text) { replace(command, FakeReply::text(text)); }
    void failOpen(const QString& systemText) { openFailure_ = systemText; }
    // Called on the exchange's thread right after a command is written (to stop a worker mid-exchange).
    void onWrite(std::function<void(const QString& command)> hook) { onWrite_ = std::move(hook); }
    // Asks `worker` to stop while `command` is being exchanged; the exchange itself runs to its end.
    void stopOn(const QString& command, InstrumentWorker& worker) {
        onWrite([command, &worker](const QString& c) {
            if (c == command)
                worker.stop();
        });
    }

    // The line, its sleeper and its steady clock, with `base` for everything else; valid while the
    // line lives.
    Services services(Services base = {});

    QStringList commands() const;        // in order, without CR
    QList<QByteArray> wireBytes() const; // as written
    QList<std::chrono::milliseconds> pauses() const;
    int opens() const;
    int closes() const;
    bool isOpen() const;
    std::chrono::milliseconds now() const;
    qint64 lastQueueSize() const;

private:
    friend class FakeLink;
    mutable QMutex mutex_;
    QMap<QString, QList<FakeReply>> replies_;
    QMap<QString, FakeReply> lastReply_;
    std::optional<QString> openFailure_;
    std::function<void(const QString&)> onWrite_;
    QStringList commands_;
    QList<QByteArray> wire_;
    QList<std::chrono::milliseconds> pauses_;
    int opens_ = 0;
    int closes_ = 0;
    bool open_ = false;
    qint64 queueSize_ = 0;
    std::chrono::milliseconds now_{0};
    // The reply in flight: bytes not yet read, by arrival time.
    QList<FakeChunk> pending_;
    std::optional<FakeReply> current_;
    std::chrono::milliseconds writtenAt_{0};
};

// Little-endian binary replies with the three-byte end mark.
QByteArray countsReply(const QList<int>& counts);
QByteArray factorsReply(const QList<float>& factors);

} // namespace fc::test
