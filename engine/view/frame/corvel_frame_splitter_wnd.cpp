/*
 * Gives the splitter its run-time class, so IsKindOf recognises it as an AdaptableSplitterWnd.
 */
#include "engine/view/frame/corvel_frame_splitter_wnd.h"

IMPLEMENT_DYNAMIC(CorvelFrameSplitterWnd, AdaptableSplitterWnd)
