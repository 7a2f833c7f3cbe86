#pragma once
/* The heap the image decoder (stb_image, StbImageBuild.c) allocates from:
 * the C heap, but no block larger than the limit that the decoding under way
 * on the calling thread has set for its picture (IDecodedImage). A file
 * whose compressed data unpacks to far more than its picture holds is so
 * refused once the decoder's buffer reaches that size, instead of being
 * unpacked, all of it, into memory first: a PNG file of a megabyte can
 * unpack to a gigabyte. Outside a decoding every block is refused. The
 * decoder frees with the C heap's free.
 *
 * Threads: any; the limit is the calling thread's own. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* malloc and realloc within the calling thread's limit; null beyond it (a
 * block that could not be resized stays as it was). */
void* DecoderHeapAllocate(size_t size);
void* DecoderHeapResize(void* block, size_t size);

#ifdef __cplusplus
}
#endif
