#include "base/dialect.h"

#include "buildconfig.h"

#include <atomic>

namespace fc {
namespace {
// Read by the workers' threads as well; written once, before any of them starts.
std::atomic<bool> g_textTransfer{kTextTransferDefault};
} // namespace

bool textTransfer() {
    return g_textTransfer.load(std::memory_order_relaxed);
}

void setTextTransfer(bool on) {
    g_textTransfer.store(on, std::memory_order_relaxed);
}

} // namespace fc
