// CorvelURLObject as the layout's caches hold it: a counted reference whose
// release never frees the object (the URL object store owns it).
#pragma once

#include "platform/base/system/windef.h"

class CDC;
class CDC32;

// Picture flags of a URL object.
inline constexpr int kUrlObjectLoadFailed = 1;
inline constexpr int kUrlObjectHasTransparency = 2;
inline constexpr int kUrlObjectAllTransparent = 4;

class CorvelURLObject {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  // The picture's size; 32 x 32 (the broken-image picture) when it failed
  // to load.
  virtual SIZE GetSize() { return {32, 32}; }
  virtual int GetFlags() { return 0; }
  // Draws the part src of the picture stretched into dst (device pixels).
  virtual void DrawPart(CDC32* /*dc*/, const RECT& /*src*/, const RECT& /*dst*/) {}
  // The same for a plain DC (the controls' picture slots): src into dest,
  // stretched when asked; the broken-image picture when it failed to load.
  // Answers 0 when drawn.
  virtual int Draw(CDC* dc, const RECT* dest, const RECT* src, BOOL stretch);
  // Reads the picture again (after an outside change to its file).
  virtual void Reload() {}

 protected:
  ~CorvelURLObject() = default;
};
