// Every test program runs in the dialect its CTest entry names, so that one build tests both the
// standard and the text-transfer program: FIELDCONSOLE_TEST_DIALECT=standard or text-transfer; unset,
// the build's own dialect. Linked into each test program as an object, so it is set before main().
#include "base/dialect.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {
const bool g_dialectChosen = [] {
    const QByteArray dialect = qgetenv("FIELDCONSOLE_TEST_DIALECT");
    if (dialect == "text-transfer") {
        fc::setTextTransfer(true);
    } else if (dialect == "standard") {
        fc::setTextTransfer(false);
    } else if (!dialect.isEmpty()) {
        std::fprintf(stderr, "FIELDCONSOLE_TEST_DIALECT: unknown dialect \"%s\"\n", dialect.constData());
        std::exit(2);
    }
    return true;
}();
} // namespace
