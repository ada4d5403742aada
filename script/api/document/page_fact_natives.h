// The Document rows that answer questions about one page (character set,
// title, parse mode, template state, server model) and its page-level
// actions (title and character set, a translator run, a writable file, a
// saved copy).
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CActiveContentConverterList;
class CorvelDoc;
class ServerModel;

std::span<const JSFunctionSpec> PageFactDocumentFunctions();

// What the server-model registry and the active-content converters, not
// built yet, give these rows; each owner installs its slot.
struct PageFactNeighbours {
  // The folder name, server name and server language of a server model
  // (empty texts).
  void (*serverModelTexts)(ServerModel* model, CString& folder, CString& server, CString& language) = nullptr;
  // The program's active-content converter list (null: none).
  CActiveContentConverterList* (*activeContentConverters)() = nullptr;
  // Offers the unconverted active content of the active window's pages for
  // conversion, as opening them does.
  void (*fixUpActiveContent)() = nullptr;
  // Whether the page holds active content that a converter could convert.
  bool (*hasUnconvertedActiveContent)(CorvelDoc* page) = nullptr;
};
PageFactNeighbours& GetPageFactNeighbours();
