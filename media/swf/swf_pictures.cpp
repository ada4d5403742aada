/*
 * Turns a movie named by a page into a picture object held by the URL object store. MakeSWFPicture
 * resolves the address and returns a cached picture that is fresh and large enough. Otherwise it
 * settles a size and lets CreateSwfPictureFile have the library write a PNG beside the movie. The
 * store must take that file in before it is deleted, so the steps at the end of MakeSWFPicture
 * cannot change places.
 */
#include "media/swf/swf_pictures.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "foundation/urls/url_object.h"
#include "images/store/store_host.h"
#include "images/store/url_object_store.h"
#include "media/swf/swf_link_file.h"
#include "platform/base/system/library.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"

namespace {

using SwfCreateFileCall = int (*)(const char* source, int, int, int, int, const char* output, int, int,
                                  const char** arguments, int count);

// The movie's local files reach the library as native paths.
std::string SwfNativePath(const CString& path) {
  std::string native;
  pl::ToNative(path.View(), pl::PathLookup::kCreate, native);
  return native;
}

// Tying the cursor to a scope ends it on the failing returns as well as on success. Copying is
// ruled out so that one begin is matched by one end.
struct SwfWaitCursor {
  SwfWaitCursor() { GetURLObjectStoreHost().BeginWaitCursor(); }
  ~SwfWaitCursor() { GetURLObjectStoreHost().EndWaitCursor(); }
  SwfWaitCursor(const SwfWaitCursor&) = delete;
  SwfWaitCursor& operator=(const SwfWaitCursor&) = delete;
};

// Succeeds only when the library can be loaded, exports the function and returns 0 from it. Width
// and height travel as text arguments, not as numbers.
bool CreateSwfPictureFile(const CString& movie, const CString& picture, int width, int height, bool exactFit,
                          const CString* background) {
  HMODULE library = LoadSWFFileLibrary();
  auto create = library ? reinterpret_cast<SwfCreateFileCall>(GetProcAddress(library, "CreateSWFFile")) : nullptr;
  if (!create) return false;
  std::vector<std::string> texts = {"-defaultsize", std::to_string(width), std::to_string(height), "-pngBitDepth",
                                    "24"};
  if (exactFit) texts.push_back("-exactFit");
  if (background) {
    std::string colour = pl::ToUtf8(background->View());
    // At most eight bytes of the colour are passed on: "#00ff0012345" becomes "#00ff001".
    if (colour.size() > 8) colour.resize(8);
    texts.push_back("-bgColor");
    texts.push_back(colour);
  }
  // These pointers look into the strings of texts, so they are collected after the last push_back,
  // which could move the strings, and texts must outlive the call.
  std::vector<const char*> arguments;
  for (const std::string& text : texts) arguments.push_back(text.c_str());
  const std::string source = SwfNativePath(movie);
  const std::string output = SwfNativePath(picture);
  return create(source.c_str(), 0, 0, 0, 0, output.c_str(), 0, 0, arguments.data(),
                static_cast<int>(arguments.size())) == 0;
}

}  // namespace

CorvelURLObject* MakeSWFPicture(const CString& source, const CString& pageURL, const CString& siteRootURL, int width,
                                int height, bool exactFit, const CString* background) {
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (!store) return nullptr;
  CString unescaped;
  UnescapeURL(source, unescaped, nullptr, -1);
  CString movieURL;
  MakeAbsoluteURL(pageURL.IsEmpty() ? nullptr : pageURL.GetString(),
                  siteRootURL.IsEmpty() ? nullptr : siteRootURL.GetString(), unescaped, movieURL);
  // Without the query, "intro.swf?x=1" and "intro.swf" share one cached picture.
  StripURLQuery(movieURL);
  if (movieURL.IsEmpty()) return nullptr;
  const CString pictureURL = movieURL + u".png";
  CString movieFile;
  URLToPath(movieURL, movieFile);
  const CString pictureFile = movieFile + u".png";

  CorvelURLObject* cached = nullptr;
  SIZE cachedSize{-1, -1};
  bool stale = false;
  if (store->IsLoaded(pageURL, siteRootURL, pictureURL)) {
    cached = store->ResolveAndGet(pageURL, siteRootURL, pictureURL);
    store->GetImageDimensions(&cachedSize, pageURL, siteRootURL, pictureURL, false, false);
    // A side of -1 takes the cached picture's side first; the movie's own side is used further
    // down only if it is still -1.
    if (width == -1) width = cachedSize.cx;
    if (height == -1) height = cachedSize.cy;
    stale = (cached->GetFlags() & kUrlObjectStale) != 0;
  }
  const SWFLinkFile movie(movieFile, true);
  if (width == -1) width = movie.Width();
  if (height == -1) height = movie.Height();
  const double ratio =
      movie.Width() > 0 && movie.Height() > 0 ? static_cast<double>(movie.Width()) / movie.Height() : 0;
  // The size asked for is widened to the movie's proportions, not cut down to them. A 400 by 100
  // movie asked for at 200 by 200 has ratio 4 against 1, so the width becomes 800. A 200 by 100
  // movie asked for at 400 by 100 has ratio 2 against 4, so the height becomes 200.
  if (ratio > 0 && width > 0 && height > 0) {
    if (ratio > static_cast<double>(width) / height)
      width = static_cast<int>(ratio * height);
    else
      height = static_cast<int>(width / ratio);
  }
  if (cached && !stale) {
    // A picture that is too small is still reused once one of its sides has reached the limit,
    // since making it again could not enlarge it.
    const bool smaller = cachedSize.cx < width || cachedSize.cy < height;
    const bool roomToGrow = cachedSize.cx < kSWFPictureMostPixels && cachedSize.cy < kSWFPictureMostPixels;
    if (!(smaller && roomToGrow)) return cached;
  }
  if (width <= 0 || height <= 0) {
    if (cached) cached->Release();
    return nullptr;
  }
  SwfWaitCursor wait;
  if (width > kSWFPictureMostPixels || height > kSWFPictureMostPixels) {
    const double shape = static_cast<double>(width) / height;
    if (width >= height) {
      width = kSWFPictureMostPixels;
      // The longer side takes the limit and the other follows the shape. For 10000 by 2 the shape
      // is 5000 and 1999 / 5000 truncates to 0, which the lower bound raises to 1.
      height = std::max(1, static_cast<int>(width / shape));
    } else {
      height = kSWFPictureMostPixels;
      width = std::max(1, static_cast<int>(height * shape));
    }
  }
  const bool made = CreateSwfPictureFile(movieFile, pictureFile, width, height, exactFit, background);
  // From here on the pointer only tells whether a picture was loaded before; the caller's
  // reference comes from the later ResolveAndGet.
  if (cached) cached->Release();
  if (!made || GetFileAttributesW(pictureFile.GetString()) == INVALID_FILE_ATTRIBUTES) return nullptr;
  CorvelURLObject* picture = store->ResolveAndGet(pageURL, siteRootURL, pictureURL);
  if (cached) {
    // An object that was already loaded is pointed at the new file and reloaded, so that it takes
    // the new picture in place of its old one.
    picture->SetLocalPath(pictureFile, FALSE);
    picture->Reload(1);
  }
  // The local path is cleared before the file goes, so the object does not keep naming a deleted
  // file.
  picture->SetLocalPath(CString(), FALSE);
  DeleteFileW(pictureFile.GetString());
  return picture;
}
