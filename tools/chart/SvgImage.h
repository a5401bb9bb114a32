#pragma once
// The chart export's vector form: the pixels of a drawn canvas as an SVG document.
// Lines are not handed to the viewer, whose own rasterisation would differ from the
// window's; every pixel run becomes a rectangle, so any viewer shows exactly the
// pixels of the PNG.

#include <string>

#include "core/RasterCanvas.h"

// One rectangle of `background` over the whole image, then one rectangle for each
// horizontal run of pixels of another colour, runs of the same place and colour in
// consecutive rows joined into one.
std::string SvgOfImage(const RasterCanvas& canvas, TColor background);
