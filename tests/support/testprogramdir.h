// A throw-away program directory for one test: a copy of the installation data in a temporary folder.
#pragma once

#include "base/directories.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace fc::test {

class TestProgramDir {
public:
    TestProgramDir(); // copies the repository's installation data and the built pictures
    const ProgramDir& dir() const { return dir_; }
    QString root() const { return tmp_.path(); }
    QString path(const QString& relative) const { return dir_.path(relative); }

    QByteArray read(const QString& relative) const;
    void write(const QString& relative, const QByteArray& bytes) const;
    void remove(const QString& relative) const;

private:
    QTemporaryDir tmp_;
    ProgramDir dir_;
};

} // namespace fc::test
