// The one translation unit that compiles the image reader and writer. The reader knows only
// the formats pictures come in here (JPEG, PNG, BMP, TGA): the others of the library are
// unneeded, and its 16-bit PNM path overflows its buffer on a crafted file.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
