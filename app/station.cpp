#include "app/station.h"

#include "app/application.h"
#include "app/fieldconsole.h"
#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/stationdir.h"
#include "buildconfig.h"
#include "logic/daysummary.h"
#include "logic/summariser.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>

#include <cstdio>
#include <cstring>

namespace fc {

namespace {

const QString kProgramDirVariable = QStringLiteral("FIELDCONSOLE_PROGRAM_DIR");

void describe(QCommandLineParser& parser, const QCommandLineOption& programDir) {
    QCoreApplication::setApplicationName(QStringLiteral("fieldconsole"));
    // Both programs answer to the same name: the version says which one this is.
    QString version = QString::fromLatin1(kVersion);
    if (textTransfer())
        version += QStringLiteral(" (text-transfer)");
    QCoreApplication::setApplicationVersion(version);
    parser.setApplicationDescription(
        QStringLiteral("Drives a KX-929 spectroradiometer and its rotating shadow band at a solar "
                       "measurement station."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(programDir);
}

QCommandLineOption programDirOption() {
    return QCommandLineOption(QStringLiteral("program-dir"),
                              QStringLiteral("Keep settings, data and logs in DIR (as the environment "
                                             "variable %1 does).")
                                  .arg(kProgramDirVariable),
                              QStringLiteral("DIR"));
}

QCommandLineOption summarizeOption() {
    return QCommandLineOption(QStringLiteral("summarize"),
                              QStringLiteral("Write the daily summaries (Data/Summary/YYYYMMDD.csv) of every "
                                             "measurement file under DIR, then exit; no window."),
                              QStringLiteral("DIR"));
}

// --help and --version must work from a terminal without a display, where the GUI application
// cannot even be created.
bool asksForInformation(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        for (const char* o : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], o) == 0)
                return true;
        }
    }
    return false;
}

int answerInformation(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption programDir = programDirOption();
    describe(parser, programDir);
    parser.addOption(summarizeOption());
    // Options of the GUI application (-platform, -style, ...) are unknown here; they do not matter
    // to the answer.
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    parser.showHelp(0);
}

bool asksToSummarize(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--summarize") == 0 || std::strncmp(argv[i], "--summarize=", 12) == 0)
            return true;
    return false;
}

// Years of measurement files get their summaries without a window (and without the station's lock:
// a running station rewrites only today's file, each write whole).
int summarize(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption programDirOpt = programDirOption();
    const QCommandLineOption summarizeOpt = summarizeOption();
    describe(parser, programDirOpt);
    parser.addOption(summarizeOpt);
    parser.process(app);
    const QString folder = parser.value(summarizeOpt);
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "fieldconsole: --summarize: %s is not a folder\n", qPrintable(folder));
        return 2;
    }
    const ProgramDirChoice choice = chooseProgramDir(
        {parser.value(programDirOpt), qEnvironmentVariable(qPrintable(kProgramDirVariable)),
         qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath(),
         installedTemplateDir(QCoreApplication::applicationDirPath()), ProgramDir::defaultRoot()});
    const ProgramDir dir(choice.root);
    if (!choice.templateDir.isEmpty())
        seedProgramDir(choice.templateDir, dir);
    Summariser summariser(dir);
    const Summariser::Counts counts = summariser.summarizeFolder(folder, [&dir](const QDate& day, int rows) {
        std::printf("%s: %d measurement(s)\n", qPrintable(summary::dayFilePath(dir, day)), rows);
        std::fflush(stdout);
    });
    std::printf("Summarised %d measurement file(s) into %d day file(s): %d good, %d suspect, %d bad\n",
                counts.files, counts.days, counts.good, counts.suspect, counts.bad);
    return 0;
}

// The operator started the program from a menu or at login, with no terminal to read: what stops the
// start is shown on screen as well.
void tell(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::warning(nullptr, QStringLiteral("fieldconsole"), text);
}

} // namespace

int runStation(int argc, char* argv[]) {
    if (asksForInformation(argc, argv))
        return answerInformation(argc, argv);
    if (asksToSummarize(argc, argv))
        return summarize(argc, argv);

    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption programDirOpt = programDirOption();
    describe(parser, programDirOpt);
    parser.process(app);

    const ProgramDirChoice choice = chooseProgramDir(
        {parser.value(programDirOpt), qEnvironmentVariable(qPrintable(kProgramDirVariable)),
         qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath(),
         installedTemplateDir(QCoreApplication::applicationDirPath()), ProgramDir::defaultRoot()});
    const ProgramDir dir(choice.root);
    if (!QDir().mkpath(dir.root())) {
        tell(QStringLiteral("The program directory %1 cannot be created.").arg(dir.root()));
        return 1;
    }
    // The lock comes before anything is written: a second program stops without touching a file.
    bool heldByOther = false;
    const std::unique_ptr<QLockFile> lock = lockStation(dir, &heldByOther);
    if (!lock) {
        tell(heldByOther ? QStringLiteral("fieldconsole is already running for this station")
                         : QStringLiteral("The program directory %1 cannot be written to.").arg(dir.root()));
        return 1;
    }
    ErrorLog::configure(dir.root() + QStringLiteral("/errorLog.log"));
    if (!choice.templateDir.isEmpty()) {
        for (const QString& failure : seedProgramDir(choice.templateDir, dir))
            ErrorLog::error(failure);
    }
    // One line for the operator who started the program from a shell: where this station lives.
    const auto announce = [&dir](FieldConsole&) {
        std::printf("fieldconsole %s: program directory %s\n", kVersion, qPrintable(dir.root()));
        std::fflush(stdout);
    };
    return runWindow(dir, WindowServices(), announce, startupSteps());
}

} // namespace fc
