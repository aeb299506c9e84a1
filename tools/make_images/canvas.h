// Small drawing helpers shared by the picture makers: a square icon drawn on a 24-unit grid and
// saved at a larger pixel size, and the program's colours.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <functional>

namespace art {

inline const QColor kBlue("#0081E3");
inline const QColor kDeepBlue("#0055A3");
inline const QColor kNavy("#004C8D");
inline const QColor kSky("#8CBFD6");
inline const QColor kInk("#1F2A36");
inline const QColor kGrey("#9AA5B1");
inline const QColor kLightGrey("#DEDEDE");
inline const QColor kRed("#E5484D");
inline const QColor kGreen("#22C07A");
inline const QColor kWhite(Qt::white);

// Paints `draw` on a transparent square of `pixels` px whose coordinates run 0..24 on both axes.
QImage gridIcon(int pixels, const std::function<void(QPainter&)>& draw);

// A painter with antialiasing on.
void prepare(QPainter& p);

// A round-capped stroke pen in grid units.
QPen strokePen(const QColor& colour, double width);

class Writer {
public:
    explicit Writer(QString folder) : folder_(std::move(folder)) {}
    void save(const QImage& image, const QString& name);
    // Counts a file written by other means (`ok`: it was written).
    void record(bool ok, const QString& name);
    const QString& folder() const { return folder_; }
    int failures() const { return failures_; }
    int written() const { return written_; }

private:
    QString folder_;
    int failures_ = 0;
    int written_ = 0;
};

// The program's icon on a 256-unit square: the window icon of the standard build, or of the
// text-transfer build.
void drawProgramIcon(QPainter& p, bool textTransfer);

void drawMenuIcons(Writer& out);
void drawToolIcons(Writer& out);
void drawStatusIcons(Writer& out);
void drawPalette(Writer& out);
void drawLogos(Writer& out);
void drawWelcomePicture(Writer& out);
void drawEdgeAngleDiagram(Writer& out);
// The program's icon for the desktop's icon theme: fieldconsole-<size>.png at 48, 128 and 256 px and
// the scalable fieldconsole.svg.
void drawDesktopIcons(Writer& out, bool textTransfer);

} // namespace art
