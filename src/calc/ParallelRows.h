#pragma once
// The rows of a calculator's sweep computed on the processors: each row on its own
// (a pulse, its interference, their probabilities), the rows shared among a few
// threads that each take the next row when done, so that rows of very unequal cost
// (a roll-off that closes the eye costs tens of times one that leaves it open) keep
// every thread busy.

#include <cstddef>
#include <functional>

// Calls row(i) for every i in [0, count) on up to `mostWorkers` threads, the calling
// one among them, and no more than the processors (at least one). Returns when every
// row has run. When rows throw, the exception of the first failed row in index order
// is rethrown, whatever the threads' timing: rows after a failed one are passed over,
// rows before it still run. A system that gives no more threads runs the rows on the
// threads it has. Each row must touch only what is its own.
void ForEachRowInParallel(std::size_t count, unsigned mostWorkers,
                          const std::function<void(std::size_t)>& row);
