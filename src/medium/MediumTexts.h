#pragma once
// The three files of the medium, as Windows-1251 bytes with CR LF line ends,
// numbers in the suite's 6-digit notation (FormatDouble).

#include <string>

#include "medium/MediumModel.h"

// "output_app_11_dachx.txt", what the noise analysis reads: L and R on the first
// line, one blank between them, then K_1..K_q one to a line.
std::string MediumResponseDataText(const MediumParameters& p, const MediumResult& r);

// "output_app_11_gachx.txt", the upper pane of Конфигурация → Среда: a title, the
// parameters with their units, the loss at half the symbol rate, and the table of
// i, f (МГц), A (дБ) and K, right-aligned in columns.
std::string MediumResponseReportText(const MediumParameters& p, const MediumResult& r);

// "output_app_11_gimp.txt", the lower pane: a title, the parameters, k, the time
// and value of the peak, how the pulse's area falls before, inside and after the
// table, and the table of j, t_j (мкс) and h(t_j) (1/мкс), right-aligned.
std::string MediumImpulseReportText(const MediumParameters& p, const MediumResult& r);
