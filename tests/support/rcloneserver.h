// rclone's own servers for one test: "rclone serve sftp" or "rclone serve webdav" on a free port of
// 127.0.0.1 with a user and password of the test's own, and the rclone configuration (the password
// obscured by "rclone obscure") that reaches it as the remote "archive:". Started and stopped by the
// test; stopping and starting again keeps the port, so the remote comes back where it was.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fc::test {

class RcloneServer {
public:
    enum class Kind { Sftp, Webdav };

    explicit RcloneServer(Kind kind) : kind_(kind) {
        rclone_ = QStandardPaths::findExecutable(QStringLiteral("rclone"));
        QDir(tmp_.path()).mkpath(QStringLiteral("served"));
        port_ = freePort();
        QProcess obscure;
        obscure.start(rclone_, {QStringLiteral("obscure"), password()});
        obscure.waitForFinished(30000);
        const QByteArray obscured = obscure.readAllStandardOutput().trimmed();
        QByteArray config = "[archive]\n";
        if (kind == Kind::Sftp)
            config += "type = sftp\nhost = 127.0.0.1\nport = " + QByteArray::number(port_) +
                      "\nuser = station\nshell_type = none\n";
        else
            config += "type = webdav\nurl = http://127.0.0.1:" + QByteArray::number(port_) +
                      "/\nvendor = other\nuser = station\n";
        config += "pass = " + obscured + "\n";
        QFile f(configPath());
        f.open(QIODevice::WriteOnly);
        f.write(config);
    }
    ~RcloneServer() { stop(); }

    bool found() const { return !rclone_.isEmpty(); }
    QString configPath() const { return tmp_.filePath(QStringLiteral("rclone.conf")); }
    // What the server holds, as files below this folder.
    QString servedRoot() const { return tmp_.filePath(QStringLiteral("served")); }
    int port() const { return port_; }

    // Starts the server and waits until it accepts connections.
    bool start() {
        process_.setProgram(rclone_);
        process_.setArguments({QStringLiteral("serve"),
                               kind_ == Kind::Sftp ? QStringLiteral("sftp") : QStringLiteral("webdav"),
                               QStringLiteral("--addr"), QStringLiteral("127.0.0.1:%1").arg(port_),
                               QStringLiteral("--user"), QStringLiteral("station"), QStringLiteral("--pass"),
                               password(), QStringLiteral("--config"), QStringLiteral("/dev/null"),
                               QStringLiteral("--log-level"), QStringLiteral("ERROR"), servedRoot()});
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start();
        if (!process_.waitForStarted(10000))
            return false;
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            if (accepts())
                return true;
            if (process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForFinished(50); // lets the server's start-up run without a fixed sleep
        }
        return false;
    }

    void stop() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(10000);
    }

private:
    static QString password() { return QStringLiteral("test-only-Secret-4711"); }

    static int freePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

    bool accepts() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(quint16(port_));
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        return ok;
    }

    Kind kind_;
    QString rclone_;
    QTemporaryDir tmp_;
    int port_ = 0;
    QProcess process_;
};

} // namespace fc::test
