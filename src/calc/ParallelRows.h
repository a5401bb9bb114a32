#pragma once
// The rows of a calculator's sweep computed on the machine's processors: each row
// on its own, every worker taking the next row when it is done (rows differ in
// cost by orders of magnitude: a roll-off that closes the eye costs tens of times
// one that leaves it open). The first failure in the rows' order is the one
// reported, whatever the workers' timing.

#include <cstddef>
#include <functional>

// Calls row(i) once for each i in 0 … count − 1, on up to MostRowWorkers threads
// (fewer when the machine has fewer processors or the system gives no more threads;
// the calling thread always works). row must be safe to call from several threads at
// once for different i. When calls throw, the exception of the lowest such i is
// rethrown after every thread has stopped; rows after it may not have run, rows
// before it have.
inline constexpr unsigned MostRowWorkers = 4;
void ForEachRow(std::size_t count, const std::function<void(std::size_t)>& row);
