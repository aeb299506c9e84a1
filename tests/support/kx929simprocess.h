// Starts kx929sim for one test on a pseudo-terminal of its own and stops it again.
#pragma once

#include "base/dialect.h"
#include "support/testpaths.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>

namespace fc::test {

// The process lives as long as this object. The constructor returns once the port name is known or
// a wait fails, so an empty port() means that the simulator did not come up.
class Kx929Sim {
public:
    explicit Kx929Sim(QStringList extraArguments = {}) {
        logPath_ = tmp_.filePath("commands.log");
        QStringList args{"--no-link", "--log", logPath_, "--pixels", "256"};
        if (fc::textTransfer())
            args << "--text-transfer";
        args << extraArguments;
        process_.setProgram(simulatorProgram());
        process_.setArguments(args);
        // Standard output stays readable here for the port name, while errors go to the test's own
        // error output.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(5000))
            return;
        // The 5 s limit applies to each wait for output, not to the whole start.
        while (slave_.isEmpty() && process_.waitForReadyRead(5000)) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                if (line.startsWith("slave: "))
                    slave_ = line.mid(7);
            }
        }
    }
    ~Kx929Sim() {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
    QString port() const { return slave_; }
    // The commands the simulator received, in order.
    QStringList commands() const {
        QFile f(logPath_);
        QStringList out;
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            // The command stands between the first double space and the arrow: "12  CP  -> OK"
            // gives from 2, to 6 and "CP". Other lines are skipped.
            const int from = text.indexOf("  ");
            const int to = text.indexOf("  -> ");
            if (from >= 0 && to > from)
                out << text.mid(from + 2, to - from - 2);
        }
        return out;
    }

private:
    // Declared before process_, so the directory with the log is removed after the process object
    // is destroyed.
    QTemporaryDir tmp_;
    QString logPath_;
    QProcess process_;
    QString slave_;
};

} // namespace fc::test
