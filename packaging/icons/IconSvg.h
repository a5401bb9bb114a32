#pragma once
// The scalable icon: the pixels of an icon image as SVG squares. Icon themes scale
// an SVG to any size; drawn as crisp squares it stays the window icon's picture
// instead of a viewer's smoothed rendering of lines.

#include <QImage>
#include <string>

// One rectangle per horizontal run of same-coloured pixels, on a canvas of one
// unit per pixel, with crisp edges.
std::string SvgOfIconImage(const QImage& image);
