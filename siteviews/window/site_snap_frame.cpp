#include "siteviews/window/site_snap_frame.h"

IMPLEMENT_DYNCREATE(CSiteSnapFrame, SnapFrameWnd)
