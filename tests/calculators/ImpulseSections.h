#pragma once
// Sections and impulse sources for the tests of calculators 1 and 3, in memory: the
// input files, the medium's gain table and the noise's sweep of s = 50 roll-offs in µV
// as the demo has them; and the tables of their texts read back, bounds included.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "calculators/ResultFiles.h"
#include "medium/MediumCalculator.h"
#include "noise/NoiseAnalysis.h"
#include "textdata/Cp1251.h"
#include "textdata/Workspace.h"

namespace impulsetest {

using calculatortest::After;
using calculatortest::Chart;
using calculatortest::Line;
using calculatortest::ReadChart;
using calculatortest::Text;

// The demo's section and source unless a test says otherwise.
struct Section {
    double Length = 2.2;  // km
    double NominalLength = 2;
    int Taps = 0;
    double PhaseError = 0.1;
    int Code = 2;  // 1 AMI, 2 HDB3, 3 polar NRZ
    double Amplitude = 2.37;
    double DutyCycle = 0.5;
    double P = 0.5;
    double RollOff = 0.8;
    double ImpulseAmplitude = 0.005;  // V
    double TimeConstant = 0.244;      // µs
    double Rate = 1000;               // per second
    int Polarity = 2;                 // 1 one sign, 2 random
    int Law = 2;                      // 1 fixed, 2 exponential
    int Points = 49;
    double HalfRange = 0;      // µV
    double Temperature = 290;  // K, of the noise
};

// The input files, then the medium and the noise as the suite runs them.
inline MemoryWorkspace Prepared(const Section& s) {
    MemoryWorkspace w;
    w.Files["input_app_11.txt"] = "100\r\n200\r\n2.048\r\n" + Line(s.Length) + "8.9\r\n1\r\n";
    w.Files["input_app_13.txt"] =
        Line(s.NominalLength) + std::to_string(s.Taps) + "\r\n" + Line(s.PhaseError);
    w.Files["input_app_14.txt"] =
        std::to_string(s.Code) + "\r\n" + Line(s.Amplitude) + Line(s.DutyCycle) + Line(s.P);
    w.Files["input_app_12.txt"] = Line(s.RollOff);
    w.Files["input_app_10.txt"] = Line(s.ImpulseAmplitude) + Line(s.TimeConstant) + Line(s.Rate) +
                                  std::to_string(s.Polarity) + "\r\n" + std::to_string(s.Law) + "\r\n";
    w.Files["input_app_3.txt"] = std::to_string(s.Points) + "\r\n" + Line(s.HalfRange);
    w.Files["input_app_2.txt"] = "100\r\n16\r\n50\r\n1\r\n1\r\n1e+06\r\n1.38e-23\r\n6\r\n75\r\n" +
                                 Line(s.Temperature) + "2.048e+06\r\n1\r\n";
    MediumCalculator().Run(w);
    RunNoiseAnalysis(w);
    return w;
}

// A cell of a table: a number, "<bound" (Bound set) or "-беск." (−∞).
struct Cell {
    double Value = 0;
    bool Bound = false;
};

inline Cell ReadCell(const std::string& token) {
    if (token == "-беск.") return {-std::numeric_limits<double>::infinity(), false};
    const bool bound = !token.empty() && token[0] == '<';
    char* end = nullptr;
    const double value = std::strtod(token.c_str() + (bound ? 1 : 0), &end);
    EXPECT_EQ(*end, '\0') << token;
    return {value, bound};
}

// The rows of a table: lines of `columns` cells after the row number.
inline std::vector<std::vector<Cell>> Rows(const std::string& text, std::size_t columns) {
    std::vector<std::vector<Cell>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;) tokens.push_back(t);
        if (tokens.size() != columns + 1 || tokens[0].find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::vector<Cell> row;
        for (std::size_t i = 1; i < tokens.size(); ++i) row.push_back(ReadCell(tokens[i]));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace impulsetest
