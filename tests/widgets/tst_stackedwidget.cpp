// Page stacks: the cross-fade on every change of page, its time line, its end, input reaching the
// new page during the fade, and the named page operations.
#include "base/dialect.h"
#include "widgets/stackedwidget.h"

#include <QPushButton>
#include <QTest>
#include <QTimeLine>
#include <QVBoxLayout>

class StackedWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void pageChangeStartsFaderOverNewPage();
    void faderOpacityFollowsTimeLine();
    void faderClosesAtTheEnd();
    void newPageTakesInputDuringFade();
    void samePageFadesOverItself();
    void twoQuickChangesLaterFaderOnTop();
    void pageOperations_data();
    void pageOperations();
};

namespace {
// A stack with `count` pages, each a plain widget with a button, shown at 400 x 300.
template <typename Stack> struct Fixture {
    Stack stack;
    QList<QPushButton*> buttons;
    // The stack takes ownership of the pages, and each page owns its button, so nothing is deleted
    // by hand. buttons[i] is the button on page i.
    explicit Fixture(int count) {
        for (int i = 0; i < count; ++i) {
            auto* page = new QWidget;
            auto* layout = new QVBoxLayout(page);
            buttons << new QPushButton(QStringLiteral("page %1").arg(i), page);
            layout->addWidget(buttons.last());
            stack.addWidget(page);
        }
        // Sized and shown before a test changes the page, so that the page sizes compared with the
        // fader are real ones.
        stack.resize(400, 300);
        stack.show();
    }
};
} // namespace

void StackedWidgetTest::pageChangeStartsFaderOverNewPage() {
    Fixture<mainStackedWidget> f(3);
    QCOMPARE(f.stack.currentIndex(), 0); // the first page shows at once, without a fader
    QVERIFY(!f.stack.fader_widget);
    QCOMPARE(f.stack.contentsMargins(), QMargins(0, 0, 0, 0));

    f.stack.setCurrentIndex(2);
    QCOMPARE(f.stack.currentIndex(), 2); // the switch itself is not delayed
    // A plain pointer is enough here: the time line cannot advance without the event loop, and
    // this test does not run it.
    FaderWidget* fader = f.stack.fader_widget;
    QVERIFY(fader);
    QCOMPARE(fader->parentWidget(), f.stack.widget(2));
    // The fader and the picture of the old page both have to cover the whole new page, or parts of
    // it would show without a fade.
    QCOMPARE(fader->size(), f.stack.widget(2)->size());
    QCOMPARE(fader->old_pixmap.size(), f.stack.widget(2)->size());
    QVERIFY(fader->isVisible());
    QCOMPARE(fader->timeline->duration(), 333);
    // Compared with a fresh QTimeLine, so the curve must be Qt's default whatever that is.
    QCOMPARE(fader->timeline->easingCurve().type(), QTimeLine().easingCurve().type());
    // One update every 40 ms gives about eight steps within the 333 ms.
    QCOMPARE(fader->timeline->updateInterval(), 40);
    QCOMPARE(fader->timeline->loopCount(), 1);
    QCOMPARE(fader->timeline->state(), QTimeLine::Running);
}

void StackedWidgetTest::faderOpacityFollowsTimeLine() {
    Fixture<mainStackedWidget> f(2);
    f.stack.setCurrentIndex(1);
    FaderWidget* fader = f.stack.fader_widget;
    QVERIFY(fader);
    QCOMPARE(fader->pixmap_opacity, 1.0);
    // The opacity of the old page is 1 minus the time line's value: 0.25 gives 0.75, and 1.0 gives
    // 0. The steps are called directly, and without an event loop the running time line cannot
    // interfere.
    fader->animate(0.25);
    QCOMPARE(fader->pixmap_opacity, 0.75);
    fader->animate(1.0);
    QCOMPARE(fader->pixmap_opacity, 0.0);
}

void StackedWidgetTest::faderClosesAtTheEnd() {
    Fixture<mainStackedWidget> f(2);
    f.stack.setCurrentIndex(1);
    // Needs a QPointer, since the fader is destroyed while the test waits and a plain pointer
    // would dangle.
    QPointer<FaderWidget> fader = f.stack.fader_widget;
    QVERIFY(fader);
    // The fade takes 333 ms; the limit of 3 s leaves room for a slow machine and is not waited out
    // when the fader goes earlier.
    QTRY_VERIFY_WITH_TIMEOUT(!fader, 3000); // closed and destroyed when the time line ends
    // The stack's own pointer must read as null too, because later code tests it to see whether a
    // fade is running.
    QVERIFY(!f.stack.fader_widget);
    QCOMPARE(f.stack.currentIndex(), 1);
}

void StackedWidgetTest::newPageTakesInputDuringFade() {
    Fixture<mainStackedWidget> f(2);
    f.stack.setCurrentIndex(1);
    QVERIFY(f.stack.fader_widget && f.stack.fader_widget->isVisible());
    QWidget* page = f.stack.widget(1);
    // Kept from the fixture, so the lookup below can be compared with the very button placed on
    // this page.
    QPushButton* button = f.buttons[1];
    // The pointer finds the new page's button through the fader lying on top of it.
    QCOMPARE(page->childAt(button->geometry().center()), button);
    int clicks = 0;
    connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
    // mouseClick sends its events straight to the button, past whatever lies on top. That the
    // pointer would get there is shown by the childAt check above, not by this click.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

void StackedWidgetTest::samePageFadesOverItself() {
    Fixture<mainStackedWidget> f(3);
    // Page 0 is already current, so QStackedWidget itself would have nothing to change. The fader
    // still has to appear, with the page as its own parent.
    f.stack.setCurrentIndex(0);
    QVERIFY(f.stack.fader_widget);
    QCOMPARE(f.stack.fader_widget->parentWidget(), f.stack.widget(0));
    QCOMPARE(f.stack.currentIndex(), 0);
}

void StackedWidgetTest::twoQuickChangesLaterFaderOnTop() {
    Fixture<mainStackedWidget> f(3);
    f.stack.setCurrentIndex(1);
    QPointer<FaderWidget> first = f.stack.fader_widget;
    // Asks for the same page again while its first fade is running. That makes a second fader on
    // page 1 and must not replace or delete the first.
    f.stack.setCurrentIndex(1);
    QPointer<FaderWidget> second = f.stack.fader_widget;
    QVERIFY(first && second && first != second);
    // Qt paints sibling widgets in the order of the children list, so the higher index lies on
    // top.
    const QObjectList& children = f.stack.widget(1)->children();
    QVERIFY(children.indexOf(second) > children.indexOf(first)); // drawn later, on top
    // Each fader has to end by itself, also the first one, which the stack no longer points to.
    QTRY_VERIFY_WITH_TIMEOUT(!first && !second, 3000);
}

void StackedWidgetTest::pageOperations_data() {
    QTest::addColumn<QString>("stack");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("index");
    // The text-transfer dialect has one more page before the data page, so data and preferences
    // move from 1 and 2 to 2 and 3.
    const int data = fc::textTransfer() ? 2 : 1;
    QTest::newRow("main home") << "main"
                               << "setHomePage" << 0;
    QTest::newRow("main data") << "main"
                               << "setDataPage" << data;
    QTest::newRow("main preferences") << "main"
                                      << "setPreferencesPage" << data + 1;
    QTest::newRow("curve initial") << "curve"
                                   << "setInitialScreen" << 0;
    QTest::newRow("curve lib") << "curve"
                               << "setLibScreen" << 1;
    QTest::newRow("curve variable") << "curve"
                                    << "setVariableScreen" << 2;
    QTest::newRow("integration initial") << "integration"
                                         << "setInitialScreen" << 0;
    QTest::newRow("integration total") << "integration"
                                       << "setTotalScreen" << 1;
    QTest::newRow("integration PAR") << "integration"
                                     << "setPARScreen" << 2;
    QTest::newRow("integration custom") << "integration"
                                        << "setCustomScreen" << 3;
}

void StackedWidgetTest::pageOperations() {
    QFETCH(QString, stack);
    QFETCH(QString, operation);
    QFETCH(int, index);
    // The operations are looked up by the name in the row. A name missing from its map makes at()
    // throw, so a misspelt row cannot pass unnoticed.
    const std::map<QString, std::function<void(mainStackedWidget&)>> mainOps{
        {"setHomePage", &mainStackedWidget::setHomePage},
        {"setDataPage", &mainStackedWidget::setDataPage},
        {"setPreferencesPage", &mainStackedWidget::setPreferencesPage}};
    const std::map<QString, std::function<void(newCurveStackedWidget&)>> curveOps{
        {"setInitialScreen", &newCurveStackedWidget::setInitialScreen},
        {"setLibScreen", &newCurveStackedWidget::setLibScreen},
        {"setVariableScreen", &newCurveStackedWidget::setVariableScreen}};
    const std::map<QString, std::function<void(integrationStackedWidget&)>> integrationOps{
        {"setInitialScreen", &integrationStackedWidget::setInitialScreen},
        {"setTotalScreen", &integrationStackedWidget::setTotalScreen},
        {"setPARScreen", &integrationStackedWidget::setPARScreen},
        {"setCustomScreen", &integrationStackedWidget::setCustomScreen}};
    // Start on the last page so every operation is a real change.
    if (stack == QLatin1String("main")) {
        // Four pages, because the preferences page can have index 3.
        Fixture<mainStackedWidget> f(4);
        // Calls the base class on purpose: its setCurrentIndex starts no fader, so the fader
        // checked below can only come from the operation.
        f.stack.QStackedWidget::setCurrentIndex(3);
        mainOps.at(operation)(f.stack);
        QCOMPARE(f.stack.currentIndex(), index);
        QVERIFY(f.stack.fader_widget);
    } else if (stack == QLatin1String("curve")) {
        Fixture<newCurveStackedWidget> f(4);
        f.stack.QStackedWidget::setCurrentIndex(3);
        curveOps.at(operation)(f.stack);
        QCOMPARE(f.stack.currentIndex(), index);
        QCOMPARE(f.stack.contentsMargins(), QMargins(0, 0, 0, 0));
    } else {
        // One page more than the other stacks, as setCustomScreen goes to index 3 and the start
        // page lies after it.
        Fixture<integrationStackedWidget> f(5);
        f.stack.QStackedWidget::setCurrentIndex(4);
        integrationOps.at(operation)(f.stack);
        QCOMPARE(f.stack.currentIndex(), index);
        QCOMPARE(f.stack.contentsMargins(), QMargins(0, 0, 0, 0));
    }
}

QTEST_MAIN(StackedWidgetTest)
#include "tst_stackedwidget.moc"
