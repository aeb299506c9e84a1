// "Start at login" on the settings page: ticking it writes the desktop's autostart entry for this
// program and its station, unticking removes it, and the box shows whether the entry is there. The
// settings file is not touched by it.
#include "base/autostart.h"
#include "base/preferences.h"
#include "settings/settingspage.h"
#include "support/testprogramdir.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

// Tests the path, the text of the entry and the box on the page. init() gives each test its own
// configuration folder and program folder, so no test sees an entry left by another.
class AutostartTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void path_data();
    void path();
    void entryQuotesWhatNeedsQuoting_data();
    void entryQuotesWhatNeedsQuoting();
    void boxWritesAndRemovesEntryAndLeavesSettingsAlone();
    void boxShowsAnExistingEntry();
    void failureLeavesBoxAsTheDesktopSeesIt();

private:
    std::unique_ptr<fc::SettingsPage> makePage();
    // Replacing either folder in init() deletes the one of the test before from the disk.
    std::unique_ptr<QTemporaryDir> config_;
    std::unique_ptr<fc::test::TestProgramDir> dir_;
    QStringList messages_;
    QTimer poll_;
};

// Runs before each test and each data row. The environment variable must be set before a page is
// built, since autostartPath() without arguments follows it; otherwise the tests would write to
// the real autostart folder of whoever runs them.
void AutostartTest::init() {
    config_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
    dir_ = std::make_unique<fc::test::TestProgramDir>();
    fc::Preferences::instance().init(dir_->dir());
    messages_.clear();
}

// The page keeps a pointer to poll_ and a hook that refers to this object, so it must not outlive
// the test object. The empty port list keeps the machine's own serial ports out of the result, and
// messages are collected instead of shown.
std::unique_ptr<fc::SettingsPage> AutostartTest::makePage() {
    fc::SettingsPageHooks hooks;
    hooks.listPorts = [] { return QStringList(); };
    hooks.pollTimer = &poll_;
    hooks.showMessage = [this](const QString& m) { messages_ << m; };
    return std::make_unique<fc::SettingsPage>(dir_->dir(), dir_->path("Images"), 300, std::move(hooks));
}

// An absolute XDG_CONFIG_HOME is used as it is. A relative one such as "cfg" is passed over in
// favour of .config in the home folder.
void AutostartTest::path_data() {
    QTest::addColumn<QString>("xdgConfigHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unset") << ""
                           << "/home/op/.config/autostart/fieldconsole.desktop";
    QTest::newRow("set") << "/cfg"
                         << "/cfg/autostart/fieldconsole.desktop";
    QTest::newRow("relative, ignored") << "cfg"
                                       << "/home/op/.config/autostart/fieldconsole.desktop";
}

void AutostartTest::path() {
    QFETCH(QString, xdgConfigHome);
    QTEST(fc::autostartPath(xdgConfigHome, QStringLiteral("/home/op")), "expected");
}

// The expected line must match in full, so an argument that needs no quotes must not get any.
void AutostartTest::entryQuotesWhatNeedsQuoting_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/usr/bin/fieldconsole"
                           << "/home/op/.local/share/fieldconsole"
                           << "Exec=/usr/bin/fieldconsole --program-dir /home/op/.local/share/fieldconsole";
    QTest::newRow("space") << "/usr/bin/fieldconsole"
                           << "/home/op/My Station"
                           << "Exec=/usr/bin/fieldconsole --program-dir \"/home/op/My Station\"";
    // Two layers of escaping meet here. Inside quotes the $ and the " each get a backslash, and
    // that backslash is doubled because the entry's strings have escapes of their own, so the file
    // holds a\\$b\\"c. The % is doubled because a single one starts a field code.
    QTest::newRow("reserved characters")
        << "/opt/fc/fieldconsole"
        << "/srv/a$b\"c%d"
        << "Exec=/opt/fc/fieldconsole --program-dir \"/srv/a\\\\$b\\\\\"c%%d\"";
}

// The group header has to be the first line; the other lines may come in any order. On a mismatch
// the whole entry is printed.
void AutostartTest::entryQuotesWhatNeedsQuoting() {
    QFETCH(QString, program);
    QFETCH(QString, dir);
    QFETCH(QString, exec);
    const QStringList lines = QString::fromUtf8(fc::autostartEntry(program, dir)).split(u'\n');
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    QVERIFY2(lines.contains(exec), qPrintable(lines.join(u'\n')));
}

void AutostartTest::boxWritesAndRemovesEntryAndLeavesSettingsAlone() {
    // Read before the page is built, so a write made while building it would be noticed too.
    const QByteArray settings = dir_->read("Settings/settings.txt");
    const QString entry = config_->path() + QStringLiteral("/autostart/fieldconsole.desktop");
    auto page = makePage();
    QVERIFY(!page->startAtLogin_Chk->isChecked());
    QVERIFY(!page->set_tab1_saveBtn->isEnabled());

    // click() toggles the box and sends the signals of a real click, so the page's own handler
    // does the writing.
    page->startAtLogin_Chk->click();
    QFile f(entry);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), fc::autostartEntry(QCoreApplication::applicationFilePath(), dir_->root()));
    f.close();
    // Not a setting: nothing waits to be saved and the settings file is unchanged.
    QVERIFY(!page->set_tab1_saveBtn->isEnabled());
    QCOMPARE(dir_->read("Settings/settings.txt"), settings);

    // The second click unticks the box, and the file itself must be gone, not just emptied.
    page->startAtLogin_Chk->click();
    QVERIFY(!QFileInfo::exists(entry));
    QCOMPARE(dir_->read("Settings/settings.txt"), settings);
    QVERIFY(messages_.isEmpty());
}

// The entry is written before the page is built and names another program than this test, so the
// box goes by the entry being there and not by what it starts.
void AutostartTest::boxShowsAnExistingEntry() {
    fc::setStartAtLogin(fc::autostartPath(), true, QStringLiteral("/usr/bin/fieldconsole"), dir_->root());
    auto page = makePage();
    QVERIFY(page->startAtLogin_Chk->isChecked());
}

void AutostartTest::failureLeavesBoxAsTheDesktopSeesIt() {
    // A file where the autostart folder should be: the entry cannot be written.
    QFile blocker(config_->path() + QStringLiteral("/autostart"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto page = makePage();
    // The click ticks the box before the write fails, so an unticked box shows that the page set
    // it back. A single message shows that setting it back did not start a second attempt.
    page->startAtLogin_Chk->click();
    QVERIFY(!page->startAtLogin_Chk->isChecked());
    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_.first().startsWith(QStringLiteral("Start at login could not be changed")));
}

// The page is a widget, so a full application object is needed here.
QTEST_MAIN(AutostartTest)
#include "tst_autostart.moc"
