// The image writer's implementation for this tool (the tool does not link the program's
// library, which has its own copy).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
