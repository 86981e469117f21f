#include "platform/x11/x11_backends.h"
