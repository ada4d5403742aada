// Resampling an image file of a page to a new size in pixels. Only files of
// the page's own site may be overwritten: inside the site's local root, or
// the page's folder when the page belongs to no site.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

// The local file the SRC names, when resampling may overwrite it; empty for
// other servers, absolute or root-relative references, paths that leave the
// allowed folder, and pages never saved.
CString ResamplableImagePath(CorvelDoc& doc, const CString& src);

// ".jpg", ".jpeg", ".gif", ".png" or ".jpe", case ignored.
bool IsEditableImageFileType(const CString& path);
// The file can be read and written back in its own format.
bool ImageFileAcceptsResampling(const CString& path);
bool ImageFileSize(const CString& path, int* width, int* height);
// The file becomes the image scaled to the size; it is replaced whole or
// left as it was.
bool ResampleImageFile(const CString& path, int width, int height);
