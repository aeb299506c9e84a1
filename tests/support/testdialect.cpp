// The dialect of a test program, in place of the program's own (base/dialect.cpp; the linker takes
// these definitions and never pulls that object in). Each CTest entry names its dialect in
// FIELDCONSOLE_TEST_DIALECT: "standard" or "text-transfer" for the programs that run once per
// dialect; "none" for the programs that run once because they never ask for it — should one of those
// start asking, it fails at once instead of passing in one dialect only. Unset: the build's own.
#include "base/dialect.h"
#include "buildconfig.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

enum class Dialect { Standard, TextTransfer, None };

Dialect chosen() {
    const QByteArray name = qgetenv("FIELDCONSOLE_TEST_DIALECT");
    if (name.isEmpty())
        return fc::kTextTransferDefault ? Dialect::TextTransfer : Dialect::Standard;
    if (name == "standard")
        return Dialect::Standard;
    if (name == "text-transfer")
        return Dialect::TextTransfer;
    if (name == "none")
        return Dialect::None;
    std::fprintf(stderr, "FIELDCONSOLE_TEST_DIALECT: unknown dialect \"%s\"\n", name.constData());
    std::exit(2);
}

std::atomic<Dialect>& current() {
    static std::atomic<Dialect> dialect{chosen()};
    return dialect;
}

} // namespace

namespace fc {

bool textTransfer() {
    const Dialect d = current().load(std::memory_order_relaxed);
    if (d == Dialect::None) {
        std::fprintf(stderr, "this test program asks for the instrument dialect: take it off its "
                             "folder's DIALECT_FREE list (tests/<folder>/CMakeLists.txt)\n");
        std::abort();
    }
    return d == Dialect::TextTransfer;
}

void setTextTransfer(bool on) {
    current().store(on ? Dialect::TextTransfer : Dialect::Standard, std::memory_order_relaxed);
}

} // namespace fc
