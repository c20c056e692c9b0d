// PNG files of screenshots, written by stb_image_write.
#pragma once

#include <string>
#include <vector>

// rgb holds height rows of width * 3 bytes, top row first. False when the
// size does not match or the file could not be written.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);
