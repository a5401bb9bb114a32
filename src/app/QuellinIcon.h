#pragma once
// The program's main icon.

#include <QIcon>
#include <QImage>

// The size of the window icon, and of the grid its drawing is laid out on.
inline constexpr int QuellinIconGridSize = 32;

// The main icon's image: `size` x `size` pixels in the 16 colours of the classic
// palette, a small chart window (blue axes, red pulse) on white in a black frame.
// Each size is drawn on its own pixel grid, with lines as thick as the scale
// allows, so the desktop's icons are the window icon's picture, crisp at every
// size rather than a blurred resampling of the 32 x 32 image.
QImage QuellinIconImage(int size = QuellinIconGridSize);

// The icon every window of the program shows.
QIcon QuellinIcon();
