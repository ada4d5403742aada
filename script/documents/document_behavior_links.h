// The links inside behavior calls of a page's runs: event-handler attributes
// and client script elements relinked as edits of the document.
#pragma once

#include "script/documents/behavior_call_links.h"

class CorvelDoc;
struct Run;
struct RunRange;

// An element's event handlers (one edit for all of its attributes) and, for
// a client SCRIPT element, its script text.
bool RelinkTag(const InstalledBehaviorList& behaviors, BehaviorLinkCallback callback, void* user, Run* run,
               CorvelDoc* document);
// Every element of the range, inside one edit; false without the behaviors
// panel.
bool RelinkDocumentRange(CorvelDoc* document, const RunRange& range, BehaviorLinkCallback callback, void* user);
