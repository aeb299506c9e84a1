// The modal error popup over its full-screen backdrop.
#include "app/fieldconsole.h"

#include "base/errorlog.h"
#include "widgets/modalbackdrop.h"
#include "widgets/palette.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// Shows an error in a modal dialog over a backdrop and returns once the user has closed it. A
// failure that comes while the dialog is open replaces its text instead of opening a second one,
// and this method tells the two cases apart. When exec returns the dialog is hidden, so it no
// longer counts as open even though deleteLater has yet to remove it. A popup observer, if one is
// set, takes the message instead and no dialog appears.
bool FieldConsole::errorPopupOpen() const {
    return errorDialog_ && errorDialog_->isVisible();
}

void FieldConsole::errorPopup(const QString& message) {
    if (const WindowServices::PopupObserver& observer = services.popupObserver) {
        observer(message);
        return;
    }
    // One popup at a time: a later failure shows its text in the open one (and is in the log), so
    // no modal loop ever runs inside another.
    if (errorPopupOpen()) {
        // The label is found by its object name, so this string and the one given to the label
        // below must stay the same, or the open popup would keep its old text.
        if (auto* text = errorDialog_->findChild<QLabel*>(QStringLiteral("errorPopupMessage")))
            text->setText(message);
        fc::ErrorLog::warning(QStringLiteral("Shown in the open error popup: ") + message);
        return;
    }
    auto* dialog = new QDialog(this, Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setObjectName(QStringLiteral("errorPopup"));
    dialog->setModal(true);
    dialog->setAttribute(Qt::WA_StyledBackground);
    // The selector names the dialog's own object name, so the white background and round corners
    // do not spread to its children.
    dialog->setStyleSheet(
        QStringLiteral("QDialog#errorPopup { background-color: white; border-radius: 6px; }"));
    errorDialog_ = dialog;
    // Shown before the dialog runs; its geometry is also what the dialog is centred on below.
    errorBackdrop_ = fc::ModalBackdrop::showUnder(dialog, QStringLiteral("popupBackdrop")).data();

    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addItem(new QSpacerItem(150, 120, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto* symbol = new QLabel(dialog);
    symbol->setPixmap(QPixmap(imageDir + QStringLiteral("/Error_Symbol.png")));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addItem(new QSpacerItem(40, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto* oops = new QLabel(QStringLiteral("Oops..."), dialog);
    oops->setObjectName(QStringLiteral("errorPopupTitle"));
    oops->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 600; color: " FC_TEXT ";"));
    oops->setAlignment(Qt::AlignCenter);
    column->addWidget(oops, 0, Qt::AlignHCenter);
    column->addItem(new QSpacerItem(40, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto* text = new QLabel(message, dialog);
    text->setObjectName(QStringLiteral("errorPopupMessage"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setStyleSheet(QStringLiteral("font-size: 16px; color: " FC_TEXT_STATUS "; padding: 0 48px;"));
    // The two width limits let a long message wrap between 420 and 560 pixels instead of
    // stretching the dialog.
    text->setMinimumWidth(420);
    text->setMaximumWidth(560);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addItem(new QSpacerItem(40, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("errorPopupOk"));
    ok->setCursor(Qt::PointingHandCursor);
    ok->setDefault(true);
    ok->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background-color: " FC_BLUE "; border: none; border-radius: 18px; "
        "min-height: 36px; max-height: 36px; font-size: 14px; font-weight: 600; min-width: 120px; max-width: "
        "152px; }"
        "QPushButton:hover { background-color: " FC_BLUE_HOVER
        "; } QPushButton:pressed { background-color: " FC_MENU_BLUE "; "
        "}"));
    // OK and Cancel both just close the popup, because the result of exec is not used.
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignHCenter);
    column->addItem(new QSpacerItem(40, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("errorPopupCancel"));
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setIcon(QIcon(imageDir + QStringLiteral("/XBtnBlue.png")));
    cancel->setIconSize(QSize(34, 34));
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: " FC_BLUE
                                         "; background-color: white; border: none; font-size: 14px; "
                                         "font-weight: 600; }"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    column->addItem(new QSpacerItem(150, 50, QSizePolicy::Minimum, QSizePolicy::Fixed));

    dialog->adjustSize();
    // Needs the final size, hence adjustSize first. On a 1920 by 1080 backdrop at the origin the
    // centre is (959, 539); a 600 by 500 dialog has its own at (299, 249), so its corner goes to
    // (660, 290).
    dialog->move(errorBackdrop_->geometry().center() - dialog->rect().center());
    // Runs an event loop of its own, so timers and instrument replies are still handled while the
    // popup is open. A caller that must not have the poll running behind it starts the poll after
    // this returns.
    dialog->exec();
    dialog->deleteLater();
}
