// The one translation unit that compiles the image reader and writer, for the platform and the
// graphics layer above it. The reader knows only JPEG, PNG, BMP and TGA: its other readers are
// unneeded, and its 16-bit PNM path writes past its buffer on a crafted file. Its JPEG and PNG
// readers have faults on corrupt files too: the texture loader gives it neither (libjpeg and
// libpng read those); tests read our own files with it.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
