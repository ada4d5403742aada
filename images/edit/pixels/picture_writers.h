// Writes a work picture to a native file as JPEG (with a quality), PNG or
// GIF. JPEG has no transparency: transparent pixels are laid on white. GIF
// gets at most 256 colours; a picture with transparency keeps its transparent
// palette index (255 when it came from a file that had none).
#pragma once

#include <string>

#include "images/edit/pixels/work_picture.h"

// 0 on success, else the imaging kit's error number.
int WriteJpegPicture(const std::string& nativePath, const WorkPicture& picture, int quality);
int WritePngPicture(const std::string& nativePath, const WorkPicture& picture);
int WriteGifPicture(const std::string& nativePath, const WorkPicture& picture);
