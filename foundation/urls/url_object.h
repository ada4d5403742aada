// CorvelURLObject as the layout's caches hold it: a counted reference whose
// release never frees the object (the URL object store owns it and frees
// unreferenced objects when it purges).
#pragma once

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
  // The picture's size; 32 x 32 (the broken-image picture) when it failed
  // to load.
  virtual SIZE GetSize() { return {32, 32}; }
  virtual int GetFlags() { return 0; }
  // Draws the part src of the picture stretched into dst (device pixels).
  virtual void DrawPart(CDC32* /*dc*/, const RECT& /*src*/, const RECT& /*dst*/) {}
  // Repeats the picture over dst from its top-left corner, drawing only
  // inside clip (device pixels); without a repeat on an axis one tile
  // stands there. False when nothing was tiled.
  virtual BOOL DrawTiled(CDC32* /*dc*/, const RECT& /*dst*/, const RECT& /*clip*/, BOOL /*repeatX*/, BOOL /*repeatY*/) {
    return FALSE;
  }
  // The same for a plain DC (the controls' picture slots): src into dest,
  // stretched when asked; the broken-image picture when it failed to load.
  // Answers 0 when drawn.
  virtual int Draw(CDC* dc, const RECT* dest, const RECT* src, BOOL stretch);
  // Reads the picture again (after an outside change to its file).
  virtual void Reload() {}

 protected:
  ~CorvelURLObject() = default;
};
