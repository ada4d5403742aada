#include "engine/view/frame/corvel_frame.h"

IMPLEMENT_DYNCREATE(CorvelFrame, CFrameWnd)
