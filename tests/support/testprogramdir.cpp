#include "support/testprogramdir.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace fc::test {

namespace {
void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + '/' + QDir(from).relativeFilePath(src);
        QDir().mkpath(QFileInfo(dst).path());
        QFile::copy(src, dst);
    }
}
} // namespace

TestProgramDir::TestProgramDir() : dir_(tmp_.path()) {
    copyTree(sourceProgramDir(), tmp_.path());
    copyTree(imagesDir(), tmp_.path() + QStringLiteral("/Images"));
    for (const char* d : {"Data/RawDataFromSensor", "Data/CORVANE_Spectra", "Data/CORVANE_Constants", "Logs", "graphs",
                          "Images"})
        QDir(tmp_.path()).mkpath(QString::fromLatin1(d));
}

QByteArray TestProgramDir::read(const QString& relative) const {
    QFile f(path(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void TestProgramDir::write(const QString& relative, const QByteArray& bytes) const {
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void TestProgramDir::remove(const QString& relative) const { QFile::remove(path(relative)); }

} // namespace fc::test
