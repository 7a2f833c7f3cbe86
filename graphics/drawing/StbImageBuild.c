/* The back-end's image decoder: the stb package's stb_image (which header,
 * cmake/NanoVG.cmake says), built as one C unit with only the formats the
 * back-end offers (PNG and JPEG, see IsImageExtensionSupported) and without
 * its file functions: files are read by the back-end, which opens UTF-8
 * paths. A file is decoded by what it holds, not by its name, so these two
 * formats are all a file of any name can reach. Its blocks come from the
 * decoder's heap (DecoderHeap.h), which bounds each by what the picture
 * needs. IDecodedImage is the one caller. */

#include <stdlib.h>

#include "graphics/drawing/DecoderHeap.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_MALLOC(size) DecoderHeapAllocate(size)
#define STBI_REALLOC(block, size) DecoderHeapResize(block, size)
#define STBI_FREE(block) free(block)
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#include <stb_image.h>

/* The size limit came with 2.26; the copies that older NanoVG trees carry
 * beside their sources lack it. */
#ifndef STBI_MAX_DIMENSIONS
#error "stb_image older than the package's version was included"
#endif
