// The settings page of the main stack.
#include "app/fieldconsole.h"
#include "app/stackedwidget.h"

#include <QLabel>
#include <QVBoxLayout>

// The page is built without a parent and added to mainStack only once its layout is complete. The
// stretch below the title takes up the spare height, so the title stays at the top however tall
// the window is.
void FieldConsole::buildSettingsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("settingsPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(metrics.designColumnSize, metrics.contentMarginSize, metrics.designColumnSize,
                               metrics.contentMarginSize);
    auto* title = new QLabel(QStringLiteral("Settings"), page);
    title->setObjectName(QStringLiteral("pageTitle"));
    column->addWidget(title);
    column->addStretch(1);
    mainStack->addWidget(page);
}

void FieldConsole::savePreferences() {}

void FieldConsole::wantToSaveChangesPopup() {}
