// The plot leaving the program: image files, SVG and PDF drawings, and the picture for the clipboard.
// Every form is painted by the canvas's own paint steps, at the widget's size, as on screen.
#pragma once

#include <QImage>
#include <QString>

class popupGraph;

namespace fc {

// The plot as it leaves the program (saved images, the clipboard), at the widget's size.
QImage plotImage(popupGraph& canvas);

// Writes the plot at the widget's size: ".svg" and ".pdf" as vector drawings, any other name as an
// image in the format of its extension (PNG without one). False when the file could not be written.
bool savePlot(popupGraph& canvas, const QString& fileName);

} // namespace fc
