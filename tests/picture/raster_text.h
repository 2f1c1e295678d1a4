/*
 * Helpers for raster tests: one prints a raster for failure messages, the other builds one from a
 * list of pixels.
 */
#pragma once

#include <cstdio>
#include <string>

#include "picture/raster.h"

// Readable failure output: a raster as rows of hex colours.
inline std::string RasterText(const quarn::picture::Raster& r)
{
    std::string text;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            // Room for eight hex digits, the space and the terminator, should a value use all 32
            // bits.
            char cell[10];
            std::snprintf(cell, sizeof cell, "%06X ", static_cast<unsigned>(r.At(x, y)));
            text += cell;
        }
        text += '\n';
    }
    return text;
}

inline quarn::picture::Raster RasterOf(int w, int h, std::initializer_list<quarn::picture::Pixel> pixels)
{
    quarn::picture::Raster r(w, h);
    // The list gives the rows from the top and must hold w * h pixels, because assign also
    // replaces the buffer's length.
    r.pixels.assign(pixels.begin(), pixels.end());
    return r;
}
