#pragma once
// The noise command: reads the noise inputs, computes the deviation sweep, writes
// the report, the deviation table, the text chart and the noise chart data file,
// then shows the table and the text chart.

#include <filesystem>

#include "noise/NoiseDeviations.h"
#include "noise/NoiseInputs.h"
#include "noise/NoiseTextChart.h"
#include "textdata/SiblingFiles.h"
#include "textdata/Workspace.h"

// Runs the whole command in `folder` (the working directory when empty) and returns
// normally once the four files are written and closed; showing the table and the
// text chart is the caller's part. A floating-point fault or a bad input throws (an
// Exception subclass) after the four output files have been created; each file then
// keeps what was written before the fault.
//
// In detail: creates or empties "output_app_2.txt", "output_app_2_ddn.txt",
// "output_app_2_gdn.txt" and "output_app_2_cdn.txt" in this order, reads the
// inputs, writes the report's parameter block (lines 1 to 24), computes, writes
// the value rows to the report, the table and the chart data file, the extremes
// and then the text chart to the report and the text chart file, and closes the
// four files. Windows-1251, CR LF. What a failure leaves behind:
//   - a bad or missing input (ReadNoiseParameters, ReadChannelResponse): all four
//     files empty; the parameter block is written only from values that passed;
//   - a fault in the computation: the report holds lines 1 to 24, the others are empty;
//   - a zero level step: the report ends with the empty line after the minimum,
//     the table and chart data files are complete, the text chart file holds its
//     header line;
//   - an output file that could not be created or written (or a name that holds
//     something else than a regular file, which is left as it is): EFCreateError
//     naming it and the reason, after the four files are closed (an input error or
//     a fault comes first).
// With SweepCount = 1 and a negative product under the root the command completes:
// "nan" is written for the value and the extremes, and the chart is its one bullet.
void RunNoiseAnalysis(const std::filesystem::path& folder = {});
// The same over the files of a workspace (memory, for tests and fuzzers).
void RunNoiseAnalysis(Workspace& workspace);
