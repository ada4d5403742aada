// What an insert bar button offers when it is dragged into the page: a
// layer object its markup at once, other objects their markup made only
// when the drop asks for it.
#pragma once

#include "platform/base/strings/cstring.h"
#include "shell/app/drag/corvel_drag_source.h"

class CPod;

class CPodDragSource : public CorvelDragSource {
 public:
  // A layer object's markup, offered at once in the program's UTF-16 markup
  // format (nothing offered when empty).
  CPodDragSource(const CString& markup, bool codeOnly);
  // The button's markup is made when asked for, in the system's text and
  // both markup formats.
  CPodDragSource(CPod* button, bool codeOnly);

  BOOL OnRenderGlobalData(CLIPFORMAT format, HGLOBAL* block) override;

  const CString& Markup() const { return markup_; }
  bool IsLayer() const { return layer_; }
  bool CodeOnly() const { return codeOnly_; }
  CPod* Button() const { return button_; }

 private:
  CString markup_;
  bool layer_ = false;
  bool codeOnly_ = false;
  CPod* button_ = nullptr;
};

// The markup as a block of the format: UTF-16 for the program's UTF-16
// format, UTF-8 for the narrow ones, each with its terminator. Into *block
// when it is given and large enough, else a new block there.
bool CopyMarkupToBlock(const CString& markup, CLIPFORMAT format, HGLOBAL* block);
