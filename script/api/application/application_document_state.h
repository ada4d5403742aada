// The application natives that answer for or act on one page's document
// object: whether it can be finished later or shown in design view,
// closing it, and the lists of translators and recent files.
#pragma once

#include <span>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CFrameWnd;

std::span<const JSFunctionSpec> ApplicationDocumentStateFunctions();

// What later subsystems own; until installed: no extension opens as code,
// no extension dialog runs, and there are no translators or recent files
// (the list natives then leave their result undefined).
struct DocumentStateNeighbours {
  bool (*opensAsCode)(const CString& extension) = nullptr;
  CFrameWnd* (*runningDialogOwner)() = nullptr;
  bool (*translatorNames)(CStringArray& names) = nullptr;
  bool (*recentFileURLs)(CStringArray& urls) = nullptr;
};
DocumentStateNeighbours& GetDocumentStateNeighbours();
