/*
 * Runs a row callback for every index on the calling thread and on extra threads, each taking the
 * next index from a shared atomic counter. Each row's exception is kept in that row's own slot and
 * rethrown after all threads have joined, lowest index first.
 */
#include "calc/ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Joins the threads it holds however the scope is left.
class Workers {
public:
    ~Workers() {
        for (std::thread& thread : threads_) thread.join();
    }
    // Starts `work` on a new thread; false when the system has none to give.
    template <typename Work>
    bool Start(Work& work) {
        try {
            threads_.emplace_back([&work] { work(); });
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

private:
    std::vector<std::thread> threads_;
};

}  // namespace

void ForEachRowInParallel(std::size_t count, unsigned mostWorkers,
                          const std::function<void(std::size_t)>& row) {
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> failedAt{count};
    auto work = [&] {
        for (std::size_t a = next++; a < count; a = next++) {
            // failedAt holds the lowest failed index and starts at count; rows above it are
            // skipped, and the exchange loop only ever lowers it.
            if (a > failedAt.load()) continue;
            try {
                row(a);
            } catch (...) {
                failures[a] = std::current_exception();
                std::size_t seen = failedAt.load();
                while (a < seen && !failedAt.compare_exchange_weak(seen, a)) {
                }
            }
        }
    };
    {
        // Scoped inside the block so its destructor joins every thread before failures is read and
        // before work, which the threads hold by reference, goes away.
        Workers workers;
        const std::size_t processors =
            std::clamp(std::thread::hardware_concurrency(), 1u, std::max(mostWorkers, 1u));
        for (std::size_t i = 1; i < std::min(processors, count); ++i)
            if (!workers.Start(work)) break;
        work();
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}
