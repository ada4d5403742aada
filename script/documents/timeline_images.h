// The image sources of a page's timelines, kept in its generated
// QV_initTimelines script function: found by running that script in a
// scratch document, and rewritten in the script text.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/documents/behavior_call_links.h"

// Each image source goes to the callback with kind 1 and offset -1; true
// when a replacement was written into out.
bool QV_getTimelineImages(BehaviorLinkCallback callback, void* user, const CString& script, CString& out);
