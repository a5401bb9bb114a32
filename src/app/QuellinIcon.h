#pragma once
// The program's main icon.

#include <QIcon>
#include <QImage>

// The main icon's image: 32 x 32 pixels in the 16 colours of the classic palette,
// a small chart window (blue axes, red pulse) on white in a black frame.
QImage QuellinIconImage();

// The icon every window of the program shows.
QIcon QuellinIcon();
