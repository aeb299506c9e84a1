// The dashboard's "Latest Measurement" preview: a small plot canvas showing the spectra of the most
// recent measurement, read from the latest copies of the measurement files. The three labels that name
// the curves shown belong to the dashboard's panel; the preview drives them.
#pragma once

#include "base/directories.h"

#include <QWidget>

#include <optional>

class popupGraph;
class QPushButton;

namespace fc {

class LatestPreview : public QWidget {
    Q_OBJECT
public:
    LatestPreview(int screenWidth, int screenHeight, double letterPixelWidth,
                  ProgramDir programDir = ProgramDir(), QWidget* parent = nullptr);

    popupGraph* lastmeasImg = nullptr;
    // The curve labels beside the canvas (may stay null).
    QPushButton* lastmeasGHIBtn = nullptr;
    QPushButton* lastmeasDHIBtn = nullptr;
    QPushButton* lastmeasDNIBtn = nullptr;
    void setLabels(QPushButton* ghi, QPushButton* dhi, QPushButton* dni);

    // Empties the plot model and the pointer state, and repaints.
    void reset();
    // Starts from an empty canvas and shows the latest shadow band or single-spectrum file. Throws when
    // the file cannot be read; the canvas then stays empty.
    void refresh(bool lastRunWithRSB);
    // At start: shows the newer of the two latest copies, as the last measurement of an earlier run
    // left them, and returns its kind (true: shadow band); nothing, and an empty canvas, when neither
    // exists. Throws as refresh does when the file cannot be read.
    std::optional<bool> showNewestLatest();

    // The canvas's left margin, widened only when the y tick labels need more room; and the room
    // kept between the y axis title's baseline and the labels.
    static constexpr int kLeftMargin = 70;
    static constexpr int kTitleToLabels = 4;

private:
    void fitTickLabelMargin();
    void setLabel(QPushButton* label, const QString& text, const QColor& color, Qt::PenStyle style);

    const ProgramDir programDir_;
    const double letterPixelWidth_;
};

} // namespace fc
