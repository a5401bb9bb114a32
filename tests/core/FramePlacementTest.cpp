// Where a window's frame goes on its first show: where it was stored when the
// screen's available area holds it, otherwise moved just far enough, each axis on
// its own, and made as large as the area where it is larger.

#include <gtest/gtest.h>

#include <ostream>

#include "core/FrameMetrics.h"

namespace {

struct PlacementCase {
    const char* name;
    TRect frame;
    TRect area;
    TRect placed;
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& c) { return out << c.name; }

// Chart windows are 870 x 640; the areas are a 1920 x 1080 screen, a 1280 x 800 one
// with a 30-pixel panel at the top, and a second screen right of a first.
constexpr TRect FullHd{0, 0, 1920, 1080};
constexpr TRect Laptop{0, 30, 1280, 800};
constexpr TRect RightScreen{1920, 0, 3200, 1024};

const PlacementCase PlacementCases[] = {
    {"FitsAndStays", {255, 308, 1125, 948}, FullHd, {255, 308, 1125, 948}},
    {"TouchesTheEdgesAndStays", {1050, 440, 1920, 1080}, FullHd, {1050, 440, 1920, 1080}},
    // The eye diagram: top 582, 640 high, 115 pixels past the bottom of 1080.
    {"PastTheBottomMovesUp", {310, 582, 1180, 1222}, FullHd, {310, 440, 1180, 1080}},
    {"PastTheRightMovesLeft", {788, 400, 1658, 1040}, {0, 0, 1600, 1200}, {730, 400, 1600, 1040}},
    {"PastBothMovesUpAndLeft", {788, 400, 1658, 1040}, Laptop, {410, 160, 1280, 800}},
    {"AboveThePanelMovesDown", {100, 10, 970, 650}, Laptop, {100, 30, 970, 670}},
    {"LeftOfTheScreenMovesRight", {-200, 100, 670, 740}, FullHd, {0, 100, 870, 740}},
    // The corrective amplifier's results, 863 high, on a laptop: as high as the area.
    {"TallerThanTheAreaFillsItsHeight", {258, 144, 1128, 1007}, Laptop, {258, 30, 1128, 800}},
    {"LargerThanTheAreaFillsIt", {300, 300, 1400, 1200}, {0, 30, 1024, 768}, {0, 30, 1024, 768}},
    {"OnASecondScreen", {3000, 900, 3870, 1540}, RightScreen, {2330, 384, 3200, 1024}},
};

class FramePlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(FramePlacement, WholeFrameOnTheScreenNearItsStoredPlace) {
    EXPECT_EQ(FitFrameInArea(GetParam().frame, GetParam().area), GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(Frames, FramePlacement, ::testing::ValuesIn(PlacementCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
