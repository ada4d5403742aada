// Pictures and kinds of movies through the maker's movie file library, an
// outside library found in the configuration's extension folder: loaded on
// first use (tried again while it cannot be had) and unloaded at exit. A
// picture is made as a PNG file beside the movie, read into the URL object
// store, and the file deleted again: the picture stays in memory.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelURLObject;

// Neither side of a picture is made larger.
inline constexpr int kSWFPictureMostPixels = 1999;

// The library's handle, loading it when needed; null when it cannot be had.
HMODULE LoadSWFFileLibrary();
// Terminates and unloads the library when it is loaded.
void UnloadSWFFileLibrary();

// The editor-made kind of the movie a page names (a button, a text); false
// when the library does not know it or cannot be had.
bool QuerySWFObjectType(const CString& source, const CString& pageURL, const CString& siteRootURL, CString& kind);

// The picture of the movie a page names, at least width by height in the
// movie's proportions (-1 takes the cached picture's or the movie's side),
// with one reference for the caller; null when none could be made.
// background (may be null) is the colour text the page gives.
CorvelURLObject* MakeSWFPicture(const CString& source, const CString& pageURL, const CString& siteRootURL, int width,
                                int height, bool exactFit, const CString* background);

// The folder the insert bar keeps an element file's temporary files in.
CString GetVyrelElementTempFolder(const CString& elementPath);
