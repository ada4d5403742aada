// Opening a benchmark's page as a user sees it: through the page template,
// in a shown window of a fixed size holding the keyboard.
#pragma once

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/doc_template.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/strings/utf.h"

namespace bench {

// The page's document goes to doc; null when the page did not open.
inline CorvelView* OpenInShownWindow(CDocTemplate& pages, const std::string& path, CorvelDoc*& doc) {
  CDocument* opened = pages.OpenDocumentFile(CString(pl::FromUtf8(path)).GetString());
  doc = dynamic_cast<CorvelDoc*>(opened);
  if (!doc || opened->GetViews().empty()) return nullptr;
  auto* view = dynamic_cast<CorvelView*>(opened->GetViews().front());
  view->GetParentFrame()->MoveWindow(0, 0, 1024, 768);
  view->GetParentFrame()->ShowWindow(SW_SHOW);
  view->SetFocus();
  view->UpdateWindow();
  return view;
}

}  // namespace bench
