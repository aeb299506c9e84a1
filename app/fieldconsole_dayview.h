// Puts the time-series day view beside the graph tool on the data page and wires it: the page's
// switch and the dashboard's "DAY VIEW" reach it in one click, the header's time-zone button sets its
// clock, new measurements reach it as they are summarised, and a click on a point adds that
// measurement's spectra to the graph tool.
#pragma once

class FieldConsole;
class graphWidget;
class QStackedWidget;
class QPushButton;

namespace fc {

// Needs the dashboard page and the graph tool built; `views` holds the graph tool and gets the day
// view; `spectraBtn` and `dayBtn` switch between them.
void installDayView(FieldConsole& window, graphWidget& graphTool, QStackedWidget& views,
                    QPushButton& spectraBtn, QPushButton& dayBtn);

} // namespace fc
