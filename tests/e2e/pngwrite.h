// A minimal PNG encoder for screenshots: 8-bit RGB, no filtering, and a zlib
// stream of stored (uncompressed) deflate blocks, so it needs no library.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

uint32_t crc32Of(const unsigned char* data, size_t size, uint32_t crc = 0);
uint32_t adler32Of(const unsigned char* data, size_t size, uint32_t adler = 1);

// rgb holds height rows of width * 3 bytes, top row first.
std::vector<unsigned char> encodePng(int width, int height, const std::vector<unsigned char>& rgb);

// Writes the encoded picture to path; false when the file could not be written.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);
