/*
 * Turns an address into a decoded picture and keeps the size, depth, type and flags that go with
 * it. An address that names a resource is read by LoadResourcePicture, any other by Load from the
 * local file or a fetched copy. Either way FinishLoad records the outcome of the read for the
 * drawing methods. Later, CheckForChange compares the file's stamp with the one taken at load time
 * and goes through Reload when they differ. A failed load leaves no picture but sets
 * kUrlObjectLoadFailed, which GetSize and the drawing act on.
 */
#include "images/store/stored_url_object.h"

#include "foundation/desktop/html_color.h"
#include "images/store/halftone_palette.h"
#include "images/store/local_copies.h"
#include "images/store/store_host.h"
#include "platform/base/system/winerror.h"

namespace {

// The built-in name table: names after "qvres://" standing for built-in
// addresses.
struct BuiltInName {
  const char16_t* name;
  const char16_t* url;
};
constexpr BuiltInName kBuiltInNames[] = {{u"fileicon_img_small.gif", u"tlres:6195"}};

constexpr DWORD kCheckInterval = 10000;

bool IsBuiltInAddress(const CString& url) { return url.Left(5) == CString(u"tlres"); }

// The number and transparent colour of "tlres:<number>[/<colour>]".
void ParseBuiltInAddress(const CString& url, int* number, COLORREF* colour) {
  *number = 0;
  *colour = static_cast<COLORREF>(-1);
  // The digits start after the six characters of "tlres:". For "tlres:6195" the loop gives 6195
  // and stops at the end, and the colour stays -1, meaning none was given.
  int i = 6;
  const int length = url.GetLength();
  while (i < length && url[i] >= u'0' && url[i] <= u'9') {
    *number = *number * 10 + (url[i] - u'0');
    // Cutting back at each digit also keeps the int from overflowing on a long run of digits:
    // 65536 * 10 + 9 still fits and becomes 65536 again.
    if (*number > 0xFFFF) *number = 0x10000;  // no resource has such a number
    ++i;
  }
  if (i < length && url[i] == u'/') {
    CString text = url.Mid(i + 1);
    HTMLColor parsed;
    if (ParseHTMLColor(text, parsed)) *colour = RGB(parsed.red, parsed.green, parsed.blue);
  }
}

int KindOfFile(int detected) {
  switch (detected) {
    case 1: return kUrlObjectGif;
    case 2: return kUrlObjectJpeg;
    case 4: return kUrlObjectPng;
    default: return kUrlObjectOther;
  }
}

const char16_t* MimeTypeOfKind(int kind) {
  switch (kind) {
    case kUrlObjectGif: return u"image/gif";
    case kUrlObjectJpeg: return u"image/jpeg";
    case kUrlObjectPng: return u"image/png";
    default: return u"*/*";
  }
}

}  // namespace

ImageData& FallbackPicture(int number) {
  static ImageData broken;
  static ImageData small;
  ImageData& picture = number == kBrokenPictureSmall ? small : broken;
  // The test is on the image, so a read that left none is tried again on the next call.
  if (!picture.image) picture.LoadFromResource(number, static_cast<COLORREF>(-1), TRUE);
  return picture;
}

StoredURLObject::StoredURLObject(const CString& url, const CString& localPath, bool configuration, bool loadNow,
                                 const CString& sourceURL)
    : url_(url), sourceURL_(sourceURL), configuration_(configuration) {
  if (url_.Left(7) == CString(u"qvres:/")) {
    const CString name = url_.Mid(8);
    for (const BuiltInName& entry : kBuiltInNames)
      if (name.CompareNoCase(entry.name) == 0) url_ = entry.url;
  }
  if (IsBuiltInAddress(url_)) {
    int number = 0;
    COLORREF colour = 0;
    ParseBuiltInAddress(url_, &number, &colour);
    LoadResourcePicture(number, colour);
    // localPath_ stays empty for a built-in picture, so CheckForChange returns at once.
    return;
  }
  localPath_ = localPath;
  if (loadNow) Load(0);
}

StoredURLObject::StoredURLObject(const CString& url, const CString& localPath, int kind)
    : url_(url), localPath_(localPath), mimeType_(MimeTypeOfKind(kind)), kind_(kind) {}

StoredURLObject::~StoredURLObject() = default;

std::unique_ptr<StoredURLObject> StoredURLObject::MakeBuiltIn(int number, COLORREF colour) {
  std::unique_ptr<StoredURLObject> object(new StoredURLObject());
  object->url_.Format(u"tlres:%ld", static_cast<long>(number));
  object->LoadResourcePicture(number, colour);
  return object;
}

HRESULT StoredURLObject::GetFileSize(ULONGLONG* size) {
  // A creation time of zero counts as a stamp that was never filled: the size is then unknown,
  // which is not the same as 0.
  if (stamp_.creationLow == 0 && stamp_.creationHigh == 0) {
    if (size) *size = static_cast<ULONGLONG>(-1);
    return E_FAIL;
  }
  if (size) *size = stamp_.size;
  return S_OK;
}

void StoredURLObject::SetLocalPath(const CString& path, BOOL configuration) {
  localPath_ = path;
  configuration_ = configuration != FALSE;
}

int StoredURLObject::GetSize(SIZE* size) {
  // A broken object claims 32 by 32 whatever width_ and height_ hold; TileWithFallback steps by
  // this size too.
  if (flags_ & kUrlObjectLoadFailed) {
    *size = {32, 32};
    return 1;
  }
  *size = {width_, height_};
  return 0;
}

void StoredURLObject::FreePicture() {
  picture_.reset();
  // The tile is an enlarged copy of the picture and must go with it, or tiling could go on showing
  // the old picture after a reload.
  tile_.reset();
  tileCols_ = tileRows_ = 0;
}

int StoredURLObject::LoadResourcePicture(int number, COLORREF colour) {
  flags_ &= ~kUrlObjectLoadFailed;
  FreePicture();
  picture_ = std::make_unique<ImageData>();
  // A number the resource library lacks leaves the holder without pixels.
  // The colour is not looked up here: FinishLoad makes it a mask, so that
  // the picture draws through it.
  int result = picture_->LoadFromResource(number, colour, TRUE);
  if (result == 0 && !picture_->IsValid()) result = 3;
  result = FinishLoad(result, kUrlObjectBuiltIn, colour);
  if (result != 0) {
    FreePicture();
    flags_ |= kUrlObjectLoadFailed;
  }
  return result;
}

// Needs picture_ to exist already. Answers 3 for a file of no known picture kind and 2 when
// decoding fails; Load treats both as a failed load.
int StoredURLObject::LoadPictureFile(const CString& path, int* kind) {
  *kind = path.IsEmpty() ? kUrlObjectOther : KindOfFile(GetImageFileKind(path, configuration_));
  if (*kind == kUrlObjectOther) return 3;
  CPalette* palette = PaletteForDisplay(GetURLObjectStoreHost().DisplayBitsPerPixel());
  return picture_->LoadFromFile(path, configuration_ ? 18 : 2, palette) == 0 ? 0 : 2;
}

int StoredURLObject::FinishLoad(int result, int kind, COLORREF colour) {
  kind_ = kind;
  // Only the flags that this load decides are cleared; the load-failed and stale flags are left to
  // the callers.
  flags_ &= ~(kUrlObjectHasTransparency | kUrlObjectAllTransparent | kUrlObjectNoHolder);
  if (result == 1) flags_ |= kUrlObjectNoHolder;
  mimeType_ = MimeTypeOfKind(kind);
  if (result == 0 && picture_) {
    SIZE size;
    picture_->GetSize(&size);
    width_ = size.cx;
    height_ = size.cy;
    depth_ = picture_->GetBitsPerPixel();
    transparentColor_ = colour;
    if (colour != static_cast<COLORREF>(-1)) picture_->SetTransparentColor(colour);
    if (picture_->flags & kImageHasTransparency) flags_ |= kUrlObjectHasTransparency;
    // A spacer: never drawn, so its pixels are not kept.
    if (picture_->flags & kImageAllTransparent) {
      flags_ |= kUrlObjectAllTransparent;
      // The size and depth were copied above, so GetSize still answers correctly. With picture_
      // null, the flag set here is what tells the drawing methods that there is nothing to draw
      // and nothing wrong.
      FreePicture();
    }
  } else if (result == 3 && picture_) {
    SIZE size;
    picture_->GetSize(&size);
    width_ = size.cx;
    height_ = size.cy;
    depth_ = picture_->GetBitsPerPixel();
  }
  return result;
}

void StoredURLObject::Load(int) {
  URLObjectStoreHost& host = GetURLObjectStoreHost();
  // A built-in picture is read from the resource library again, never from
  // a file.
  if (kind_ == kUrlObjectBuiltIn && IsBuiltInAddress(url_)) {
    int number = 0;
    COLORREF colour = 0;
    ParseBuiltInAddress(url_, &number, &colour);
    // MakeBuiltIn writes only the number into the address, so a colour given there is kept in
    // transparentColor_ alone and is passed on from it.
    LoadResourcePicture(number, colour == static_cast<COLORREF>(-1) ? transparentColor_ : colour);
    return;
  }
  host.BeginWaitCursor();
  // A copy is used because a download overwrites it, while localPath_ must go on naming the file
  // that NeedsReload looks for.
  CString path = localPath_;
  UrlCacheFileLock lock;
  if (path.IsEmpty() || !LocalFileExists(path)) {
    CString address = sourceURL_;
    if (address.IsEmpty()) {
      address = url_;
      CString normalized;
      if (!localPath_.IsEmpty() && host.NormalizeSiteURL(url_, normalized) && !normalized.IsEmpty())
        address = normalized;
    }
    // A download that broke off still names what arrived; it is read as
    // far as it goes, though not counted as a downloaded copy.
    downloaded_ = GetLocalFileForURL(address, &path, &lock) != 0;
  }
  FreePicture();
  kind_ = kUrlObjectOther;
  width_ = height_ = depth_ = 0;
  transparentColor_ = static_cast<COLORREF>(-1);
  if (path.IsEmpty()) {
    mimeType_ = MimeTypeOfKind(kind_);
    flags_ |= kUrlObjectLoadFailed;
  } else {
    flags_ &= ~kUrlObjectLoadFailed;
    // The stamp is taken before the pixels are read: a write that lands in between then shows up
    // as a change at the next check instead of being missed.
    stamp_.Read(path);
    picture_ = std::make_unique<ImageData>();
    int kind = kUrlObjectOther;
    const int loaded = LoadPictureFile(path, &kind);
    const int result = FinishLoad(loaded, kind, static_cast<COLORREF>(-1));
    if (result != 0) {
      FreePicture();
      flags_ |= kUrlObjectLoadFailed;
    }
  }
  // The lock is held until the decoding is over, since path may name a file in the download cache.
  lock.Unlock();
  host.EndWaitCursor();
}

BOOL StoredURLObject::NeedsReload(int force) {
  // A downloaded copy stands in for a missing local file, so the object is due for a reload as
  // soon as that file exists.
  if (downloaded_ && LocalFileExists(localPath_)) return TRUE;
  if (force) return TRUE;
  if (localPath_.IsEmpty() || downloaded_) return FALSE;
  FileStamp current;
  current.Read(localPath_);
  return !(current == stamp_);
}

// Answers 1 when no reload was due and 0 when Load ran, even if that load failed; the flags tell
// the difference.
int StoredURLObject::Reload(int force) {
  if (!NeedsReload(force)) return 1;
  FreePicture();
  Load(0);
  flags_ &= ~kUrlObjectStale;
  return 0;
}

int StoredURLObject::CheckForChange() {
  if (localPath_.IsEmpty()) return 0;
  const DWORD now = GetURLObjectStoreHost().TickCount();
  // The unsigned difference stays right when the tick count wraps. With a last check at 50000, a
  // call at 59999 returns here and one at 60000 goes on; any set flag skips the wait.
  if (now - lastCheck_ < kCheckInterval && flags_ == 0) return 0;
  lastCheck_ = now;
  FileStamp current;
  current.Read(localPath_);
  if (downloaded_ || current == stamp_) return 0;
  return Reload(1) == 0 ? 1 : 0;
}

long long StoredURLObject::PurgeEstimate() const {
  if (!picture_) return 1;
  // The cast comes first so that the product is computed in 64 bits. A 100 by 50 picture at 24
  // bits gives 15000 + 51 = 15051.
  return static_cast<long long>(depth_) * height_ * width_ / 8 + 51;
}
