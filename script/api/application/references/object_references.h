// The browser script expressions that reach a page's elements, as
// getObjectRefs lists them: each matching element's reference from the
// frame that holds the page, written for the layer-based object model
// (layers nest documents: document.layers['box'].document.pic) or for the
// all-collection model (document.all['box']). Elements a model cannot
// reach read "cannot reference <tag>", those without a name "unnamed
// <tag>"; references that come out alike are numbered as the browsers
// number same-named elements.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct ObjectTagFilter;

enum class BrowserObjectModel { kLayers = 0, kAllCollection = 1 };

// What comes before each reference, from the page argument: "document.",
// or the way from a frameset to one of its frames ("parent.frames['main'].document.").
CString ObjectReferencePrefix(const CString& pageArgument);

std::vector<CString> CollectObjectReferences(CorvelDoc& page, const ObjectTagFilter& filter, BrowserObjectModel model,
                                             const CString& prefix);

// Each reference beginning "document" or "parent" that later ones repeat
// gets "[0]" and its repeats "[1]", "[2]"... in order.
void NumberDuplicateReferences(std::vector<CString>& references);
