/*
 * Holds one table of reference curves for the whole process, guarded by a mutex. load() reads and
 * parses the file into a fresh table and then puts it in place of the stored one; the three
 * accessors return references into the stored table, so a later load() changes what they show.
 * Parsing adds a line to all three lists or to none, which keeps equal positions paired.
 */
#include "logic/ASTM_Standards.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "base/numberform.h"
#include "logic/spectralunit.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace ASTM_Standards {

namespace {

const QString kReferenceFile = QStringLiteral("Data/ReferenceData/astm_standard.txt");

struct Store {
    QMutex mutex;
    ReferenceTable table;
};

// Made on first use, so it does not depend on the order in which static objects are initialised.
Store& store() {
    static Store s;
    return s;
}

// Failures are logged here and end in an empty table, so a failed reload also clears curves loaded
// before.
ReferenceTable readTable(const fc::ProgramDir& dir) {
    const QString path = dir.path(kReferenceFile);
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw fc::FileError(QStringLiteral("cannot read the reference spectra '%1': %2; the ASTM G173 "
                                               "curves stay empty")
                                    .arg(path, file.errorString()));
        ReferenceTable table = parseReferenceText(file.readAll());
        // One warning covers the whole file, however many lines are bad.
        if (table.skippedLines > 0)
            fc::ErrorLog::warning(
                QStringLiteral("%1: skipped %2 line(s) without three numbers, first at line %3")
                    .arg(path)
                    .arg(table.skippedLines)
                    .arg(table.firstSkipped));
        return table;
    } catch (const std::exception& e) {
        fc::ErrorLog::error(fc::errorText(e));
    }
    return {};
}

const ReferenceTable& table() {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    return s.table;
}

} // namespace

ReferenceTable parseReferenceText(const QByteArray& bytes) {
    ReferenceTable table;
    QStringList wavelengths, direct, tilted;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& bytesOfLine = lines.at(i);
        // Whole lines: a NUL byte is damage that skips its line, not the end of the file.
        const QString line = QString::fromLatin1(bytesOfLine.constData(), bytesOfLine.size()).trimmed();
        if (line.isEmpty())
            continue;
        // Trimming has already removed outer tabs, so a line whose first or third value is blank
        // comes out with two fields and is skipped. Columns after the third are ignored.
        const QStringList fields = line.split(QLatin1Char('\t'));
        double wvl = 0;
        // The tables are in W/m2/nm; every curve is drawn in W/m2/um. The wavelength must read as
        // well: a curve stops drawing at its first unreadable value.
        const auto dni = fields.size() < 3 ? std::nullopt : fc::perMicrometreFromPerNanometre(fields.at(1));
        const auto gti = fields.size() < 3 ? std::nullopt : fc::perMicrometreFromPerNanometre(fields.at(2));
        if (fields.size() < 3 || !fc::readNumber(fields.at(0), &wvl) || !dni || !gti) {
            // The old count is tested, so only the first bad line is noted: bad lines at indexes 4
            // and 9 give firstSkipped 5 and skippedLines 2.
            if (table.skippedLines++ == 0)
                table.firstSkipped = i + 1;
            continue;
        }
        // The text is kept as read; `wvl` only proves that it is a number.
        wavelengths.append(fields.at(0));
        direct.append(fc::formatNumber(*dni));
        tilted.append(fc::formatNumber(*gti));
    }
    table.wvlgthArray = wavelengths;
    table.g173_DNI = direct;
    table.g173_GTI37 = tilted;
    return table;
}

void load(const fc::ProgramDir& dir) {
    // Read before the lock is taken, so the mutex is not held during file access.
    ReferenceTable fresh = readTable(dir);
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    s.table = std::move(fresh);
}

const fc::PlotColumn& wvlgthArray() {
    return table().wvlgthArray;
}
const fc::PlotColumn& g173_DNI() {
    return table().g173_DNI;
}
const fc::PlotColumn& g173_GTI37() {
    return table().g173_GTI37;
}

} // namespace ASTM_Standards
