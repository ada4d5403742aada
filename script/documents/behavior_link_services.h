// What the link scanner and the relocation pass below the script layer ask
// of behavior calls, answered by the relinking of behavior arguments:
// arguments of kinds 0 to 2 (link, dependent file, both) are addresses.
#pragma once

#include "engine/document/commands/link_finder.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct LinkRewriteContext;
struct Run;

// The address arguments of the behaviors in the runs first through last
// moved for the relocation; true when any changed.
bool RewriteBehaviorArguments(CorvelDoc* document, Run* first, Run* last, const LinkRewriteContext& context);

// The address arguments of the behavior calls in an event-handler attribute
// or a script text, each offered to the scanner's callback.
bool FindBehaviorURLsInAttribute(const CString& name, const CString& value, const BehaviorURLCallback& callback,
                                 CString& rewritten);
bool FindBehaviorURLsInScript(const CString& text, const BehaviorURLCallback& callback, CString& rewritten);
