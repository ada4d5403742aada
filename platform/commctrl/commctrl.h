// The common controls, as one header for the code that uses several.
#pragma once

#include "platform/commctrl/common_controls.h"
#include "platform/commctrl/header_control.h"
#include "platform/commctrl/list_view.h"
#include "platform/commctrl/progress_bar.h"
#include "platform/commctrl/status_bar_control.h"
#include "platform/commctrl/tab_control.h"
#include "platform/commctrl/toolbar_control.h"
#include "platform/commctrl/tooltip.h"
#include "platform/commctrl/tree_view.h"
#include "platform/image/image_list.h"
