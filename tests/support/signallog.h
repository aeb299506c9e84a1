// Records a worker's notifications, in the order emitted, as "name" or "name: arg|arg|arg" texts.
// Connections are direct, so the record is taken on the emitting thread; read it after the worker ended.
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>

namespace fc::test {

class SignalLog : public QObject {
public:
    template <class Sender, class Signal> void record(Sender* sender, Signal signal, const QString& name) {
        connect(
            sender, signal, this, [this, name](auto... args) { add(name, QStringList{text(args)...}); },
            Qt::DirectConnection);
    }

    QStringList entries() const {
        QMutexLocker lock(&mutex_);
        return entries_;
    }
    QStringList names() const {
        QStringList out;
        for (const QString& e : entries())
            out << e.section(QLatin1Char(':'), 0, 0);
        return out;
    }
    int count(const QString& name) const { return names().count(name); }
    void clear() {
        QMutexLocker lock(&mutex_);
        entries_.clear();
    }

private:
    static QString text(const QString& s) { return s; }
    static QString text(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    static QString text(int i) { return QString::number(i); }
    static QString text(const QStringList& l) {
        return QLatin1Char('[') + l.join(QLatin1Char(',')) + QLatin1Char(']');
    }

    void add(const QString& name, const QStringList& args) {
        QMutexLocker lock(&mutex_);
        entries_ << (args.isEmpty() ? name : name + QStringLiteral(": ") + args.join(QLatin1Char('|')));
    }

    mutable QMutex mutex_;
    QStringList entries_;
};

} // namespace fc::test
