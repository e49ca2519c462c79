/*
 * Keeps four process-wide counters that the statement code bumps. Relaxed atomics let any thread
 * count, and roundTrips reads each counter on its own, so the four values need not come from one
 * instant.
 */
#include "platform/db/RoundTrips.h"

#include <atomic>

namespace db {

namespace {
std::atomic<qint64> preparadas{0}, ejecutadas{0}, cursores{0}, lecturas{0};
}

RoundTrips roundTrips()
{
    return {preparadas.load(std::memory_order_relaxed), ejecutadas.load(std::memory_order_relaxed),
            cursores.load(std::memory_order_relaxed), lecturas.load(std::memory_order_relaxed)};
}

namespace detail {
void countPrepare() { preparadas.fetch_add(1, std::memory_order_relaxed); }
void countExecution() { ejecutadas.fetch_add(1, std::memory_order_relaxed); }
void countFetch(bool first)
{
    lecturas.fetch_add(1, std::memory_order_relaxed);
    // A cursor counts once, at its first fetch; every fetch counts as a read.
    if (first)
        cursores.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

}  // namespace db
