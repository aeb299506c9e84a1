// Page stacks: one page visible at a time, every change of page cross-fading from the old page
// to the new one while the new page already takes input.
#pragma once

#include "base/dialect.h"

#include <QPixmap>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

#include <chrono>

class QTimeLine;

// Drawn on top of the newly shown page: the old page's picture, fading out.
class FaderWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFadeDuration{333};

    FaderWidget(QWidget* old_widget, QWidget* new_widget);

    QPixmap old_pixmap;
    double pixmap_opacity = 1.0;
    QTimeLine* timeline = nullptr;

    void animate(qreal value);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Common base of the stacks: setCurrentIndex fades, everything else is QStackedWidget's.
class FadingStackedWidget : public QStackedWidget {
    Q_OBJECT
public:
    explicit FadingStackedWidget(QWidget* parent = nullptr);

    // Fades from the current page to page `index` (also when it is the current page).
    void setCurrentIndex(int index);

    // The most recent fader; null once it has closed.
    QPointer<FaderWidget> fader_widget;
};

// The welcome screen's stack (one page).
class initStackedWidget : public FadingStackedWidget {
    Q_OBJECT
public:
    explicit initStackedWidget(QWidget* parent = nullptr);
};

// The main pages: dashboard, data, settings (the text-transfer build has an add-instrument page
// at index 1 before data and settings).
class mainStackedWidget : public FadingStackedWidget {
    Q_OBJECT
public:
    static constexpr int kHomePage = 0;
    static constexpr int kInstrumentPage = 1; // text-transfer build only
    static int dataPageIndex() { return fc::textTransfer() ? 2 : 1; }
    static int preferencesPageIndex() { return fc::textTransfer() ? 3 : 2; }

    explicit mainStackedWidget(QWidget* parent = nullptr);
    void setHomePage() { setCurrentIndex(kHomePage); }
    void setInstrumentPage() { setCurrentIndex(kInstrumentPage); }
    void setDataPage() { setCurrentIndex(dataPageIndex()); }
    void setPreferencesPage() { setCurrentIndex(preferencesPageIndex()); }
};

// The add-curve dialog's steps.
class newCurveStackedWidget : public FadingStackedWidget {
    Q_OBJECT
public:
    explicit newCurveStackedWidget(QWidget* parent = nullptr);
    void setInitialScreen() { setCurrentIndex(0); }
    void setLibScreen() { setCurrentIndex(1); }
    void setVariableScreen() { setCurrentIndex(2); }
};

// The integration dialog's steps.
class integrationStackedWidget : public FadingStackedWidget {
    Q_OBJECT
public:
    explicit integrationStackedWidget(QWidget* parent = nullptr);
    void setInitialScreen() { setCurrentIndex(0); }
    void setTotalScreen() { setCurrentIndex(1); }
    void setPARScreen() { setCurrentIndex(2); }
    void setCustomScreen() { setCurrentIndex(3); }
};
