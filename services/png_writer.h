#pragma once
// Writes an 8-bit indexed PNG: pixel values are palette indices, the palette goes into PLTE.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "services/palette.h"

namespace svc {

// Throws ServiceError (subject = path) when the file cannot be written. Written to a temporary
// file and renamed into place, so a failed write leaves no half-written picture.
// `transparentIndex` (0..255) marks one palette entry as fully transparent; -1: none.
void writeIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                     const Palette& palette, int transparentIndex = -1);

// Opens a new file at `path` for writing, whatever stood under the name first (a leftover, a link,
// a named pipe, an empty folder) removed without being followed or opened, so the open never
// waits; null with errno set when it cannot.
std::FILE* createFreshFile(const std::string& path);

}  // namespace svc
