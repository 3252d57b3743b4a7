// The functions of libpng and libjpeg that the pictures call, one table per library, each loaded
// by its soname on its first use (YSharedLibrary): a plug-in that reads no picture never maps
// them. While a library or one of its functions is missing, each use of its table throws
// YException.
#pragma once

#include "foundation/core/YSharedLibrary.h"

#include <cstdio>

#include <jpeglib.h>
#include <png.h>

// clang-format off
#define YK_PNG_FUNCTIONS(F)           \
    F(png_create_info_struct)         \
    F(png_create_read_struct)         \
    F(png_create_write_struct)        \
    F(png_destroy_read_struct)        \
    F(png_destroy_write_struct)       \
    F(png_error)                      \
    F(png_get_PLTE)                   \
    F(png_get_bit_depth)              \
    F(png_get_color_type)             \
    F(png_get_image_height)           \
    F(png_get_image_width)            \
    F(png_get_io_ptr)                 \
    F(png_get_rowbytes)               \
    F(png_get_tRNS)                   \
    F(png_get_valid)                  \
    F(png_longjmp)                    \
    F(png_read_info)                  \
    F(png_read_row)                   \
    F(png_read_update_info)           \
    F(png_set_IHDR)                   \
    F(png_set_PLTE)                   \
    F(png_set_chunk_malloc_max)       \
    F(png_set_compression_level)      \
    F(png_set_expand_gray_1_2_4_to_8) \
    F(png_set_filler)                 \
    F(png_set_gray_to_rgb)            \
    F(png_set_interlace_handling)     \
    F(png_set_keep_unknown_chunks)    \
    F(png_set_longjmp_fn)             \
    F(png_set_packing)                \
    F(png_set_read_fn)                \
    F(png_set_read_user_transform_fn) \
    F(png_set_tRNS)                   \
    F(png_set_tRNS_to_alpha)          \
    F(png_set_user_limits)            \
    F(png_set_user_transform_info)    \
    F(png_set_write_fn)               \
    F(png_write_end)                  \
    F(png_write_info)                 \
    F(png_write_row)

#define YK_JPEG_FUNCTIONS(F)       \
    F(jpeg_CreateDecompress)       \
    F(jpeg_calc_output_dimensions) \
    F(jpeg_destroy_decompress)     \
    F(jpeg_finish_decompress)      \
    F(jpeg_has_multiple_scans)     \
    F(jpeg_read_header)            \
    F(jpeg_read_scanlines)         \
    F(jpeg_resync_to_restart)      \
    F(jpeg_start_decompress)       \
    F(jpeg_std_error)
// clang-format on

struct YPNGFunctions
{
    YK_PNG_FUNCTIONS(YK_LIBRARY_FUNCTION)
};
struct YJPEGFunctions
{
    YK_JPEG_FUNCTIONS(YK_LIBRARY_FUNCTION)
};

// Each library's table, loaded on the first call; throws YException while it cannot be.
const YPNGFunctions& YPNG();
const YJPEGFunctions& YJPEG();
