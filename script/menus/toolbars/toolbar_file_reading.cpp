// Reading the toolbar files: toolbars, includes, item elements and item
// references, with the reports of what is missing or taken twice.
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/config/app_folders.h"
#include "script/menus/cached_corvel_doc.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/toolbar_attributes.h"
#include "script/menus/toolbars/toolbar_reports.h"

namespace {

// The answers of ReadToolbarFileElement: they tell the walk in ParseToolbarFile whether to enter
// the element's children or go on behind them.
constexpr int kWalkChildren = 1;
constexpr int kSkipChildren = 2;

bool IsElementRun(const Run* run) { return run && run->IsTagged(); }

// The next run in document order, past the run's children when asked.
Run* NextRun(Run* run, Run* root, bool intoChildren) {
  // A container without children falls through to the search for a following run.
  if (intoChildren && run->IsContainer()) {
    if (Run* child = run->GetFirstChild()) return child;
  }
  // Climbs until a run with a next sibling turns up. Stopping at root keeps the walk from leaving
  // the document's tree.
  for (Run* at = run; at && at != root; at = at->GetParent()) {
    if (Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

// Letter case does not matter, and a missing or unknown value means the main window.
int ContainerOf(const CString& value) {
  if (value.CompareNoCase(u"document") == 0) return kToolbarInDocumentFrames;
  if (value.CompareNoCase(u"none") == 0) return kToolbarOnRequest;
  return kToolbarInMainWindow;
}

// A missing or unknown value such as "left" means the top.
int PositionOf(const CString& value) {
  if (value.CompareNoCase(u"below") == 0) return kToolbarBelow;
  if (value.CompareNoCase(u"floating") == 0) return kToolbarFloating;
  return kToolbarTop;
}

}  // namespace

// Reads one file and calls itself, through ReadToolbarFileElement, for each include. An included
// file gets a document of its own because the outer walk is still standing in the runs of the
// outer one. currentFile_ and includeMode_ are saved and put back, so reports after an include
// name the outer file again.
void JSToolbarManager::ParseToolbarFile(const CString& name, const CString& path, bool include) {
  const CString outerFile = currentFile_;
  currentFile_ = name;
  std::unique_ptr<CachedCorvelDoc> included;
  CachedCorvelDoc* document = parseDocument_.get();
  if (include) {
    included = std::make_unique<CachedCorvelDoc>();
    document = included.get();
  } else if (Run* root = document->GetRootRun(); root && root->GetFirstChild()) {
    // The parse document keeps only the last file read.
    document->DeleteContents();
  }
  // A read only to look into the markup, as configuration files are read:
  // the runs and attributes stand as the file has them.
  document->SetLookupLoadWords(1, 2);
  // A negative answer skips the file without a report; the closing and restoring below still take
  // place.
  if (document->ReadConfigurationFile(path) >= 0) {
    const bool outerMode = includeMode_;
    includeMode_ = include;
    Run* root = document->GetRootRun();
    for (Run* run = root ? root->GetFirstChild() : nullptr; run;) {
      const int answer = IsElementRun(run) ? ReadToolbarFileElement(run) : kWalkChildren;
      // The next run is found from the current one after it was read, so reading an element must
      // leave it in the tree.
      run = NextRun(run, root, answer == kWalkChildren);
    }
    includeMode_ = outerMode;
  }
  if (included) included->OnCloseDocument();
  currentFile_ = outerFile;
}

// Handles one element of the walk. Includes are read on the spot, which makes their items
// available to the references that follow, but not to those before.
int JSToolbarManager::ReadToolbarFileElement(Run* element) {
  if (element->tag == TAG_INCLUDE) {
    const CString file = ToolbarAttribute(element, ATTR_FILE);
    if (file.IsEmpty()) {
      ReportToolbarProblem(u"jstoolbar/required attr missing", u"file " + currentFile_, u"include", u"file");
    } else {
      ParseToolbarFile(file, GetConfigurationSubfolder(u"Toolbars") + file, true);
    }
    return kWalkChildren;
  }
  if (element->tag == TAG_TOOLBAR) {
    // An included file lends its items only.
    if (includeMode_) return kWalkChildren;
    const CString id = ToolbarAttribute(element, ATTR_ID);
    // The first toolbar with an id stays. Skipping the children of a later one keeps its items
    // from being read as loose items of the file.
    if (FindToolbar(id)) {
      ReportToolbarProblem(u"jstoolbar/dup toolbar id", u"file " + currentFile_, id);
      return kSkipChildren;
    }
    // A toolbar for another platform comes back null and uses up no number, so the order numbers
    // have no gaps.
    if (std::unique_ptr<JSToolbar> toolbar = ReadToolbarElement(element, toolbarCounter_)) {
      order_.push_back(toolbar->id);
      toolbars_[std::u16string(toolbar->id.View())] = std::move(toolbar);
      ++toolbarCounter_;
    }
    // ReadToolbarElement has already read the children; walking into them would report each item
    // as a duplicate.
    return kSkipChildren;
  }
  if (ToolbarItemKindOfTag(element->tag) >= 0) ReadItemElement(element);
  return kWalkChildren;
}

// Makes the item and registers it, or reports it and returns null when its id is taken. Kinds that
// need no id skip that check. The raw pointer returned relies on the reference held after AddItem,
// since the local one ends here.
JSToolbarItem* JSToolbarManager::ReadItemElement(Run* element) {
  SmartPointer<JSToolbarItem> item(new JSToolbarItem(element));
  if (item->NeedsId() && FindItem(item->id)) {
    ReportToolbarProblem(u"jstoolbar/dup item id", currentFile_, item->id);
    return nullptr;
  }
  AddItem(item.Get());
  return item.Get();
}

// A missing id or label is reported, yet the toolbar is still made, with the empty text in its
// place.
std::unique_ptr<JSToolbar> JSToolbarManager::ReadToolbarElement(Run* element, int order) {
  auto toolbar = std::make_unique<JSToolbar>(*this, order);
  toolbar->id = ToolbarAttribute(element, ATTR_ID);
  if (toolbar->id.IsEmpty()) {
    ReportToolbarProblem(u"jstoolbar/required attr missing", u"file " + currentFile_, u"toolbar", u"id");
  }
  toolbar->label = ToolbarAttribute(element, ATTR_LABEL);
  if (toolbar->label.IsEmpty()) {
    ReportToolbarProblem(u"jstoolbar/required attr missing", toolbar->id, u"toolbar", u"label");
  }
  toolbar->container = ContainerOf(ToolbarAttribute(element, ATTR_CONTAINER));
  toolbar->gradientBackground = ToolbarAttribute(element, ATTR_BACKGROUNDSTYLE).CompareNoCase(u"gradient") == 0;
  // Only an explicit "false" hides the toolbar; a missing attribute leaves it visible.
  toolbar->initiallyVisible = ToolbarAttribute(element, ATTR_INITIALLYVISIBLE).CompareNoCase(u"false") != 0;
  const CString platform = ToolbarAttribute(element, ATTR_PLATFORM);
  // Leaving before the children are read means a toolbar for another platform adds no items and
  // reports none.
  if (!platform.IsEmpty() && platform.CompareNoCase(u"win") != 0) return nullptr;
  toolbar->initialPosition = PositionOf(ToolbarAttribute(element, ATTR_INITIALPOSITION));
  toolbar->relativeTo = ToolbarAttribute(element, ATTR_RELATIVETO);

  // Steps from sibling to sibling without descending, so elements nested inside a child are not
  // read.
  for (Run* child = element->IsContainer() ? element->GetFirstChild() : nullptr; child; child = child->NextRaw()) {
    if (!IsElementRun(child)) continue;
    // This looks at the child itself, not at what it refers to: a reference without a platform can
    // still bring in an item marked "mac".
    if (ToolbarAttribute(child, ATTR_PLATFORM).CompareNoCase(u"mac") == 0) continue;
    if (child->tag == TAG_ITEMREF) {
      const CString ref = ToolbarAttribute(child, ATTR_ID);
      if (ref.IsEmpty()) {
        ReportToolbarProblem(u"jstoolbar/required attr missing", toolbar->id, u"itemref", u"id");
      } else if (SmartPointer<JSToolbarItem> item = FindItem(ref)) {
        toolbar->items.push_back(item);
      } else {
        ReportToolbarProblem(u"jstoolbar/id not found", toolbar->id, ref);
      }
    } else if (ToolbarItemKindOfTag(child->tag) >= 0) {
      // A duplicate item yields null and is left out of the toolbar instead of standing for the
      // earlier one.
      if (JSToolbarItem* item = ReadItemElement(child)) toolbar->items.emplace_back(item);
    }
  }
  return toolbar;
}
