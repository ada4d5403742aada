// CorvelURLObject: one loaded resource of the URL object store, as every
// holder of a picture sees it: a counted reference whose release never
// frees the object (the store owns it and frees unreferenced objects when
// it purges). The virtual operations keep one fixed order, which the
// round-trip editors' response files extend.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDC;
class CDC32;

// Picture flags of a URL object.
inline constexpr int kUrlObjectLoadFailed = 1;
inline constexpr int kUrlObjectHasTransparency = 2;
inline constexpr int kUrlObjectAllTransparent = 4;
inline constexpr int kUrlObjectNoHolder = 8;
inline constexpr int kUrlObjectStale = 0x10;

class CorvelURLObject {
 public:
  virtual void AddRef() = 0;
  // The count left; the object stays alive at 0.
  virtual int Release() = 0;
  virtual void GetURL(CString* out);
  virtual void GetLocalPath(CString* out);
  virtual void GetMimeType(CString* out);
  // The size of the file the picture was read from; -1 and E_FAIL when no
  // file was read.
  virtual HRESULT GetFileSize(ULONGLONG* size);
  // Reads the picture again when its file changed (or when forced): 0 when
  // it was reloaded, 1 when nothing had to be done.
  virtual int Reload(int force);
  virtual void SetLocalPath(const CString& path, BOOL configuration);
  virtual void MarkStale();
  virtual int GetFlags();
  // The picture's size and 0; a broken picture is 32 x 32 (the broken-image
  // picture) and answers 1.
  virtual int GetSize(SIZE* size);
  // Held for operations nobody defines yet: they do nothing and answer
  // E_FAIL.
  virtual HRESULT ReservedOperation(DWORD_PTR argument);
  virtual HRESULT ReservedOperation(DWORD_PTR first, DWORD_PTR second, DWORD_PTR third, DWORD_PTR fourth);
  // Draws the part src of the picture stretched into dst (device pixels);
  // a broken picture draws the broken-image picture. TRUE exactly when the
  // grey crossed placeholder was drawn instead. The last argument is not
  // used.
  virtual BOOL Draw(CDC32* dc, const RECT& dst, const RECT& src, BOOL unused);
  // The same with the small broken-image picture.
  virtual BOOL DrawWithSmallFallback(CDC32* dc, const RECT& dst, const RECT& src, BOOL unused);
  // Repeats the picture over dst from its top-left corner, drawing only
  // inside clip (device pixels); without a repeat on an axis one tile
  // stands there. TRUE exactly when nothing was tiled.
  virtual BOOL DrawTiled(CDC32* dc, const RECT& dst, const RECT& clip, BOOL repeatX, BOOL repeatY);
  virtual BOOL DrawTiledWithSmallFallback(CDC32* dc, const RECT& dst, const RECT& clip, BOOL repeatX, BOOL repeatY);
  // Whether a reload would read anything new (forced: always).
  virtual BOOL NeedsReload(int force);

 protected:
  // Only the store frees objects.
  virtual ~CorvelURLObject() = default;

 public:
  // Reads the picture from its file (or a downloaded copy) now.
  virtual void Load(int unused);

  SIZE GetSize() {
    SIZE size;
    GetSize(&size);
    return size;
  }
  // Layout's name for drawing: TRUE when the placeholder stood in.
  BOOL DrawPart(CDC32* dc, const RECT& src, const RECT& dst) { return Draw(dc, dst, src, FALSE); }
  // The same for a plain DC (the controls' picture slots); stretch goes
  // along as the unused argument, and the answer is the drawing's (0 when
  // the picture was drawn).
  int Draw(CDC* dc, const RECT* dest, const RECT* src, BOOL stretch);
};
