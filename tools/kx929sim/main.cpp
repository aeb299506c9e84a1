// kx929sim: a simulated KX-929 spectroradiometer with its shadow band on a pseudo-terminal, so that
// fieldconsole can be run, shown and tested on a machine without the instruments.
//
//   kx929sim [--pixels N] [--text-transfer] [--reference FILE] [--pace] [--link PATH | --no-link]
//            [--fault COMMAND=KIND]... [--sun AZ,EL,SHADE] [--log FILE]
//
// It prints "port: <path>" (the link, or the pseudo-terminal itself) and "slave: /dev/pts/N" on
// standard output, then serves until SIGINT or SIGTERM.
#include "base/stationdir.h"
#include "buildconfig.h"
#include "simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// A signal handler may write little more than a volatile sig_atomic_t; the loops in main() read it
// and do the cleaning up.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
    stopRequested = 1;
}

// Saturated and Misaligned change what the simulator answers and then send it whole. The other
// kinds withhold, replace, prefix, split or delay the reply. A new kind needs an entry in kFaults
// and a case in main().
enum class Fault { Silence, Err, Garbage, InvalidUtf8, Truncated, Slow, HangUp, Saturated, Misaligned };

// The names are in lower case because main() lowers the typed kind before the lookup.
const QHash<QString, Fault> kFaults{{"silence", Fault::Silence},      {"err", Fault::Err},
                                    {"garbage", Fault::Garbage},      {"invalid-utf8", Fault::InvalidUtf8},
                                    {"truncated", Fault::Truncated},  {"slow", Fault::Slow},
                                    {"hangup", Fault::HangUp},        {"saturated", Fault::Saturated},
                                    {"misaligned", Fault::Misaligned}};

// 8 data bits, no parity, 1 stop bit: ten bit times per byte.
constexpr double kSecondsPerByte = 10.0 / 38400.0;

// Sends replies through the pseudo-terminal's master side. It borrows the descriptor; main() opens
// and closes it.
class Port {
public:
    bool pace = false;
    int master = -1;

    // Writes all of `bytes`, at the line's speed when pacing.
    bool send(const QByteArray& bytes) {
        // Taken once per reply. Each pause below aims at a moment counted from here, so a sleep
        // that lasts too long is made up for and the errors do not add up.
        const auto start = std::chrono::steady_clock::now();
        qsizetype done = 0;
        while (done < bytes.size()) {
            // Paced replies go out in pieces of 16 bytes, about 4.2 ms each at 38400 baud. A
            // spectrum of 1024 pixels at 2 bytes, 2048 bytes, so takes about 0.53 s.
            const qsizetype chunk = pace ? std::min<qsizetype>(16, bytes.size() - done) : bytes.size() - done;
            const ssize_t n = ::write(master, bytes.constData() + done, static_cast<size_t>(chunk));
            if (n < 0) {
                // The master is non-blocking, so a full buffer shows up as EAGAIN. The same piece
                // is tried again after a millisecond.
                if (errno == EAGAIN || errno == EINTR) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                return false;
            }
            // write() may take fewer bytes than offered, so the count it returned moves the
            // position, not the size of the piece.
            done += n;
            if (pace)
                std::this_thread::sleep_until(start + std::chrono::duration<double>(done * kSecondsPerByte));
        }
        return true;
    }
};

// Turns a reply into one line for the log. Any byte from 0x80 up, or a control character other
// than CR and LF, makes it binary, and only its size is given, such as <2048 bytes>.
QString describe(const QByteArray& reply) {
    bool printable = true;
    for (char c : reply)
        if (static_cast<uchar>(c) >= 0x80 || (static_cast<uchar>(c) < 0x20 && c != '\r' && c != '\n'))
            printable = false;
    // CR and LF become visible escapes, which keeps the log at one line per command. The cut to 80
    // characters comes after that, so an escape counts as two.
    if (printable)
        return QString::fromLatin1(reply).replace("\r", "\\r").replace("\n", "\\n").left(80);
    return QStringLiteral("<%1 bytes>").arg(reply.size());
}

} // namespace

namespace {
// An installed simulator reads the reference from the installed template; one run from its build,
// from the configured program directory.
QString defaultReference() {
    // applicationDirPath() needs the application object, so this may be called only after main()
    // has made it.
    QString dir = fc::installedTemplateDir(QCoreApplication::applicationDirPath());
    if (dir.isEmpty())
        dir = QString::fromUtf8(fc::kProgramDirectory);
    return dir + QStringLiteral("/Data/ReferenceData/astm_standard.txt");
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kx929sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated KX-929 spectroradiometer and shadow band on a "
                                                    "pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption pixelsOpt("pixels", "Detector pixels (default 1024).", "n", "1024");
    const QCommandLineOption ttOpt("text-transfer", "Speak the text-transfer dialect (DT,0, SER, MO).");
    // The default is worked out here, even when the option is given, so that the help text can
    // show the path.
    const QCommandLineOption refOpt("reference", "Reference spectrum file (wavelength, direct, global).",
                                    "file", defaultReference());
    const QCommandLineOption paceOpt("pace", "Send replies at the speed of a 38400 baud line.");
    const QCommandLineOption linkOpt(
        "link", "Symbolic link to make for the port (default: first free /dev/ttyV<N>).", "path");
    const QCommandLineOption noLinkOpt("no-link", "Make no symbolic link.");
    const QCommandLineOption faultOpt(
        "fault",
        "Misbehave on COMMAND (as sent, \"#\" included for the band): silence, err, "
        "garbage, invalid-utf8, truncated, slow, hangup; saturated (\"RB,0\": the middle pixel at full "
        "scale), misaligned (a band move: the band stops beside the sun). Repeatable.",
        "command=kind");
    const QCommandLineOption slowOpt("slow-ms", "Delay of a slow reply's second half (default 3000).", "ms",
                                     "3000");
    const QCommandLineOption sunOpt("sun", "Report this solar position instead of computing it.",
                                    "az,el,shade");
    const QCommandLineOption latOpt("latitude", "Band's initial latitude (default 39.742).", "deg", "39.742");
    const QCommandLineOption lonOpt("longitude", "Band's initial longitude (default -105.178).", "deg",
                                    "-105.178");
    const QCommandLineOption logOpt("log", "Append every command and the reply's gist to this file.", "file");
    parser.addOptions({pixelsOpt, ttOpt, refOpt, paceOpt, linkOpt, noLinkOpt, faultOpt, slowOpt, sunOpt,
                       latOpt, lonOpt, logOpt});
    parser.process(app);

    SimulatorOptions options;
    // Text that is no number reads as 0 and is raised to 8, so there is a middle pixel and a
    // spectrum in any case.
    options.pixels = std::max(8, parser.value(pixelsOpt).toInt());
    options.textTransfer = parser.isSet(ttOpt);
    options.referencePath = parser.value(refOpt);
    options.latitude = parser.value(latOpt).toDouble();
    options.longitude = parser.value(lonOpt).toDouble();
    // Left unset without the option, which leaves the solar position to the simulator's own
    // computation.
    if (parser.isSet(sunOpt))
        options.fixedSun = parser.value(sunOpt);
    Simulator sim(options);

    QHash<QString, Fault> faults;
    for (const QString& spec : parser.values(faultOpt)) {
        // Splits at the last equals sign, so the command itself may contain one: "RB,0=saturated"
        // gives "RB,0" and "saturated".
        const qsizetype eq = spec.lastIndexOf(QLatin1Char('='));
        const QString kind = spec.mid(eq + 1).toLower();
        // Refuses a missing equals sign (-1), an empty command (0) and an unknown kind. No
        // terminal or link exists yet, so returning leaves nothing behind.
        if (eq <= 0 || !kFaults.contains(kind)) {
            std::fprintf(stderr, "kx929sim: bad --fault '%s'\n", qPrintable(spec));
            return 2;
        }
        // One fault per command: a later option for the same command replaces the earlier one.
        faults.insert(spec.left(eq), kFaults.value(kind));
    }
    const int slowMs = parser.value(slowOpt).toInt();

    QFile logFile;
    if (parser.isSet(logOpt)) {
        logFile.setFileName(parser.value(logOpt));
        // Unbuffered, so each line is in the file at once and can be followed while the simulator
        // runs. Appending keeps the lines of earlier runs.
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            std::fprintf(stderr, "kx929sim: cannot open log %s\n", qPrintable(logFile.fileName()));
            return 2;
        }
    }
    // Does nothing without --log, so the callers need not ask.
    auto logLine = [&](const QString& line) {
        if (logFile.isOpen())
            logFile.write(
                (QDateTime::currentDateTimeUtc().toString("HH:mm:ss.zzz") + "  " + line + "\n").toUtf8());
    };

    int master = -1, slave = -1;
    char slaveName[256] = {};
    if (::openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
        std::perror("kx929sim: openpty");
        return 1;
    }
    // Raw mode, or the terminal would alter the traffic: it would turn CR into LF, act on control
    // bytes inside binary spectra and echo replies back to the master, where they would be read as
    // commands.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B38400);
    ::cfsetospeed(&tio, B38400);
    ::tcsetattr(slave, TCSANOW, &tio);
    // Our own slave descriptor stays open, so the master never sees a hang-up when the program closes
    // the port between exchanges.
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    // Stays empty when no link could be made. That decides which path is printed and whether there
    // is a link to remove at the end.
    QString link;
    if (!parser.isSet(noLinkOpt)) {
        QStringList candidates;
        if (parser.isSet(linkOpt))
            candidates << parser.value(linkOpt);
        else
            for (int n = 0; n < 10; ++n)
                candidates << QStringLiteral("/dev/ttyV%1").arg(n);
        // symlink() fails on a name that exists, so the default search passes over ports in use
        // and takes the first free one. A path given with --link is unlinked first, so a link left
        // by an earlier run does not block it.
        for (const QString& c : candidates) {
            const QByteArray path = QFile::encodeName(c);
            if (parser.isSet(linkOpt))
                ::unlink(path.constData());
            if (::symlink(slaveName, path.constData()) == 0) {
                link = c;
                break;
            }
        }
    }
    std::printf("port: %s\nslave: %s\n",
                qPrintable(link.isEmpty() ? QString::fromLocal8Bit(slaveName) : link), slaveName);
    if (link.isEmpty() && !parser.isSet(noLinkOpt))
        std::printf("note: no link under /dev (no permission or all taken); use the slave path\n");
    // Standard output into a pipe is buffered, so without the flush a script waiting for the port
    // line would not get it.
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // A write to a closed pipe then returns an error instead of ending the process before the link
    // is removed.
    std::signal(SIGPIPE, SIG_IGN);

    Port port;
    port.master = master;
    port.pace = parser.isSet(paceOpt);
    // Bytes received but not yet ended by CR. One read can bring part of a command or several at
    // once, so the rest is kept for the next round.
    QByteArray pending;
    bool hungUp = false;
    while (!stopRequested && !hungUp) {
        pollfd p{master, POLLIN, 0};
        // The timeout of 100 ms makes the loop look at stopRequested even when nothing arrives. A
        // signal during the wait gives -1, which goes round the loop in the same way.
        const int ready = ::poll(&p, 1, 100);
        if (ready <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[4096];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            continue;
        pending.append(buf, static_cast<int>(n));
        qsizetype cr;
        while ((cr = pending.indexOf('\r')) >= 0) {
            // With CR LF endings the LF stays in front of the next command, and trimmed() takes it
            // off.
            const QString command = QString::fromUtf8(pending.left(cr)).trimmed();
            pending.remove(0, cr + 1);
            if (command.isEmpty())
                continue;
            // Compared exactly, case included, with the command as typed in --fault.
            const auto fault = faults.constFind(command);
            // Set before the reply is made, so that this very move is affected. Nothing here sets
            // it back, so the band stays misaligned for later commands.
            if (fault != faults.constEnd() && *fault == Fault::Misaligned)
                sim.setBandMisaligned(true);
            // The simulator handles the command even when a fault withholds or spoils the reply,
            // so its state moves on as if it had answered normally.
            QByteArray reply = sim.reply(command);
            // The size check leaves replies alone that are too short to hold a spectrum.
            if (fault != faults.constEnd() && *fault == Fault::Saturated &&
                reply.size() >= 2 * options.pixels) {
                // 16-bit little-endian counts: the middle pixel at the detector's full scale.
                const int at = 2 * (options.pixels / 2);
                // Low byte first: FF 7F is 0x7FFF, or 32767. With 1024 pixels these are bytes 1024
                // and 1025, pixel 512 counted from 0.
                reply[at] = char(0xFF);
                reply[at + 1] = char(0x7F);
            }
            if (fault == faults.constEnd() || *fault == Fault::Saturated || *fault == Fault::Misaligned) {
                logLine(command + "  -> " + describe(reply));
                port.send(reply);
                continue;
            }
            switch (*fault) {
            case Fault::Silence:
                logLine(command + "  -> (silence)");
                break;
            case Fault::Err:
                logLine(command + "  -> ERR");
                port.send(QByteArrayLiteral("ERR\r\n"));
                break;
            case Fault::Garbage:
                logLine(command + "  -> (garbage)");
                port.send(QByteArrayLiteral("#%&?q1x\r\n"));
                break;
            case Fault::InvalidUtf8:
                logLine(command + "  -> (invalid UTF-8)");
                // FF and FE never occur in UTF-8, and C3 must be followed by a continuation byte,
                // which the bracket is not. The real reply follows, so a reader can still find its
                // line end.
                port.send(QByteArray("\xff\xfe\xc3(", 4) + reply);
                break;
            case Fault::Truncated:
                logLine(command + "  -> (truncated)");
                // Half of a text reply lacks its line end: "AB\r\n" becomes "AB", and the reader
                // is left waiting.
                port.send(reply.left(reply.size() / 2));
                break;
            case Fault::Slow:
                logLine(command + "  -> (slow) " + describe(reply));
                port.send(reply.left(reply.size() / 2));
                // The whole loop stands still meanwhile; commands sent during the pause wait in
                // the terminal and are answered afterwards.
                std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
                port.send(reply.mid(reply.size() / 2));
                break;
            // Never reached, but listed so that the switch names each kind and the compiler can
            // warn when a new one is forgotten.
            case Fault::Saturated:
            case Fault::Misaligned:
                break; // answered above
            case Fault::HangUp:
                logLine(command + "  -> (hang-up)");
                port.send(reply.left(reply.size() / 2));
                ::tcdrain(master);
                // Gives the program time to read the half reply, as closing the master soon after
                // can discard what is still unread.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                hungUp = true;
                break;
            }
            // The break inside the switch leaves only the switch. This one leaves the command
            // loop, so commands still in pending get no answer, and hungUp then ends the outer
            // loop.
            if (hungUp)
                break;
        }
    }
    // Set only when this run made the link, so a link belonging to another simulator is not
    // removed.
    if (!link.isEmpty())
        ::unlink(QFile::encodeName(link).constData());
    ::close(master);
    ::close(slave);
    // The master is already closed here, which is what the program sees as the hang-up. The wait
    // lasts 50 times 100 ms, about 5 s, and a signal cuts it short.
    if (hungUp) {
        // The line is gone; linger so that the program sees the hang-up, not a vanished device.
        for (int i = 0; i < 50 && !stopRequested; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}
