/*
 * Defines the runtime class data that DECLARE_DYNAMIC declares in CorvelFrame.
 */
#include "shell/app/services/corvel_frame.h"

IMPLEMENT_DYNAMIC(CorvelFrame, CMDIChildWnd)
