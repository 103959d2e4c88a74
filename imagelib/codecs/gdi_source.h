// Turning a GDI bitmap into a 24-bit image (Win32; null natively).
#pragma once
#include "imagelib/image.h"

namespace imagelib::codec {
ImageHandle imageFromBitmap(void* bitmap);
}
