/*
 * Owns the program's menu and toolbar managers and connects them to the frames, the editing view,
 * the scripts and the insert bar through slots in service structures. StartProgramMenus makes and
 * loads the managers and then fills the slots; StopProgramMenus empties the slots and then
 * destroys the managers. The slot functions that need a manager look it up on each call, and do
 * nothing or give an empty answer when there is none. Frames ask for their toolbars through these
 * slots, and a document frame takes its shortcuts in the same step.
 */
#include "script/menus/frames/program_menus.h"

#include <memory>
#include <vector>

#include "engine/view/frame/corvel_frame.h"
#include "engine/view/selection/view_gesture_services.h"
#include "engine/view/services/view_shell_services.h"
#include "media/swf/swf_link_file.h"
#include "platform/afx/win_app.h"
#include "platform/menu/accelerators.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/environment/chooser_natives.h"
#include "script/api/frame/global_names.h"
#include "script/menus/favorites/favorites_watch.h"
#include "script/menus/favorites/internet_shortcuts.h"
#include "script/menus/frames/frame_toolbar_lists.h"
#include "script/menus/frames/menu_list_source.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/object_insertion.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_drop_facts.h"
#include "script/menus/insert_bar/pod_frame.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/keyboard_shortcuts_page.h"
#include "script/menus/menu_host.h"
#include "script/menus/show_if/js_menus_show_if_manager.h"
#include "script/menus/snippets/snippet_panel_class.h"
#include "script/menus/snippets/snippets_floater.h"
#include "script/menus/snippets/snippets_tree_builder.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/toolbar_host_services.h"
#include "script/runtime/script_host.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/dock/mirel_dock_bar.h"
#include "shell/app/frames/document/frame_favorites.h"
#include "shell/app/frames/document/frame_script_menus.h"
#include "shell/app/frames/frame_toolbars.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

// showIf and favoritesWatch are made with a reference to *menus. They are declared after it, so
// that they are also destroyed before it when the structure itself goes away.
struct ProgramManagers {
  std::unique_ptr<JSMenuManager> menus;
  std::unique_ptr<JSMenusShowIfManager> showIf;
  std::unique_ptr<JSToolbarManager> toolbars;
  std::unique_ptr<FavoritesWatch> favoritesWatch;
};

// Made on first use and empty until StartProgramMenus fills it, so the getters below can be called
// at any time and then give null.
ProgramManagers& Managers() {
  static ProgramManagers managers;
  return managers;
}

// A document frame lays its toolbars out itself; the main window's take
// their declared layout.
std::unique_ptr<FrameToolbars> MakeFrameToolbars(CFrameWnd* frame, CWnd* row, UINT& controlIds, int containerMask,
                                                 bool documentFrame) {
  // There is no manager before StartProgramMenus or after StopProgramMenus; the frame then gets
  // null and has to do without script toolbars.
  JSToolbarManager* manager = ProgramToolbarManager();
  if (!manager) return nullptr;
  // The list keeps controlIds as a reference, so the frame's counter must live at least as long as
  // the list returned here.
  auto toolbars = std::make_unique<ScriptFrameToolbars>(*manager, frame, row, containerMask, controlIds, documentFrame);
  if (!documentFrame) toolbars->TakeFirstLayout(nullptr);
  return toolbars;
}

bool SingleWindowMode() {
  const CorvelApp* app = GetCorvelApp();
  return app && app->singleWindowMode;
}

// The null row makes the toolbars dock in the frame itself.
std::unique_ptr<FrameToolbars> MainFrameToolbars(CFrameWnd* frame, UINT& controlIds) {
  return MakeFrameToolbars(frame, nullptr, controlIds, kToolbarInMainWindow, false);
}

// Without a main window holding them, the document frames hold the
// main-window toolbars too, in their toolbar row. A new document frame takes
// the shortcuts.
std::unique_ptr<FrameToolbars> DocumentFrameToolbars(CFrameWnd* frame, CWnd* row, UINT& controlIds) {
  const int mask = kToolbarInDocumentFrames | (SingleWindowMode() ? 0 : kToolbarInMainWindow);
  // The frame's toolbar list does not exist yet, so RebuildDocumentFrameAccelerators, which goes
  // through the live lists, could not reach this frame.
  RebuildFrameAccelerators(frame);
  return MakeFrameToolbars(frame, row, controlIds, mask, true);
}

void RebuildDocumentFrameAccelerators() {
  // Loops over a copy, so the iteration stays valid if the set of live lists changes meanwhile.
  // The main window is left out, as InstallMainWindowMenus gives it its table.
  for (ScriptFrameToolbars* toolbars : std::vector<ScriptFrameToolbars*>(ScriptFrameToolbars::Live()))
    if (toolbars->IsDocumentFrame()) RebuildFrameAccelerators(toolbars->Frame());
}

// When the active frame is missing or is not a page frame, for instance when it is the main
// window, the last editor frame is taken instead. The result can be null.
CFrameWnd* ActiveDocumentFrame() {
  const CorvelApp* app = GetCorvelApp();
  if (!app) return nullptr;
  if (dynamic_cast<CorvelFrame*>(app->GetActiveFrame())) return app->GetActiveFrame();
  return app->GetLastEditorFrame();
}

// Each slot filled here must also be emptied by StopProgramMenus or RemoveApplicationMenuSlots, or
// it would stay callable after the managers are gone.
void InstallHooks() {
  FrameToolbarHooks& frames = GetFrameToolbarHooks();
  frames.mainFrameToolbars = MainFrameToolbars;
  frames.documentFrameToolbars = DocumentFrameToolbars;

  FrameScriptMenuHooks& items = GetFrameScriptMenuHooks();
  // A command that cannot run now does nothing from its menu item or its
  // shortcut: no script error box for Undo with nothing to undo.
  items.runItem = [](UINT commandId) {
    JSMenuManager* menus = ProgramMenuManager();
    return menus && menus->IsCommandEnabled(commandId) && menus->ExecuteCommand(commandId);
  };
  items.updateItem = [](CCmdUI* ui) {
    if (JSMenuManager* menus = ProgramMenuManager()) menus->OnUpdateCommand(ui);
  };
  items.preparePopup = [](HMENU menu, UINT index, BOOL systemMenu) {
    if (JSMenuManager* menus = ProgramMenuManager()) menus->OnInitMenuPopup(menu, index, systemMenu);
  };

  FrameFavoritesHooks& favorites = GetFrameFavoritesHooks();
  favorites.favoriteFile = [](UINT commandId) {
    const JSMenuManager* menus = ProgramMenuManager();
    return menus ? menus->GetFavoritePath(commandId) : CString();
  };
  // Anything but S_OK, other success codes included, gives an empty address.
  favorites.internetShortcutAddress = [](const CString& path) {
    CString address;
    return GetInternetShortcutURL(path, address) == S_OK ? address : CString();
  };

  // The two halves of a toolbar reload. The ScriptFrameToolbars objects stay alive between them
  // and only their windows go, so the second loop reaches the same frames as the first.
  ToolbarFrameServices& reload = GetToolbarFrameServices();
  reload.destroyToolbarWindows = [] {
    for (ScriptFrameToolbars* toolbars : ScriptFrameToolbars::Live()) toolbars->DestroyWindows();
  };
  reload.createToolbarWindows = [] {
    for (ScriptFrameToolbars* toolbars : ScriptFrameToolbars::Live()) toolbars->RemakeWindows();
  };

  // The editing view keeps a range shown while a toolbar item has the
  // focus (a font list, a size box).
  GetViewShellServices().isScriptToolbarItem = [](CWnd* window) {
    return dynamic_cast<JSToolbarItemWnd*>(window) != nullptr;
  };
  BindInsertBarDropServices();

  ToolbarHostServices& host = GetToolbarHostServices();
  host.singleWindowMode = SingleWindowMode;
  host.activeDocumentFrame = ActiveDocumentFrame;
  host.mainWindow = [] { return AfxGetMainWnd(); };
  host.findMenu = [](const CString& id) -> HMENU {
    JSMenuManager* menus = ProgramMenuManager();
    return menus ? menus->FindMenu(id) : nullptr;
  };
  // The editing view's context menus, table header menus and the page
  // frames' dock bar menu are script menus too.
  GetViewGestureServices().findContextMenu = host.findMenu;
  // The same lookup is now held in three places, the toolbar host, the gesture services and the
  // dock bar, and StopProgramMenus has to clear each of them.
  CMirelDockBar::MenuFinder() = host.findMenu;

  // The main window is looked up when the slot is called, since it need not exist yet when the
  // hooks are installed. If it is no frame window, the cast gives null and InstallMainWindowMenus
  // returns at once.
  GetMenuHostServices().installMenus = [] { InstallMainWindowMenus(dynamic_cast<CFrameWnd*>(AfxGetMainWnd())); };

  ScriptHostServices& script = GetScriptHostServices();
  // The menus are reloaded first because the shortcut tables are made from them; in the other
  // order the document frames would keep the old shortcuts.
  script.reloadMenus = [] {
    if (JSMenuManager* menus = ProgramMenuManager()) menus->Reload();
    RebuildDocumentFrameAccelerators();
  };
  script.reloadToolbars = [] {
    if (JSToolbarManager* toolbars = ProgramToolbarManager()) toolbars->ReloadToolbars();
  };
  script.reloadInsertBarExtensions = ReloadInsertBarExtensionsOfScripts;
  script.rebuildInsertBarObjects = RebuildInsertBarObjectsOfScripts;

  ApplicationNeighbours& application = GetApplicationNeighbours();
  // Without a menu manager the answer is -1, not 0, which could be read as a value without flags.
  application.menuCommandOf = [](const CString& itemId) {
    JSMenuManager* menus = ProgramMenuManager();
    return menus ? menus->GetCommandFlags(itemId) : -1;
  };
  application.isMenuCommandEnabled = [](int command) {
    JSMenuManager* menus = ProgramMenuManager();
    return menus && menus->IsCommandEnabled(static_cast<UINT>(command));
  };
  // Unlike runItem above, this does not ask whether the command is enabled; a caller can find that
  // out through isMenuCommandEnabled.
  application.runMenuCommand = [](int command) {
    JSMenuManager* menus = ProgramMenuManager();
    return menus && menus->ExecuteCommand(static_cast<UINT>(command));
  };
  application.menuListChanged = NotifyMenuUpdated;
  InstallMenuListSource();
  application.showKeyboardShortcuts = []() -> bool {
    JSMenuManager* menus = ProgramMenuManager();
    return menus && ShowKeyboardShortcutsPage(*menus);
  };
  application.rebuildCommandListMenus = [] {
    if (JSMenuManager* menus = ProgramMenuManager()) menus->RefreshCommandFolderItems();
  };
  application.menuNeedsUpdating = GetMenuNeedsUpdating;
  application.movieFrameSize = ReadMovieFrameSize;
  application.snippetsTree = MakeSnippetsTree;
  // If the panel is not found or is no CPodFrame, the cast gives null and the request is dropped.
  application.selectInsertBarCategory = [](const CString& name) {
    if (auto* bar = dynamic_cast<CPodFrame*>(FindFloaterByID(kInsertBarPanelId, false))) bar->SelectCategory(name);
  };
  // While an insert object runs, the script choosers follow the insert
  // bar's dialog setting.
  application.showDialogsOnInsert = InsertDialogSetting;
  InsertBarServices& insertBar = GetInsertBarServices();
  insertBar.browseDialogFlag = ObjectDialogsEnabled;
  insertBar.setBrowseDialogFlag = SetObjectDialogsEnabled;
  // Lets the insert bar have its own shortcuts merged into the document frames' tables again.
  insertBar.rebuildAccelerators = RebuildDocumentFrameAccelerators;

  SetGlobalObjectCreator(GlobalObject::kSnippetPalette, NewSnippetPaletteObject);
  // The factory hands over a newly allocated floater and keeps no pointer to it.
  RegisterPanelClass(kSnippetsPanelId, []() -> CFloaterFrame* { return new SnippetsFloater; });
}

// Clears the slots one by one, which leaves the other members of these shared structures as they
// are. A slot added to them in InstallHooks needs its line here.
void RemoveApplicationMenuSlots() {
  ApplicationNeighbours& application = GetApplicationNeighbours();
  application.menuCommandOf = nullptr;
  application.isMenuCommandEnabled = nullptr;
  application.runMenuCommand = nullptr;
  application.menuListChanged = nullptr;
  RemoveMenuListSource();
  application.rebuildCommandListMenus = nullptr;
  application.showKeyboardShortcuts = nullptr;
  application.menuNeedsUpdating = nullptr;
  application.movieFrameSize = nullptr;
  application.snippetsTree = nullptr;
  application.selectInsertBarCategory = nullptr;
  application.showDialogsOnInsert = nullptr;
  GetInsertBarServices().browseDialogFlag = nullptr;
  GetInsertBarServices().setBrowseDialogFlag = nullptr;
  GetInsertBarServices().rebuildAccelerators = nullptr;
  GetViewGestureServices().findContextMenu = nullptr;
}

}  // namespace

// To be paired with StopProgramMenus. The order matters: the show-if manager needs the menu
// manager, and is registered with it before Load so that it is there while the menus are read.
// Tracking starts once the menus are loaded, and the hooks come last, so that no caller reaches
// half-loaded managers through them.
void StartProgramMenus() {
  ProgramManagers& managers = Managers();
  managers.menus = std::make_unique<JSMenuManager>();
  managers.showIf = std::make_unique<JSMenusShowIfManager>(*managers.menus);
  managers.menus->SetShowIfRegistry(managers.showIf.get());
  managers.menus->Load();
  managers.menus->StartShowIfTracking();
  managers.favoritesWatch = std::make_unique<FavoritesWatch>(*managers.menus);
  managers.toolbars = std::make_unique<JSToolbarManager>();
  managers.toolbars->LoadToolbarFiles();
  InstallHooks();
}

void InstallMainWindowMenus(CFrameWnd* mainFrame) {
  JSMenuManager* menus = ProgramMenuManager();
  // Without the managers or a live window nothing is changed, so this may be called before the
  // main window exists.
  if (!menus || !mainFrame || !::IsWindow(mainFrame->m_hWnd)) return;
  const CString barId = u"TLMainWindow";
  ::SetMenu(mainFrame->m_hWnd, menus->FindMenu(barId));
  // The frame owns its table. Destroying the old one before it is replaced keeps repeated installs
  // from leaking tables.
  if (mainFrame->m_hAccelTable) ::DestroyAcceleratorTable(mainFrame->m_hAccelTable);
  mainFrame->m_hAccelTable = menus->CreateAcceleratorTable(barId);
}

// Builds the table from the main menu's shortcuts and, when the insert bar is open and has a
// document, merges in its own. It runs for a new document frame, after a menu reload and when the
// insert bar asks for it.
void RebuildFrameAccelerators(CFrameWnd* frame) {
  JSMenuManager* menus = ProgramMenuManager();
  if (!menus || !frame || !::IsWindow(frame->m_hWnd)) return;
  if (frame->m_hAccelTable) ::DestroyAcceleratorTable(frame->m_hAccelTable);
  HACCEL table = menus->CreateAcceleratorTable(u"TLMainWindow");
  // The handle that the merge returns replaces the one passed in, so only the returned one may be
  // stored in the frame.
  if (auto* insertBar = dynamic_cast<CPodFrame*>(FindFloaterByID(kInsertBarPanelId, false));
      insertBar && insertBar->Doc())
    table = insertBar->Doc()->MergeInsertBarAccelerators(table);
  frame->m_hAccelTable = table;
}

// Must follow StartProgramMenus, since the menu manager is used below without a null check. The
// frames should be gone by now, as their toolbar lists refer to the toolbar manager.
void StopProgramMenus() {
  GetMenuHostServices().installMenus = nullptr;
  GetFrameToolbarHooks() = FrameToolbarHooks();
  GetFrameFavoritesHooks() = FrameFavoritesHooks();
  GetFrameScriptMenuHooks() = FrameScriptMenuHooks();
  GetToolbarFrameServices() = ToolbarFrameServices();
  GetToolbarHostServices() = ToolbarHostServices();
  CMirelDockBar::MenuFinder() = nullptr;
  GetViewShellServices().isScriptToolbarItem = nullptr;
  UnbindInsertBarDropServices();
  // Only these four slots are cleared, whereas the structures above are replaced whole by empty
  // ones.
  ScriptHostServices& script = GetScriptHostServices();
  script.reloadMenus = nullptr;
  script.reloadToolbars = nullptr;
  script.reloadInsertBarExtensions = nullptr;
  script.rebuildInsertBarObjects = nullptr;
  RemoveApplicationMenuSlots();
  SetGlobalObjectCreator(GlobalObject::kSnippetPalette, nullptr);
  RegisterPanelClass(kSnippetsPanelId, nullptr);
  ProgramManagers& managers = Managers();
  managers.toolbars.reset();
  managers.favoritesWatch.reset();
  // The menu manager holds a plain pointer to the show-if manager, so it is taken away before that
  // object is destroyed. The menu manager itself goes last, because the show-if manager and the
  // favorites watch refer to it.
  managers.menus->SetShowIfRegistry(nullptr);
  managers.showIf.reset();
  managers.menus.reset();
}

// The pointer is only lent and becomes invalid in StopProgramMenus, so callers should ask again
// and not store it.
JSMenuManager* ProgramMenuManager() { return Managers().menus.get(); }

JSToolbarManager* ProgramToolbarManager() { return Managers().toolbars.get(); }
