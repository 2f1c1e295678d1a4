#pragma once

#include <windows.h>

// A copy of `picture` at width x height pixels, each pixel taken whole from the nearest
// one of the picture: never smoothed, so that the picture's pure white stays pure white
// and no pixel gets a colour the picture does not have. The caller owns the copy
// (DeleteObject); nothing when it could not be made.
HBITMAP ScaledPicture(HBITMAP picture, int width, int height);
