/*
 * Turns the toolbar files into definitions kept by id, and makes toolbar windows from them on
 * request. Loading fills toolbars_ and order_, while items_ serves the file being read and is
 * emptied after it; the definitions keep their items alive by their own counts. Windows hold a
 * reference to their definition, so they must be destroyed before Free runs. ReloadToolbars keeps
 * that order through the callbacks the frames install.
 */
#include "script/menus/toolbars/js_toolbar_manager.h"

#include "foundation/config/app_folders.h"
#include "foundation/files/file_walker.h"
#include "platform/afx/control_bar.h"
#include "platform/reg/profile.h"
#include "script/menus/cached_corvel_doc.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/js_toolbar_wnd_list.h"
#include "script/menus/toolbars/toolbar_saved_layout.h"

namespace {

constexpr DWORD kAnyFileType = 0x2A2A2A2A;  // "****"
constexpr DWORD kWalkFiles = 129;           // files only: no hidden, system or folder entries

// Map keys compare by exact code units, so ids that differ only in case are different ids.
std::u16string Key(const CString& text) { return std::u16string(text.View()); }

}  // namespace

ToolbarFrameServices& GetToolbarFrameServices() {
  // Built at the first call, so the frames can install their functions before any manager exists.
  static ToolbarFrameServices services;
  return services;
}

JSToolbarManager::JSToolbarManager() : parseDocument_(std::make_unique<CachedCorvelDoc>()) {
  ignorePositions_ = pl::AppProfile().GetProfileBool(kToolbarSettingsGroup, u"Ignore Positions", false);
}

JSToolbarManager::~JSToolbarManager() {
  // Definitions and items go while the document their scripts run in is still open; it is closed
  // after them and deleted last, as a member.
  Free();
  parseDocument_->OnCloseDocument();
}

CorvelDoc* JSToolbarManager::ParseDocument() const { return parseDocument_.get(); }

void JSToolbarManager::Free() {
  toolbars_.clear();
  items_.clear();
  order_.clear();
}

void JSToolbarManager::LoadToolbarFiles() {
  toolbarCounter_ = 0;
  const CString folder = GetConfigurationSubfolder(u"Toolbars");
  FileWalker walker(true, u".xml", kWalkFiles);
  for (int found = walker.Walk(folder + u"*.*", kAnyFileType, kAnyFileType, 0); found; found = walker.WalkNext()) {
    ParseToolbarFile(CString(walker.Entry().cFileName), walker.GetPath(), false);
    // Emptied between files so that the same item id can be used again in another file without
    // meeting the earlier item.
    items_.clear();
  }
}

void JSToolbarManager::ReloadToolbars() {
  const ToolbarFrameServices& frames = GetToolbarFrameServices();
  // The windows refer to the definitions that Free deletes, so they go first; new ones can be made
  // only after the files are read.
  if (frames.destroyToolbarWindows) frames.destroyToolbarWindows();
  Free();
  LoadToolbarFiles();
  if (frames.createToolbarWindows) frames.createToolbarWindows();
}

CString JSToolbarManager::GetToolbarLabel(const CString& id) const {
  const JSToolbar* toolbar = FindToolbar(id);
  return toolbar ? toolbar->label : CString();
}

void JSToolbarManager::GetToolbarIdArray(CStringArray& ids) const {
  for (const CString& id : order_) ids.Add(id);
}

const JSToolbar* JSToolbarManager::FindToolbar(const CString& id) const {
  auto it = toolbars_.find(Key(id));
  return it == toolbars_.end() ? nullptr : it->second.get();
}

SmartPointer<JSToolbarItem> JSToolbarManager::FindItem(const CString& id) const {
  auto it = items_.find(Key(id));
  return it == items_.end() ? SmartPointer<JSToolbarItem>() : it->second;
}

// A replaced item loses this map's count but lives on in a toolbar that already holds it.
void JSToolbarManager::AddItem(JSToolbarItem* item) { items_[Key(item->id)] = SmartPointer<JSToolbarItem>(item); }

void JSToolbarManager::ResetIgnorePositions() {
  ignorePositions_ = false;
  pl::AppProfile().WriteProfileBool(kToolbarSettingsGroup, u"Ignore Positions", false);
}

std::unique_ptr<JSToolbarWndList> JSToolbarManager::CreateToolbarWindows(CFrameWnd* frame, CWnd* parent,
                                                                         int containerMask, UINT& controlIds,
                                                                         bool documentBound, bool dockable) {
  auto list = std::make_unique<JSToolbarWndList>(frame, dockable, this);
  // Walks order_ because the map is sorted by id, not by reading order.
  for (const CString& id : order_) {
    const JSToolbar* definition = FindToolbar(id);
    // Containers are bits: a definition with container 2 is made for mask 3 (3 & 2 = 2) and
    // skipped for mask 1.
    if (!definition || !(definition->container & containerMask)) continue;
    auto toolbar = std::make_unique<JSToolbarWnd>(*definition, documentBound, dockable, CBRS_BORDER_BOTTOM, true);
    // The counter moves on even when Create fails, so the caller's next id is never one already
    // tried.
    const UINT controlId = controlIds++;
    // The list takes the window over on success; a failed one is deleted here with its unique_ptr.
    if (toolbar->Create(parent, controlId, nullptr, true)) list->Add(toolbar.release());
  }
  return list;
}

std::unique_ptr<JSToolbarWndList> JSToolbarManager::CreateFrameToolbars(CFrameWnd* frame, int containerMask,
                                                                        UINT& controlIds) {
  // Done before the windows are made, since each dockable toolbar asks for these same two sides in
  // its OnCreate.
  frame->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  return CreateToolbarWindows(frame, frame, containerMask, controlIds, true, true);
}

JSToolbarWnd* JSToolbarManager::CreateToolbarWindow(const CString& id, CWnd* parent, const RECT* rect,
                                                    bool documentBound, bool dockable, UINT controlId, DWORD barStyle,
                                                    bool showLabels) {
  const JSToolbar* definition = FindToolbar(id);
  if (!definition) return nullptr;
  auto toolbar = std::make_unique<JSToolbarWnd>(*definition, documentBound, dockable, barStyle, showLabels);
  // The last argument is false, so saved hidden items are not restored for a window made on
  // request.
  if (!toolbar->Create(parent, controlId, rect, false)) return nullptr;
  return toolbar.release();
}
