// The shaded backdrop under modal dialogs goes with its dialog whatever ends the dialog.
#include "widgets/modalbackdrop.h"

#include <QCloseEvent>
#include <QDialog>
#include <QPushButton>
#include <QTest>

class ModalBackdropTest : public QObject {
    Q_OBJECT
private slots:
    void closesWithItsDialog_data();
    void closesWithItsDialog();
    void minimisedDialogKeepsIt();
};

// Each text picks a branch in closesWithItsDialog(). A text not named there ends in the last
// branch, which deletes the dialog.
void ModalBackdropTest::closesWithItsDialog_data() {
    QTest::addColumn<QString>("ending");
    QTest::newRow("button accepts") << "accept";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("title bar close button") << "close";
    QTest::newRow("hidden without finishing") << "hide";
    QTest::newRow("deleted") << "delete";
}

void ModalBackdropTest::closesWithItsDialog() {
    QFETCH(QString, ending);
    QWidget window;
    window.show();
    // On the heap because one row deletes it. In the other rows the window, as its parent, deletes
    // it.
    auto* dialog = new QDialog(&window, Qt::Dialog | Qt::FramelessWindowHint);
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    // The QPointer turns null once the backdrop is destroyed, which is what the last check waits
    // for.
    QPointer<fc::ModalBackdrop> backdrop =
        fc::ModalBackdrop::showUnder(dialog, QStringLiteral("testBackdrop"));
    QVERIFY(backdrop && backdrop->isVisible() && backdrop->isWindow());
    QCOMPARE(backdrop->windowOpacity(), 0.6);
    QVERIFY(backdrop->styleSheet().contains(QStringLiteral("#8CBFD6")));
    // The backdrop is found below the window, not below the dialog, although it is a top-level
    // window itself.
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("testBackdrop")), backdrop.data());
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    if (ending == QLatin1String("accept"))
        ok->click();
    else if (ending == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (ending == QLatin1String("close"))
        QVERIFY(dialog->close());
    else if (ending == QLatin1String("hide"))
        dialog->hide();
    else
        delete dialog;
    // The backdrop deletes itself on closing; nothing of it stays on screen.
    QTRY_VERIFY(backdrop.isNull());
}

void ModalBackdropTest::minimisedDialogKeepsIt() {
    QWidget window;
    window.show();
    QDialog dialog(&window);
    QPointer<fc::ModalBackdrop> backdrop =
        fc::ModalBackdrop::showUnder(&dialog, QStringLiteral("testBackdrop"));
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The window system hiding the dialog (minimised with its parent) is no end of the dialog.
    QHideEvent spontaneous;
    // The event arrives without a call of hide(), so the dialog still counts as visible, unlike in
    // the "hide" row above. The hide event alone must not end the backdrop.
    QCoreApplication::sendEvent(&dialog, &spontaneous);
    QVERIFY(dialog.isVisible());
    QVERIFY(backdrop && backdrop->isVisible());
    // A real end after the hide event must still take the backdrop away, so the event may not have
    // cut the tie between the two.
    dialog.accept();
    QTRY_VERIFY(backdrop.isNull());
}

QTEST_MAIN(ModalBackdropTest)
#include "tst_modalbackdrop.moc"
