// The splitter class of the document frame's client area; the editor's
// head and design splitter derives from it.
#pragma once

#include "shell/controls/splitters/adaptable_splitter_wnd.h"

class CorvelFrameSplitterWnd : public AdaptableSplitterWnd {
  DECLARE_DYNAMIC(CorvelFrameSplitterWnd)
};
