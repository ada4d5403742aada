// The application natives that answer for or act on one page's document
// object: whether it can be finished later or shown in design view,
// closing it, and the lists of translators, recent files and the tag
// libraries' tags with a script model.
#pragma once

#include <span>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CFrameWnd;

std::span<const JSFunctionSpec> ApplicationDocumentStateFunctions();

// What the extension dialogs, not built yet, own; until installed no
// extension dialog runs.
struct DocumentStateNeighbours {
  CFrameWnd* (*runningDialogOwner)() = nullptr;
};
DocumentStateNeighbours& GetDocumentStateNeighbours();
