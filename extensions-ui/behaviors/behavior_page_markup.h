// The behavior markup of one page: the statements of an element's event
// attributes, the objects blocks between their marker comments in the BODY
// and the link an image gets to carry link events. Every change is a
// recorded edit of the page, undone as one step.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;
struct RunRange;

// Edit opcodes of behavior changes.
inline constexpr int kAddBehaviorOpcode = 98;
inline constexpr int kChangeBehaviorOpcode = 99;
inline constexpr int kRemoveBehaviorOpcode = 100;

// The comments of the BODY in document order, with their texts.
void CollectBodyComments(CorvelDoc* document, std::vector<Run*>& runs, std::vector<CString>& texts);
// The behavior function's name with the first number no objects block uses.
CString MakePageBehaviorName(CorvelDoc* document, const CString& baseName);
// The range from the block's begin comment to its end comment.
bool FindBehaviorBlock(CorvelDoc* document, const CString& uniqueName, RunRange& range);
// The block of the name replaced, or a new one put at the start of the BODY.
bool WriteBehaviorObjectsBlock(CorvelDoc* document, const CString& uniqueName, const CString& objectsMarkup);
bool RemoveBehaviorObjectsBlock(CorvelDoc* document, const CString& uniqueName);

// An attribute name beginning "on", case ignored.
bool IsEventAttributeName(const char16_t* name);
// ";" and the value of each attribute whose name begins "on", in order.
CString CollectHandlerText(const Run* element);

// The call appended to the event's statements (moved to position when one
// before the last is given); true when the attribute was written.
bool AddBehaviorCall(CorvelDoc* document, Run* element, const CString& eventName, const CString& call, int position);
// The attribute's value (position -1) or the statement at the position;
// empty when there is none.
CString GetBehaviorCall(const Run* element, const CString& eventName, int position);
// Without an event name every "on" attribute; position -1 removes the
// attribute, else that statement. False (the page as it was) when an
// attribute has no statement at the position or the name is no event.
bool RemoveBehaviorCalls(CorvelDoc* document, Run* element, const CString& eventName, int position);

// The nearest A element around the image, or null.
Run* EnclosingLink(Run* image);
// Wraps an image without link in A HREF="javascript:;" (BORDER="0" on the
// image unless the page is XHTML Strict); answers the link, null when the
// image already had one or the wrap failed.
Run* WrapImageInLink(CorvelDoc* document, Run* image);
// Takes away a link that only WrapImageInLink could have made (its only
// attribute HREF="javascript:;", or none) and the image's BORDER.
bool UnwrapImageLink(CorvelDoc* document, Run* image);
