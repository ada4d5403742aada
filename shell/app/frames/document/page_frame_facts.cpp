/*
 * Answers questions about a frame window by casting it at run time to the page frame class; a null
 * or different window yields null or false.
 */
#include "shell/app/frames/document/page_frame_facts.h"

#include "shell/app/frames/document/cz_corvel_frame.h"

FrameBrowser* ExistingFrameBrowser(CFrameWnd* frame) {
  auto* page = dynamic_cast<CZCorvelFrame*>(frame);
  return page ? page->GetBrowser(false) : nullptr;
}

bool FrameInLayoutMode(CFrameWnd* frame) {
  const auto* page = dynamic_cast<CZCorvelFrame*>(frame);
  return page && page->GetLayoutMode();
}

bool FrameInExpandedTablesMode(CFrameWnd* frame) {
  const auto* page = dynamic_cast<CZCorvelFrame*>(frame);
  return page && page->GetExpandedTablesMode();
}
