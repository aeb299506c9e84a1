// The program's blue. A literal, so that style sheets splice it into their own literals:
// QStringLiteral("color: " FC_BLUE ";"). The style sheet files of the program directory keep their own.
#pragma once

#define FC_BLUE "#0081E3"

// A measurement's quality result, wherever it is shown (the dashboard's badge, markers in a series):
// good, suspect, bad.
#define FC_RESULT_GOOD "#2E8B57"
#define FC_RESULT_SUSPECT "#C98A00"
#define FC_RESULT_BAD "#C62828"

// The colours of the program's style sheets and drawings, by role. Literals, like FC_BLUE.
#define FC_BLUE_HOVER "#0072CA"        // a blue button under the pointer
#define FC_BLUE_BRIGHT_HOVER "#0A8FF2" // the dashboard's blue buttons under the pointer
#define FC_BLUE_DISABLED "#A9CFEE"     // a blue button that cannot be used
#define FC_MENU_BLUE "#0055A3"         // the side menu, section headings, a pressed blue button
#define FC_MENU_BLUE_DARK "#004C8D"    // the side menu's "Hide Menu" row
#define FC_MENU_HOVER_TEXT "#D6ECFF"   // a side-menu entry's text under the pointer
#define FC_FIELD_LINE "#009ad8"        // the line under an editable field
#define FC_MODE_BORDER "#00559e"       // the frame of a pointer mode's button while the mode is on
#define FC_TINT "#F2F8FD"              // a pale blue button face
#define FC_TINT_HOVER "#E6F2FC"        // a pale blue face under the pointer
#define FC_TINT_PRESSED "#E0EFFB"      // a pale blue face pressed or under the pointer on a tinted button
#define FC_TEXT "#1F2A36"              // titles and body text
#define FC_TEXT_MUTED "#4A5560"        // secondary text: explanations, read-only values
#define FC_TEXT_STATUS "#3C4650"       // the header's status line and popup text
#define FC_TEXT_HINT "#6B7680"         // legends and progress lines
#define FC_GREY "#707070"              // axis labels, hints, file names
#define FC_GREY_LINE "#B0B2B2"         // the canvas frame and ticks, disabled controls
#define FC_RULE "#DEDEDE"              // borders and header rows
#define FC_RULE_LIGHT "#E6E6E6"        // the lines between table rows
#define FC_PAGE "#EEEEEE"              // the background of a page
#define FC_PROGRESS_TRACK "#E1E6EA"    // the track of a progress bar
#define FC_BACKDROP "#8CBFD6"          // the backdrop behind a modal dialog
#define FC_GHI "#0333FF"               // GHI curves and labels; the first colour of the curve palette
#define FC_DHI "#01DE83"               // DHI curves and labels; the second colour of the curve palette
#define FC_DNI "#FF40FF"               // DNI curves and labels; the third colour of the curve palette
// The keyboard focus ring: orange, seen at once on white and on the blue of a button.
#define FC_FOCUS "#FF8A00"
