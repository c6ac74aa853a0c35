// AView110.dll: the array viewer library. C linkage, exported under these exact names.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One dimension of a described array: (extent, stride in bytes, lower bound).
struct agl_dimension {
  int32_t extent;
  int32_t stride;
  int32_t lower_bound;
};

// The array descriptor. Element (i, j) lies at base + offset + i * dims[0].stride +
// j * dims[1].stride. On a 32-bit target this is eleven 32-bit words; on a 64-bit target
// only the base word is pointer-sized.
struct agl_descriptor {
  uintptr_t base;
  int32_t element_length;
  int32_t offset;
  uint32_t flags;
  int32_t rank;
  struct agl_dimension dims[2];
};

// Flags word: bit 0 is set while a block is held; bits 24..31 hold the element type code.
#define AGL_FLAG_ALLOCATED 0x00000001u
#define AGL_TYPE_SHIFT 24
#define AGL_TYPE_MASK 0xFF000000u
#define AGL_TYPE_REAL8 10

// Viewer status values written by the FAGL calls.
#define AGL_STATUS_OK 0
#define AGL_STATUS_NO_BLOCK \
  1                                 // base word is 0, not a block this library handed out, or
                                    // the watched block was released (see agl_deallocate)
#define AGL_STATUS_BAD_TYPE 2       // element type other than 10, or element length not 8
#define AGL_STATUS_BAD_SHAPE 3      // rank, extents or strides that do not fit the block
#define AGL_STATUS_UNKNOWN_ARRAY 4  // descriptor never passed to FAGLSTARTWATCH
#define AGL_STATUS_NO_WINDOW \
  5                                // the viewer window could not be created, or
                                   // AGL_MAX_WINDOWS viewers are open already
#define AGL_STATUS_BAD_NAME 6      // negative name length, or no name with a positive length
#define AGL_STATUS_WRONG_THREAD 7  // called from a thread other than the viewer's own

// The viewer is single-threaded: its thread is the one that makes the first FAGL call. The
// FAGL calls from any other thread change nothing and return AGL_STATUS_WRONG_THREAD;
// agl_allocate and agl_deallocate may be called from any thread.

// Limits: viewer windows open at once, and the bytes of a name that are used (the rest of a
// longer name is never read).
#define AGL_MAX_WINDOWS 64
#define AGL_MAX_NAME_BYTES 256

// What the caller keeps alive. The block (from agl_allocate) stays valid while it is
// watched: from FAGLSTARTWATCH until FAGLCLOSE or agl_deallocate. The descriptor is read
// only during each FAGL call, which keeps a copy of it; between calls the caller may change
// or free it (changes take effect at the next call). The name is copied by FAGLNAME.

// Returns a zero-filled block of at least byte_count bytes; its address goes into the
// descriptor's base word, which is set to 0 on failure. Result 0 on success, else
// AGL_STATUS_NO_BLOCK (negative byte count, no descriptor, out of memory). The allocation
// flags are not examined.
int32_t agl_allocate(int32_t byte_count, struct agl_descriptor* descriptor, int32_t flags);
// Frees a block handed out by agl_allocate; any other address is ignored. Freeing a watched
// block ends that watch: its window keeps the last picture and says the data was released,
// and the FAGL calls on its descriptor return AGL_STATUS_NO_BLOCK (FAGLCLOSE still closes
// the window and ends the watch).
void agl_deallocate(void* block, int32_t flags);

void FAGLSTARTWATCH(struct agl_descriptor* descriptor, int32_t* status);
void FAGLSHOW(struct agl_descriptor* descriptor, int32_t* status);
// The name is exactly `length` bytes, not terminated; only the first AGL_MAX_NAME_BYTES are
// read and used. Control bytes show as visible symbols in the title.
void FAGLNAME(struct agl_descriptor* descriptor, const char* name, int32_t length, int32_t* status);
void FAGLCLOSE(struct agl_descriptor* descriptor, int32_t* status);

#ifdef __cplusplus
}
#endif
