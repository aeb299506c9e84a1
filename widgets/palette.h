// The program's blue. A literal, so that style sheets splice it into their own literals:
// QStringLiteral("color: " FC_BLUE ";"). The style sheet files of the program directory keep their own.
#pragma once

#define FC_BLUE "#0081E3"

// A measurement's quality result, wherever it is shown (the dashboard's badge, markers in a series):
// good, suspect, bad.
#define FC_RESULT_GOOD "#2E8B57"
#define FC_RESULT_SUSPECT "#C98A00"
#define FC_RESULT_BAD "#C62828"
