/*
 * Plays the device end of a serial line from a script. Each link keeps just its own open flag; the
 * script, the recordings and the virtual clock sit in the FakeLine, under its mutex. A write
 * records the command and puts its next reply in flight, so a reply must be queued before its
 * command is written. Reads then hand out the chunks whose time, writtenAt_ plus their offset, has
 * come. Time passes only in waitForBytes and in the sleep service.
 */
#include "support/fakeserial.h"

#include "base/clock.h"

#include <QMutexLocker>
#include <QtEndian>

#include <cstring>

namespace fc::test {

using std::chrono::milliseconds;

class FakeLink final : public SerialLink {
public:
    explicit FakeLink(FakeLine* line) : line_(line) {}
    ~FakeLink() override { close(); }

    void open(const QString& name) override {
        QMutexLocker lock(&line_->mutex_);
        // Both refusals throw before anything is counted, so opens() counts successful opens only.
        if (line_->openFailure_)
            throw SerialLinkError(LinkFailureKind::Port, *line_->openFailure_);
        if (name == QLatin1String("None"))
            throw SerialLinkError(LinkFailureKind::Port, QStringLiteral("No such file or directory"));
        ++line_->opens_;
        line_->open_ = true;
        opened_ = true;
        // Bytes or an error left from an earlier session must not reach the reopened port; the
        // scripted replies stay.
        line_->pending_.clear();
        line_->current_.reset();
    }
    void close() override {
        // Makes a second close harmless, so the destructor can call it after an explicit close
        // without adding to closes_.
        if (!opened_)
            return;
        QMutexLocker lock(&line_->mutex_);
        ++line_->closes_;
        line_->open_ = false;
        opened_ = false;
    }
    void write(const QByteArray& bytes) override {
        // The mutex is released again before the hook runs, so the hook may call FakeLine methods
        // that lock it; the mutex is not recursive. A write that throws skips the hook.
        writeLocked(bytes);
        if (line_->onWrite_) {
            QString command = QString::fromUtf8(bytes);
            command.chop(1);
            line_->onWrite_(command);
        }
    }
    void writeLocked(const QByteArray& bytes) {
        QMutexLocker lock(&line_->mutex_);
        requireOpen();
        line_->wire_ << bytes;
        QString command = QString::fromUtf8(bytes);
        command.chop(1);
        line_->commands_ << command;
        QList<FakeReply>& queue = line_->replies_[command];
        // With A and B queued, the first write gets A, the second B and later ones B again,
        // because the reply taken is kept in lastReply_.
        if (!queue.isEmpty())
            line_->lastReply_[command] = queue.takeFirst();
        const FakeReply r = line_->lastReply_.value(command, FakeReply::silence());
        // A failed write has already been recorded in wire_ and commands_, but starts no new
        // reply.
        if (r.failWrite)
            throw SerialLinkError(r.errorKind, r.errorText);
        line_->writtenAt_ = line_->now_;
        line_->pending_ = r.chunks;
        line_->current_ = r;
    }
    qint64 bytesWaiting() override {
        QMutexLocker lock(&line_->mutex_);
        requireOpen();
        checkError();
        qint64 n = 0;
        // For a write at 200 ms with chunks at 0 and 50, only the first counts at 220 and both
        // count at 250.
        for (const FakeChunk& c : line_->pending_)
            if (line_->writtenAt_ + c.at <= line_->now_)
                n += c.bytes.size();
        return n;
    }
    QByteArray readWaiting(qint64 maxBytes) override {
        QMutexLocker lock(&line_->mutex_);
        requireOpen();
        checkError();
        QByteArray out;
        while (!line_->pending_.isEmpty() && line_->writtenAt_ + line_->pending_.first().at <= line_->now_) {
            FakeChunk& c = line_->pending_.first();
            // With a limit of 4 and arrived chunks of 3 and 5 bytes, this read returns 3 + 1 and
            // leaves 4 for the next. A negative limit means no limit.
            if (maxBytes >= 0 && out.size() + c.bytes.size() > maxBytes) {
                const qint64 take = maxBytes - out.size();
                out += c.bytes.left(take);
                c.bytes.remove(0, take);
                break;
            }
            out += c.bytes;
            line_->pending_.removeFirst();
        }
        return out;
    }
    // Moves the clock instead of blocking. From 100 with a timeout of 50, a chunk due at 130 stops
    // the clock there and gives true; one due at 180 leaves it at 150 and gives false.
    bool waitForBytes(milliseconds timeout) override {
        QMutexLocker lock(&line_->mutex_);
        requireOpen();
        const milliseconds deadline = line_->now_ + timeout;
        std::optional<milliseconds> next;
        for (const FakeChunk& c : line_->pending_)
            if (!next || line_->writtenAt_ + c.at < *next)
                next = line_->writtenAt_ + c.at;
        if (line_->current_ && line_->current_->errorAt &&
            line_->writtenAt_ + *line_->current_->errorAt <= deadline) {
            // The maximum keeps the clock from running backwards when the error moment has already
            // passed; checkError then finds it due and throws.
            line_->now_ = std::max(line_->now_, line_->writtenAt_ + *line_->current_->errorAt);
            checkError();
        }
        if (next && *next <= deadline) {
            line_->now_ = std::max(line_->now_, *next);
            return true;
        }
        line_->now_ = deadline;
        return false;
    }
    void setQueueSizes(qint64 receive, qint64) override {
        QMutexLocker lock(&line_->mutex_);
        requireOpen();
        line_->queueSize_ = receive;
    }

private:
    void requireOpen() const {
        if (!opened_)
            throw SerialLinkError(LinkFailureKind::Port, QStringLiteral("Port is not open"));
    }
    // Expects the mutex to be held. Once due, the error is thrown on every check until another
    // reply or a reopening replaces current_.
    void checkError() const {
        const auto& r = line_->current_;
        if (r && r->errorAt && line_->writtenAt_ + *r->errorAt <= line_->now_)
            throw SerialLinkError(r->errorKind, r->errorText);
    }
    FakeLine* line_;
    bool opened_ = false;
};

Services FakeLine::services(Services base) {
    base.serialLink = [this] { return std::make_unique<FakeLink>(this); };
    base.sleep = [this](milliseconds d) {
        QMutexLocker lock(&mutex_);
        pauses_ << d;
        now_ += d;
    };
    base.steady = [this] {
        QMutexLocker lock(&mutex_);
        return now_;
    };
    return base;
}

void FakeLine::reply(const QString& command, const FakeReply& r) {
    QMutexLocker lock(&mutex_);
    replies_[command] << r;
}

void FakeLine::replace(const QString& command, const FakeReply& r) {
    QMutexLocker lock(&mutex_);
    replies_[command] = {r};
    lastReply_.remove(command);
}

QStringList FakeLine::commands() const {
    QMutexLocker lock(&mutex_);
    return commands_;
}
QList<QByteArray> FakeLine::wireBytes() const {
    QMutexLocker lock(&mutex_);
    return wire_;
}
QList<milliseconds> FakeLine::pauses() const {
    QMutexLocker lock(&mutex_);
    return pauses_;
}
int FakeLine::opens() const {
    QMutexLocker lock(&mutex_);
    return opens_;
}
int FakeLine::closes() const {
    QMutexLocker lock(&mutex_);
    return closes_;
}
bool FakeLine::isOpen() const {
    QMutexLocker lock(&mutex_);
    return open_;
}
milliseconds FakeLine::now() const {
    QMutexLocker lock(&mutex_);
    return now_;
}
qint64 FakeLine::lastQueueSize() const {
    QMutexLocker lock(&mutex_);
    return queueSize_;
}

QByteArray countsReply(const QList<int>& counts) {
    QByteArray out;
    for (int c : counts) {
        uchar b[2];
        // The low byte goes first: 258 becomes 02 01. Values outside 16 bits lose their upper
        // bits.
        qToLittleEndian<qint16>(static_cast<qint16>(c), b);
        out.append(reinterpret_cast<const char*>(b), 2);
    }
    return out + "OK\r";
}

QByteArray factorsReply(const QList<float>& factors) {
    QByteArray out;
    for (float f : factors) {
        quint32 bits;
        // Copies the bit pattern rather than converting the value, so 1.0 is sent as 00 00 80 3F.
        std::memcpy(&bits, &f, sizeof bits);
        uchar b[4];
        qToLittleEndian<quint32>(bits, b);
        out.append(reinterpret_cast<const char*>(b), 4);
    }
    return out + "OK\r";
}

} // namespace fc::test
