// Where the originals of edited pictures are kept, and the file names an
// edit may take. The temporary file a design note names is trusted only
// inside the "ImageManipTemp" folder of the local assets folder: notes travel
// with a site, and the file is deleted and copied over the picture.
#pragma once

#include "platform/base/strings/cstring.h"

// The folder inside an assets folder (ending in a backslash); empty for none.
CString OriginalCopiesFolder(const CString& assetsFolder);
// Whether the path is a plain file name inside that folder.
bool IsOriginalCopyPath(const CString& path, const CString& assetsFolder);
// The extension of a path with its dot; empty for none.
CString PathExtension(const CString& path);
// The path with its extension replaced by ".jpg"; when a different file
// already has that name, the first free "name-N.jpg" instead.
CString FreeJpegSibling(const CString& path);
bool OriginalFileExists(const CString& path);
