#pragma once
// What every benchmark program's main shares: its own options taken out of the
// command line, and Google Benchmark run on what is left.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Whether `flag` is among the arguments after the program's name; it is taken out.
inline bool TakeFlag(std::vector<char*>& arguments, const char* flag) {
    const auto own = std::remove_if(arguments.begin() + 1, arguments.end(),
                                    [flag](const char* a) { return std::strcmp(a, flag) == 0; });
    const bool found = own != arguments.end();
    arguments.erase(own, arguments.end());
    return found;
}

// Google Benchmark on the arguments (the program's name first): 1 where one of them
// is not its own, else 0 once every benchmark ran.
inline int RunBenchmarks(std::vector<char*> arguments) {
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
