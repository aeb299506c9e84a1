// The frame of the two one-command workers: one command per run, single read, and the triple reported
// as `busy`, `returnResponse`, `notBusy`. The two workers differ only in the exchange kind they use.
#pragma once

#include "instrument/exchange.h"
#include "instrument/worker.h"

namespace fc {

class OneCommandWorker : public InstrumentWorker {
    Q_OBJECT
public:
    // Waits for the previous run, then sends `command` on the worker's thread.
    void start(const QString& command);
    QString command() const;
    Variant variant() const { return variant_; }

signals:
    void busy();
    void notBusy(QString response, bool errorFlag, QString detailedResponse);

protected:
    OneCommandWorker(Variant variant, Services services, QObject* parent)
        : InstrumentWorker(std::move(services), parent), variant_(variant) {}
    void work() override;

private:
    const Variant variant_;
    QString command_;
};

} // namespace fc
