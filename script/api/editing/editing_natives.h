// The Document rows that change the page at the selection or read what it
// holds: markup and text, the attribute of a selected element, blocks,
// source formatting, behaviors, links and the frame's grid spacing. Each
// change is one undoable edit.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> EditingDocumentFunctions();

// What the site list does not hold yet: whether the site of a page has its
// direct-edit flag set (false until installed).
struct EditingNeighbours {
  bool (*siteDirectEdit)(const CString& pageURL) = nullptr;
};
EditingNeighbours& GetEditingNeighbours();
// Whether the site of the page's address has its direct-edit flag set.
bool IsDirectEditSiteURL(const CString& pageURL);
