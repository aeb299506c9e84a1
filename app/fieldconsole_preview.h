// Puts the latest-measurement preview and its summary into the dashboard and binds "OPEN IN DATA" to
// the graph tool.
#pragma once

class FieldConsole;
class graphWidget;

namespace fc {

// Needs the dashboard page and the graph tool built. Sets the window's preview refresh
// (`updateDashGraph`), which reports a failure with the window's error popup.
void installLatestPreview(FieldConsole& window, graphWidget& graphTool);

} // namespace fc
