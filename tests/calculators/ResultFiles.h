#pragma once
// Reading back what the calculators write: input lines as the tests make them, texts
// in UTF-8, numbers of the tables, the samples of curve chart files and the number
// after a label.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "textdata/Cp1251.h"
#include "textdata/Workspace.h"

namespace calculatortest {

// One line of an input file: the value with ten significant digits, CR LF.
inline std::string Line(double v) {
    std::ostringstream out;
    out.precision(10);
    out << v << "\r\n";
    return out.str();
}

inline std::string Text(const MemoryWorkspace& w, const std::string& name) {
    return Cp1251ToUtf8(w.Files.at(name));
}

// A number of a table; the texts write ±∞ as "-беск." and "беск.". Anything else
// after the number fails the test.
inline double Number(const std::string& token) {
    if (token == "-беск.") return -std::numeric_limits<double>::infinity();
    if (token == "беск.") return std::numeric_limits<double>::infinity();
    char* end = nullptr;
    const double value = std::strtod(token.c_str(), &end);
    EXPECT_EQ(*end, '\0') << token;
    return value;
}

// The samples of a curve chart file, after its count and x step.
struct Chart {
    int Count = 0;
    int Step = 0;
    std::vector<double> Samples;
};

inline Chart ReadChart(const std::string& bytes) {
    std::istringstream in(bytes);
    Chart chart;
    in >> chart.Count >> chart.Step;
    for (double v = 0; in >> v;) chart.Samples.push_back(v);
    return chart;
}

inline Chart ReadChart(const MemoryWorkspace& w, const std::string& name) {
    return ReadChart(w.Files.at(name));
}

// The number after `label` in the text, the first label from `from` on.
inline double After(const std::string& text, const std::string& label, std::size_t from = 0) {
    const std::size_t at = text.find(label, from);
    EXPECT_NE(at, std::string::npos) << label;
    if (at == std::string::npos) return std::nan("");
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}

}  // namespace calculatortest
