/*
 * Answers a request for one of the program's lists by its type number, appending the strings to
 * the caller's array. Nothing is cached: each request reads the browser list, the recent files,
 * the frame manager or the active page as it is at that moment. True means that the list could be
 * read, even if it is empty; false means that the type is unknown or that what holds the list does
 * not exist yet.
 */
#include "script/menus/frames/menu_list_source.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "media/preview/browser_list.h"
#include "platform/afx/document.h"
#include "script/api/application/interface/program_lists.h"
#include "script/menus/js_menu_manager.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"

namespace {

constexpr int kBrowserListType = 0;
constexpr int kRecentFilesListType = 1;
constexpr int kFontListType = 3;
constexpr int kFrameTitlesListType = 5;
constexpr int kAnchorNamesListType = 9;

CorvelFrameManager* MenuListFrameManager() {
  CorvelApp* app = GetCorvelApp();
  return app ? app->GetFrameManager() : nullptr;
}

// The walker's user pointer must be the CStringArray that ActivePageAnchorNames gives to Walk.
// Returning early when leaving is set keeps an element from being added twice. An anchor without a
// name, such as a plain link, adds nothing, and repeated names stay repeated.
int CollectAnchorName(RunWalker* walker, Run* run, int, int leaving, void*) {
  if (leaving || run->tag != TAG_A) return kWalkContinue;
  CString name;
  run->GetAttributeByNameInto(u"name", u"", name, false);
  if (!name.IsEmpty()) static_cast<CStringArray*>(walker->user)->Add(name);
  return kWalkContinue;
}

bool ActivePageAnchorNames(CStringArray& names) {
  CorvelApp* app = GetCorvelApp();
  CZCorvelDoc* page = app ? app->GetActiveDocument(TRUE) : nullptr;
  Run* root = page ? page->GetRootRun() : nullptr;
  if (!root) return false;
  RunWalker walker;
  walker.callbacks[RUN_ELEMENT] = CollectAnchorName;
  RunRange whole;
  whole.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
  walker.Walk(whole, &names);
  return true;
}

bool ProgramMenuList(int type, CStringArray& strings) {
  switch (type) {
    case kBrowserListType: {
      const BrowserList& browsers = GetBrowserList();
      for (int i = 0; i < browsers.Count(); ++i) strings.Add(browsers.At(i).name);
      return true;
    }
    case kRecentFilesListType: GetRecentFileURLs(strings); return true;
    case kFontListType: {
      CorvelFrameManager* manager = MenuListFrameManager();
      if (!manager) return false;
      for (const CString& name : manager->FontMenuItems()) strings.Add(name);
      return true;
    }
    case kFrameTitlesListType: {
      CorvelFrameManager* manager = MenuListFrameManager();
      if (!manager) return false;
      for (CorvelFrame* frame : manager->Frames()) {
        // A frame without a page is skipped, so there can be fewer titles than frames.
        if (const CDocument* page = FramePage(frame)) strings.Add(page->GetTitle());
      }
      return true;
    }
    case kAnchorNamesListType: return ActivePageAnchorNames(strings);
    default: return false;
  }
}

}  // namespace

void InstallMenuListSource() { menu_lists::SetListSource(ProgramMenuList); }

void RemoveMenuListSource() { menu_lists::SetListSource(nullptr); }
