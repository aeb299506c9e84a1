// The program's blue. A literal, so that style sheets splice it into their own literals:
// QStringLiteral("color: " FC_BLUE ";"). The style sheet files of the program directory keep their own.
#pragma once

#define FC_BLUE "#0081E3"
