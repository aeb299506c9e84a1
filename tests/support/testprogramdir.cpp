#include "support/testprogramdir.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace fc::test {

namespace {
// QFile::copy syncs every file to disk, which made each fresh directory cost half a second; a
// throw-away copy needs no durability, so the files are copied by the standard library instead.
void copyTree(const QString& from, const QString& to) {
    namespace fs = std::filesystem;
    std::error_code ignored; // a missing source (pictures not drawn yet) leaves the folder empty
    fs::create_directories(QFile::encodeName(to).toStdString(), ignored);
    fs::copy(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ignored);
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
