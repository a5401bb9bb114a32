// The three files' texts: the gain table byte for byte, the pane texts' columns,
// code page and line ends, and the number notation they all use.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "MediumTestSupport.h"
#include "medium/MediumTexts.h"
#include "textdata/Cp1251.h"
#include "textdata/DoubleFormat.h"
#include "textdata/NumberStream.h"

namespace {

using mediumtest::CrLfLines;
using mediumtest::DemoCable;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(MediumTextsTest, GainTableOfASmallSectionByteForByte) {
    // 20 dB at 0.512 MHz on 2.5 km: the four gains are 10^0, 10^-1, 10^-sqrt 2, 10^-sqrt 3.
    MediumParameters p;
    p.ResponseCount = 4;
    p.ImpulseCount = 1;
    p.SymbolRate = 2.048;
    p.CableLength = 2.5;
    p.Attenuation = 8;
    p.ReferenceFrequency = 0.512;
    EXPECT_EQ(MediumResponseDataText(p, ComputeMedium(p)),
              "2.5 2.048\r\n"
              "1\r\n"
              "0.1\r\n"
              "0.0385289\r\n"
              "0.0185331\r\n");
}

// Sections whose numbers run from "0" to twelve characters, with three- and
// five-digit row numbers.
MediumParameters WideNumbers() {
    MediumParameters p;
    p.ResponseCount = 199;
    p.ImpulseCount = 10000;
    p.SymbolRate = 2;
    p.CableLength = 20;
    p.Attenuation = 100;
    p.ReferenceFrequency = 1;
    return p;
}

// Every row of the table that starts at the line `header` has its cells ending at
// the same columns as the header's labels, with nothing between the cells but blanks.
void ExpectAlignedTable(const std::string& text, const std::string& headerUtf8, std::size_t cells) {
    const std::vector<std::string> lines = CrLfLines(text);
    const std::string header = Utf8ToCp1251(headerUtf8);
    const auto start = std::find(lines.begin(), lines.end(), header);
    ASSERT_NE(start, lines.end()) << "no table header";
    // The right edge of each cell: the last byte before a blank or the line end.
    const auto edges = [](const std::string& row) {
        std::vector<std::size_t> ends;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i] != ' ' && (i + 1 == row.size() || row[i + 1] == ' ')) ends.push_back(i);
        }
        return ends;
    };
    std::vector<std::size_t> headerEdges = edges(header);
    // "f, МГц": the comma ends no cell.
    std::erase_if(headerEdges, [&header](std::size_t i) { return header[i] == ','; });
    ASSERT_EQ(headerEdges.size(), cells);
    for (auto row = start + 1; row != lines.end(); ++row) {
        ASSERT_EQ(edges(*row), headerEdges) << "row \"" << *row << "\"";
    }
}

TEST(MediumTextsTest, ReportTablesStayInColumnsWhateverTheNumbers) {
    for (const MediumParameters& p : {DemoCable(), WideNumbers()}) {
        SCOPED_TRACE(p.CableLength);
        const MediumResult r = ComputeMedium(p);
        ExpectAlignedTable(MediumResponseReportText(p, r), "    i        f, МГц         A, дБ             K",
                           4);
        ExpectAlignedTable(MediumImpulseReportText(p, r), "    j        t, мкс   h(t), 1/мкс", 3);
    }
}

TEST(MediumTextsTest, AllThreeAreWindows1251WithCrLfAndEveryCharacterInTheCodePage) {
    const MediumParameters p = DemoCable();
    const MediumResult r = ComputeMedium(p);
    for (const std::string& text :
         {MediumResponseDataText(p, r), MediumResponseReportText(p, r), MediumImpulseReportText(p, r)}) {
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "lone LF at " << i;
            }
            if (text[i] == '\r') {
                ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "lone CR at " << i;
            }
        }
        // Utf8ToCp1251 turns a character the code page lacks (π, √, ², δ) into '?'.
        EXPECT_EQ(text.find('?'), std::string::npos) << Cp1251ToUtf8(text.substr(0, 400));
    }
}

TEST(MediumTextsTest, PaneTextsNameTheParametersWithTheirUnits) {
    const MediumParameters p = DemoCable();
    const MediumResult r = ComputeMedium(p);
    const std::string response = Cp1251ToUtf8(MediumResponseReportText(p, r));
    for (const char* part : {"R = 2.048 Мбод", "L = 2.2 км", "a0 = 8.9 дБ/км", "f0 = 1 МГц", "q = 100",
                             "R/2 = 1.024 МГц: A = 19.8136 дБ, K = 0.10217"}) {
        EXPECT_THAT(response, HasSubstr(part));
    }
    const std::string impulse = Cp1251ToUtf8(MediumImpulseReportText(p, r));
    for (const char* part : {"T = 1/R = 0.488281 мкс", "L = 2.2 км", "k = 1.27181 мкс^(1/2)",
                             "t = k^2/6 = 0.269585 мкс: h = 0.571917 1/мкс", "n = 200", "tn = 12.207 мкс"}) {
        EXPECT_THAT(impulse, HasSubstr(part));
    }
}

TEST(MediumTextsTest, TransparentSectionIsSaidToBeOneRatherThanGivenAPeak) {
    MediumParameters p = DemoCable();
    p.CableLength = 0;
    const std::string impulse = Cp1251ToUtf8(MediumImpulseReportText(p, ComputeMedium(p)));
    EXPECT_THAT(impulse, HasSubstr("участок прозрачен"));
    EXPECT_THAT(impulse, Not(HasSubstr("Максимум")));
}

struct DoubleCase {
    const char* name;
    double value;
    const char* written;
};

const DoubleCase DoubleCases[] = {
    {"One", 1.0, "1"},
    {"Tenth", 0.1, "0.1"},
    {"SixDigits", 0.102169591, "0.10217"},
    {"RoundsTheDoubleNotAFloat", 0.3000005, "0.300001"},  // through a float: "0.3"
    {"RoundsDownWhereAFloatWouldRoundUp", 0.1234565, "0.123456"},
    {"SmallWithExponent", 1e-5, "1e-05"},
    {"LargeWithExponent", 1234567.0, "1.23457e+06"},
    {"BelowTheSingleRange", 1.5e-300, "1.5e-300"},  // through a float: "0"
    {"AboveTheSingleRange", 4e38, "4e+38"},         // through a float: "inf"
    {"NegativeZero", -0.0, "0"},
    {"Negative", -19.81356, "-19.8136"},
    {"Infinity", std::numeric_limits<double>::infinity(), "inf"},
};

class FormatDoubleTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(FormatDoubleTest, GeneralNotationSixDigitsOfTheDouble) {
    EXPECT_EQ(FormatDouble(GetParam().value), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatDoubleTest, ::testing::ValuesIn(DoubleCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The quick conversion against the exact one, std::to_chars, where it is most
// likely to slip: every exponent (random bit patterns), the decades' edges, and
// values a few ulps from a tie between two 6-digit neighbours.
TEST(FormatDoubleProperty, SameTextAsTheExactConversion) {
    const auto exact = [](double value) {
        if (value == 0 || std::isnan(value) || std::isinf(value)) return FormatDouble(value);
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
        return std::string(text, result.ptr);
    };
    std::vector<double> values;
    std::mt19937_64 random(20260115u);
    for (int i = 0; i < 200000; ++i) values.push_back(std::bit_cast<double>(random()));
    std::uniform_real_distribution<double> decades(-62, 62);
    for (int i = 0; i < 200000; ++i) values.push_back(std::pow(10.0, decades(random)));
    std::uniform_int_distribution<std::int64_t> sevenDigits(100000, 999999);
    std::uniform_int_distribution<int> exponents(-66, 60);
    for (int i = 0; i < 100000; ++i) {
        // (d.ddddd5)·10^e: the tie itself is seldom a double, its neighbours are.
        double tie = (static_cast<double>(sevenDigits(random)) * 10 + 5) * std::pow(10.0, exponents(random));
        for (int step = 0; step < 3; ++step) {
            values.push_back(tie);
            tie = std::nextafter(tie, 0.0);
        }
    }
    for (int e = -70; e <= 70; ++e) {
        for (const double base : {1.0, 9.999995, 9.9999949999, 9.99999500001}) {
            const double edge = base * std::pow(10.0, e);
            values.insert(values.end(), {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e300)});
        }
    }
    int mismatches = 0;
    for (const double value : values) {
        if (FormatDouble(value) != exact(value) && ++mismatches <= 10) {
            ADD_FAILURE() << std::hexfloat << value << ": " << FormatDouble(value) << " instead of "
                          << exact(value);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// What the noise analysis gets back from a gain: the float nearest the 6-digit
// value, so within half a unit of the sixth digit and float rounding of the gain.
using GainReadBackTest = mediumtest::ScratchFolderTest;

TEST_F(GainReadBackTest, GainsWrittenReadBackByTheSuiteReaderToSixDigits) {
    MediumParameters p = DemoCable();
    p.ResponseCount = 199;
    p.CableLength = 9;
    const MediumResult r = ComputeMedium(p);
    NumberInputStream in(BytesSource(MediumResponseDataText(p, r)));
    float lead = 0;
    ASSERT_TRUE(in.ReadFloat(lead));
    EXPECT_EQ(lead, 9.0f);
    ASSERT_TRUE(in.ReadFloat(lead));
    EXPECT_EQ(lead, 2.048f);
    for (const double gain : r.Gains) {
        float read = -1;
        ASSERT_TRUE(in.ReadFloat(read));
        EXPECT_NEAR(read, gain, gain * (5e-6 + FLT_EPSILON)) << gain;
    }
}

}  // namespace
