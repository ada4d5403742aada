// One loaded resource of the URL object store, named by its address: the
// decoded picture, its size, depth and type, the stamp of the file it was
// read from and the local file (or downloaded copy) behind it. Built-in
// pictures ("tlres:<number>[/<colour>]") come from the resource library's
// bitmaps; "qvres://<name>" names one of them through the built-in name
// table. Only the store frees objects: a release to 0 keeps the object
// until the store purges, so that it can be found again without a reload.
#pragma once

#include <memory>

#include "foundation/drawing/image_data.h"
#include "foundation/files/file_times.h"
#include "foundation/urls/url_object.h"
#include "platform/base/strings/cstring.h"

// Kinds of a URL object.
enum URLObjectKind : int {
  kUrlObjectGif = 0,
  kUrlObjectJpeg = 1,
  kUrlObjectPng = 2,
  kUrlObjectBuiltIn = 3,
  kUrlObjectOther = 4,
  kUrlObjectKQResponse = 6,
  kUrlObjectVyrelResponse = 7,
};

// The pictures drawn in place of a broken one.
inline constexpr int kBrokenPicture = 6233;
inline constexpr int kBrokenPictureSmall = 6232;

class StoredURLObject : public CorvelURLObject {
 public:
  // The "qvres://" form is looked up first; a built-in address loads its
  // picture at once, any other loads when loadNow is set.
  StoredURLObject(const CString& url, const CString& localPath, bool configuration, bool loadNow,
                  const CString& sourceURL);
  ~StoredURLObject() override;
  StoredURLObject(const StoredURLObject&) = delete;
  StoredURLObject& operator=(const StoredURLObject&) = delete;

  void AddRef() override { ++refs_; }
  int Release() override { return --refs_; }
  void GetURL(CString* out) override { *out = url_; }
  void GetLocalPath(CString* out) override { *out = localPath_; }
  void GetMimeType(CString* out) override { *out = mimeType_; }
  HRESULT GetFileSize(ULONGLONG* size) override;
  int Reload(int force) override;
  void SetLocalPath(const CString& path, BOOL configuration) override;
  void MarkStale() override { flags_ |= kUrlObjectStale; }
  int GetFlags() override { return flags_; }
  int GetSize(SIZE* size) override;
  BOOL Draw(CDC32* dc, const RECT& dst, const RECT& src, BOOL unused) override;
  BOOL DrawWithSmallFallback(CDC32* dc, const RECT& dst, const RECT& src, BOOL unused) override;
  BOOL DrawTiled(CDC32* dc, const RECT& dst, const RECT& clip, BOOL repeatX, BOOL repeatY) override;
  BOOL DrawTiledWithSmallFallback(CDC32* dc, const RECT& dst, const RECT& clip, BOOL repeatX, BOOL repeatY) override;
  BOOL NeedsReload(int force) override;
  void Load(int unused) override;
  using CorvelURLObject::Draw;
  using CorvelURLObject::GetSize;

  int GetRefCount() const { return refs_; }
  const CString& GetURL() const { return url_; }
  const CString& GetLocalPath() const { return localPath_; }
  const CString& GetMimeType() const { return mimeType_; }
  int GetKind() const { return kind_; }
  int GetDepth() const { return depth_; }
  COLORREF GetTransparentColor() const { return transparentColor_; }
  bool IsConfiguration() const { return configuration_; }
  bool WasDownloaded() const { return downloaded_; }
  bool HoldsPicture() const { return picture_ != nullptr; }

  // Run by the store on every lookup: reloads a file changed on disk, at
  // most every 10 seconds while the flags are clear. 1 when it reloaded.
  int CheckForChange();
  // The bytes a purge frees with the object.
  long long PurgeEstimate() const;

  // Built-in pictures: the store makes them by number.
  static std::unique_ptr<StoredURLObject> MakeBuiltIn(int number, COLORREF colour);

 protected:
  // A response file of an outside editor: the object is the file itself,
  // read by its own class, never as a picture.
  StoredURLObject(const CString& url, const CString& localPath, int kind);
  void SetKind(int kind) { kind_ = kind; }

 private:
  // Draws the part src into dst; a broken object draws the fallback picture
  // of that number, and where nothing can be drawn the grey crossed
  // placeholder stands. 0 when the placeholder was drawn.
  int DrawWithFallback(CDC32* dc, const RECT& dst, RECT src, int fallback);
  // The picture repeated over dst inside clip; 0 when nothing was tiled.
  int TileWithFallback(CDC32* dc, RECT dst, const RECT& clip, BOOL repeatX, BOOL repeatY, int fallback);

  StoredURLObject() = default;
  int LoadResourcePicture(int number, COLORREF colour);
  int LoadPictureFile(const CString& path, int* kind);
  int FinishLoad(int result, int kind, COLORREF colour);
  void FreePicture();
  // The held picture enlarged cols x rows times for tiling (made again
  // when another enlargement is asked for).
  ImageData* EnlargedTile(ImageData& from, int cols, int rows);

  int refs_ = 0;
  CString url_;
  CString localPath_;
  CString sourceURL_;
  DWORD lastCheck_ = 0;
  bool configuration_ = false;
  FileStamp stamp_;
  CString mimeType_;
  int flags_ = 0;
  int kind_ = kUrlObjectOther;
  std::unique_ptr<ImageData> picture_;
  int width_ = 0;
  int height_ = 0;
  int depth_ = 0;
  COLORREF transparentColor_ = static_cast<COLORREF>(-1);
  bool downloaded_ = false;
  std::unique_ptr<ImageData> tile_;
  int tileCols_ = 0;
  int tileRows_ = 0;
};

// The fallback picture of that number (6233 or 6232), read on first use
// and kept for the rest of the run.
ImageData& FallbackPicture(int number);
