/*
 * Lists the slots of the program's service tables, each with its table's name, its own name and
 * whether it is filled. ListServiceSlots visits the tables one after another: most go through Add,
 * which has slot_fields::ForEach enumerate the fields, while ScriptApiServices, the theme binding
 * and the server-model lookup are written out by hand. LogEmptyServiceSlots joins the two names
 * with a dot to find an empty slot among the expected ones, so the names given here and those in
 * seams.cpp have to agree. The result is a snapshot of the moment of the call.
 */
#include "shell/program/service_tables.h"

#include <string>

#include "SiteFTP/definitions/channel_broker.h"
#include "SiteFTP/definitions/files/site_definition_services.h"
#include "SiteFTP/definitions/site_cache/movie_links.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "dialogs/links/link_dialog_neighbours.h"
#include "engine/css/sheets/style_operations.h"
#include "engine/document/commands/doc_command_services.h"
#include "engine/document/commands/doc_key_edits.h"
#include "engine/document/commands/link_finder.h"
#include "engine/document/commands/link_fix_services.h"
#include "engine/document/core/doc_script_hooks.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/document/search_dialog/search_dialog.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/edit/styles/font_style_writes.h"
#include "engine/markup/rendering/render_services.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/doc_watcher_services.h"
#include "engine/model/documents/model_neighbours.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/selection/rect_transform_services.h"
#include "engine/tables/layout_mode/layout_spacer_images.h"
#include "engine/view/commands/command_route.h"
#include "engine/view/commands/display_resources.h"
#include "engine/view/commands/editing_command_services.h"
#include "engine/view/commands/editor_grid.h"
#include "engine/view/commands/grid_commands.h"
#include "engine/view/commands/layer_conversion_services.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/commands/preview_services.h"
#include "engine/view/commands/tracing_commands.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/frame/frame_spelling_session.h"
#include "engine/view/frames/frameset_services.h"
#include "engine/view/selection/outside_editor_launchers.h"
#include "engine/view/selection/selection_validation.h"
#include "engine/view/selection/view_gesture_services.h"
#include "engine/view/services/active_document_site.h"
#include "engine/view/services/view_services.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/spelling/spelling_command_services.h"
#include "engine/view/spelling/spelling_dialog.h"
#include "extensions-ui/ui_documents.h"
#include "foundation/desktop/desktop_services.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/neighbours/slot_fields.h"
#include "media/browser/browser_dialog_toolbars.h"
#include "media/conferencing/conferencing_services.h"
#include "media/preview/browser_list.h"
#include "platform/notes/notes_entry_points.h"
#include "script/api/application/application_behavior_natives.h"
#include "script/api/application/application_document_state.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/browser_preview.h"
#include "script/api/application/interface/find_natives.h"
#include "script/api/application/open_document.h"
#include "script/api/application/open_with.h"
#include "script/api/application/start_page_class.h"
#include "script/api/application/tl_browser_class.h"
#include "script/api/commands/command_neighbours.h"
#include "script/api/document/page_fact_natives.h"
#include "script/api/editing/clipboard_natives.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/editing/formatting_natives.h"
#include "script/api/editing/key_natives.h"
#include "script/api/forms/plugin_properties.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/images/image_editor.h"
#include "script/api/panels/style_panel.h"
#include "script/api/roles/role_settings.h"
#include "script/api/sites/site_script_neighbours.h"
#include "script/api/tables/layout_box_natives.h"
#include "script/api/templates/template_natives.h"
#include "script/api/views/view_natives.h"
#include "script/api/workflow/script_workspace.h"
#include "script/commands/command_document.h"
#include "script/commands/js_focus_restorer.h"
#include "script/documents/installed_behaviors.h"
#include "script/menus/insert_bar/insert_bar_conditions.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/pod_panel_services.h"
#include "script/menus/menu_host.h"
#include "script/menus/snippets/snippet_insertion.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/toolbar_host_services.h"
#include "script/menus/toolbars/toolbar_window_services.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/script_host.h"
#include "script/translators/translation_host.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/roles/dep_file_rule_dialog.h"
#include "server/admin/roles/role_sheet_neighbours.h"
#include "server/ckm/admin_server_neighbours.h"
#include "server/connect/keys/key_mail.h"
#include "server/connect/keys/server_keys.h"
#include "server/connect/online_neighbours.h"
#include "server/connect/site_advanced_dialog.h"
#include "server/connect/sites/site_list_servers.h"
#include "server/connect/wizard/connection_wizard_neighbours.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/app/frames/document/frame_favorites.h"
#include "shell/app/frames/document/frame_info_bar.h"
#include "shell/app/frames/document/frame_managers.h"
#include "shell/app/frames/document/frame_script_menus.h"
#include "shell/app/frames/document/welcome_page.h"
#include "shell/app/frames/download/download_size.h"
#include "shell/app/frames/frame_toolbars.h"
#include "shell/app/services/app_services.h"
#include "shell/app/sidebar/sidebar_services.h"
#include "shell/app/startpage/start_page_services.h"
#include "shell/app/startup/startup_site_neighbours.h"
#include "shell/controls/buttons/color_picker_popup.h"
#include "shell/controls/choosers/site_import.h"
#include "shell/controls/choosers/yes_to_all_dialog.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/services/control_services.h"
#include "shell/dialogs/editors/editor_dialog_services.h"
#include "shell/dialogs/sheets/title_strip.h"
#include "shell/program/wiring/workspace_script.h"
#include "siteviews/files/file_browser_services.h"
#include "siteviews/shared/browse/remote_browser_neighbours.h"
#include "siteviews/shared/definition/site_definition_page_services.h"
#include "styles-ui/dialogs/style_attach_dialog.h"
#include "templates/apply/region_reconcile.h"
#include "templates/files/updated_page_follow_up.h"
#include "templates/update/query_update_tracker.h"
#include "workflow/messaging/ui/workflow_console_dialog.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

// Adds one entry for each field that ForEach reports for the table. The name is taken as given and
// is not derived from the type, so a wrong literal still compiles and files the slots under the
// wrong table.
template <class Table>
void Add(std::vector<ServiceSlot>& slots, std::string_view table, const Table& installed) {
  // The entry is built by position as table, slot, filled, the order the hand-written entries
  // below use too. Filled slots are kept as well; it is the caller that picks out the empty ones.
  slot_fields::ForEach(installed, [&](std::string_view slot, bool filled) { slots.push_back({table, slot, filled}); });
}

// Its class initializers and node creators are arrays, one slot each.
void AddScriptApiServices(std::vector<ServiceSlot>& slots) {
  // Static and const, so the strings are built on the first call and stay where they are. A view
  // of one remains valid after this function returns, which a plain local vector would not allow.
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    // The class names come first and the creator names after them, so a creator's name is found at
    // the class count plus its kind. With 3 classes and 4 kinds, for example, indexes 0 to 2 are
    // classes and 3 to 6 are creators, and nodeCreators[1] is at 3 + 1 = 4.
    for (int i = 0; i < kJSBuiltInClassCount; ++i) names.push_back("classInitializers[" + std::to_string(i) + "]");
    // Kind 0 gets a name although it is never listed. Starting at 1 here would shift the later
    // names by one against their kinds, and the lookup below would pair a creator with its
    // neighbour's name.
    for (int i = 0; i < kNodeScriptKindCount; ++i) names.push_back("nodeCreators[" + std::to_string(i) + "]");
    return names;
  }();
  const ScriptApiServices& installed = GetScriptApiServices();
  constexpr std::string_view kTable = "ScriptApiServices";
  // Unlike the kinds below, classes are listed from 0 on. An empty element is looked up under a
  // name such as "ScriptApiServices.classInitializers[0]", so a seam entry covers one element,
  // never the whole array.
  for (int i = 0; i < kJSBuiltInClassCount; ++i)
    slots.push_back({kTable, kNames[i], installed.classInitializers[i] != nullptr});
  // Kind 0 is no kind: no node is ever made for it.
  for (int i = 1; i < kNodeScriptKindCount; ++i)
    slots.push_back({kTable, kNames[kJSBuiltInClassCount + i], installed.nodeCreators[i] != nullptr});
  // The single functions beside the arrays are named by hand. One added to ScriptApiServices later
  // is listed only if it gets a line of its own here.
  slots.push_back({kTable, "defineTemplateFunctions", installed.defineTemplateFunctions != nullptr});
  slots.push_back({kTable, "defineWindowMembers", installed.defineWindowMembers != nullptr});
  slots.push_back({kTable, "defineGlobalProperties", installed.defineGlobalProperties != nullptr});
  slots.push_back({kTable, "newDocumentObject", installed.newDocumentObject != nullptr});
}

}  // namespace

// A table that has no line here is not seen by LogEmptyServiceSlots: its empty slots go
// unreported, and a seam entry naming it can never match. A new table therefore needs its line
// here as well as the code that fills it.
std::vector<ServiceSlot> ListServiceSlots() {
  // Entries keep the order of the lines below, and the log follows it. Lookups go by name, so the
  // order is not strictly alphabetical and need not be.
  std::vector<ServiceSlot> slots;
  // Whether a slot is filled is worked out while its table is visited. Filling a table afterwards
  // does not change a list already returned; only a new call shows it.
  Add(slots, "ActiveDocumentSiteServices", GetActiveDocumentSiteServices());
  Add(slots, "AdminNeighbours", GetAdminNeighbours());
  Add(slots, "AdminServerNeighbours", GetAdminServerNeighbours());
  Add(slots, "AppNeighbours", GetAppNeighbours());
  Add(slots, "AppTemplateServices", GetAppTemplateServices());
  // Two slots of this table, previousFocusInSitePanel and showFTPLog, have seam entries that begin
  // with this literal. Renaming it here alone would cut them off from those entries, and they
  // would be reported like slots nobody expected to be empty.
  Add(slots, "ApplicationNeighbours", GetApplicationNeighbours());
  Add(slots, "BatchFileState", GetBatchFileState());
  Add(slots, "BehaviorListServices", GetBehaviorListServices());
  Add(slots, "BehaviorNeighbours", GetBehaviorNeighbours());
  Add(slots, "BrowserListHooks", GetBrowserListHooks());
  Add(slots, "BrowserNeighbours", GetBrowserNeighbours());
  Add(slots, "ClipboardNeighbours", GetClipboardNeighbours());
  Add(slots, "ColorPickerHooks", GetColorPickerHooks());
  Add(slots, "CommandDocumentServices", GetCommandDocumentServices());
  Add(slots, "CommandNeighbours", GetCommandNeighbours());
  Add(slots, "ConnectionWizardNeighbours", GetConnectionWizardNeighbours());
  Add(slots, "ControlServices", GetControlServices());
  Add(slots, "DepFileRuleNeighbours", GetDepFileRuleNeighbours());
  Add(slots, "RoleSheetNeighbours", GetRoleSheetNeighbours());
  Add(slots, "DesktopServices", GetDesktopServices());
  Add(slots, "DisplayResourceServices", GetDisplayResourceServices());
  Add(slots, "DocWatcherServices", GetDocWatcherServices());
  Add(slots, "ConferencingServices", GetConferencingServices());
  Add(slots, "DocumentFrameSource", GetDocumentFrameSource());
  Add(slots, "DocumentCommandServices", GetDocumentCommandServices());
  Add(slots, "DocumentKeyEdits", GetDocumentKeyEdits());
  // The seam entry for offerSiteSetup gives neither a piece nor a reason to stay empty, so while
  // the slot is empty the log names only its subsystem, 23.
  Add(slots, "DocumentSaveServices", GetDocumentSaveServices());
  Add(slots, "DocumentScriptHooks", GetDocumentScriptHooks());
  Add(slots, "DocumentStateNeighbours", GetDocumentStateNeighbours());
  Add(slots, "DownloadSizeNeighbours", GetDownloadSizeNeighbours());
  Add(slots, "DropServices", GetDropServices());
  Add(slots, "EditingCommandServices", GetEditingCommandServices());
  Add(slots, "EditingNeighbours", GetEditingNeighbours());
  Add(slots, "EditorDialogServices", GetEditorDialogServices());
  Add(slots, "EditorRouteServices", GetEditorRouteServices());
  // While empty, selectSiteComboText and siteComboText are both explained by the lack of a site
  // window. Any other empty slot of this table has no seam entry and is reported without one.
  Add(slots, "FileBrowserServices", GetFileBrowserServices());
  Add(slots, "FindOperations", GetFindOperations());
  Add(slots, "FocusRestorerServices", GetFocusRestorerServices());
  Add(slots, "FormattingNeighbours", GetFormattingNeighbours());
  Add(slots, "FoundationNeighbourServices", GetFoundationNeighbourServices());
  Add(slots, "FrameBrowserHooks", GetFrameBrowserHooks());
  Add(slots, "FrameFavoritesHooks", GetFrameFavoritesHooks());
  Add(slots, "FrameFolderMenuHooks", GetFrameFolderMenuHooks());
  Add(slots, "FrameInfoBarHooks", GetFrameInfoBarHooks());
  Add(slots, "FrameManagerHooks", GetFrameManagerHooks());
  Add(slots, "FrameScriptMenuHooks", GetFrameScriptMenuHooks());
  Add(slots, "FrameSpellingHooks", GetFrameSpellingHooks());
  Add(slots, "FrameToolbarHooks", GetFrameToolbarHooks());
  Add(slots, "FrameViewNeighbours", GetFrameViewNeighbours());
  Add(slots, "FramesetServices", GetFramesetServices());
  Add(slots, "GridCommandServices", GetGridCommandServices());
  Add(slots, "ImageEditorNeighbours", GetImageEditorNeighbours());
  Add(slots, "ImageViewNeighbours", GetImageViewNeighbours());
  Add(slots, "InsertBarFactSources", GetInsertBarFactSources());
  Add(slots, "InsertBarServices", GetInsertBarServices());
  Add(slots, "KeyMailNeighbours", GetKeyMailNeighbours());
  Add(slots, "KeyMoveNeighbours", GetKeyMoveNeighbours());
  Add(slots, "LayerConversionServices", GetLayerConversionServices());
  Add(slots, "LayoutBoxNeighbours", GetLayoutBoxNeighbours());
  // An empty serverModelURLPatterns is explained by a seam entry: no server model is registered.
  // The getServerModelInfo slot that follows has no such entry, so it is expected to be filled
  // even so.
  Add(slots, "LinkFinderServices", GetLinkFinderServices());
  // The server-model registry the link scanner primes a page's model through.
  slots.push_back({"ServerModelRegistry", "getServerModelInfo", GetServerModelLookup() != nullptr});
  Add(slots, "LinkDialogNeighbours", GetLinkDialogNeighbours());
  // The two seam entries for this table end differently. An empty reapplyDocumentStyles is logged
  // as staying empty, because the document rebuilds its own styles, while updateLibraryItem is
  // logged as waiting for subsystem 23.
  Add(slots, "LinkFixServices", GetLinkFixServices());
  // The theme painter bound at start-up; the flag beside its functions is no slot.
  const ThemeBinding& theme = GetThemeBinding();
  // These five have no seam entries, so a theme function left unbound at the time of the call is
  // reported as unexpected. As they are listed by hand, a function added to the binding needs its
  // own line here.
  slots.push_back({"ThemeBinding", "isAppThemed", theme.isAppThemed != nullptr});
  slots.push_back({"ThemeBinding", "openThemeData", theme.openThemeData != nullptr});
  slots.push_back({"ThemeBinding", "closeThemeData", theme.closeThemeData != nullptr});
  slots.push_back({"ThemeBinding", "drawThemeBackground", theme.drawThemeBackground != nullptr});
  slots.push_back({"ThemeBinding", "drawThemeText", theme.drawThemeText != nullptr});
  Add(slots, "LinkHooks", GetLinkHooks());
  Add(slots, "MenuHostServices", GetMenuHostServices());
  Add(slots, "ModelNeighbours", GetModelNeighbours());
  Add(slots, "MovieLinkServices", GetMovieLinkServices());
  // The literal differs from the accessor's name here. The log and the seam list know the table by
  // the literal, so that is the name to search for when a message mentions it.
  Add(slots, "NotesLibraryEntryPoints", BoundNotesLibrary());
  Add(slots, "NetCallbackKind", GetNetCallbackKind());
  // Only siteFilesChanged has a seam entry in this table; while empty it is put down to the
  // missing site window.
  Add(slots, "ObjectCommandServices", GetObjectCommandServices());
  // While empty, selectInSiteFiles is explained by its seam entry, under OpenDocumentNeighbours.
  // The next table, OpenWithNeighbours, has an entry of its own for refreshSiteFiles, so the two
  // literals must not be swapped.
  Add(slots, "OpenDocumentNeighbours", GetOpenDocumentNeighbours());
  Add(slots, "OpenWithNeighbours", GetOpenWithNeighbours());
  Add(slots, "OutsideEditorLaunchers", GetOutsideEditorLaunchers());
  Add(slots, "PageFactNeighbours", GetPageFactNeighbours());
  Add(slots, "PanelServices", GetPanelServices());
  Add(slots, "PasteServices", GetPasteServices());
  Add(slots, "PluginPropertyNeighbours", GetPluginPropertyNeighbours());
  Add(slots, "OnlineNeighbours", GetOnlineNeighbours());
  Add(slots, "PodPanelServices", GetPodPanelServices());
  // While sitePreviewsThroughServer is empty, its entry explains it by the lack of a server model,
  // not by a subsystem still to come, although the entry carries the number 19.
  Add(slots, "PreviewServices", GetPreviewServices());
  Add(slots, "ProgramGridAccess", GetProgramGridAccess());
  // Five slots of this table have seam entries, four under subsystem 11 and snapPointToTableCells
  // under 9. All five name the same piece, the layout view's handling of boxes, so their messages
  // differ only in the slot's name and show neither number.
  Add(slots, "RectTransformServices", GetRectTransformServices());
  Add(slots, "RemoteBrowserNeighbours", GetRemoteBrowserNeighbours());
  Add(slots, "RenderServices", GetRenderServices());
  Add(slots, "RoleSettingsNeighbours", GetRoleSettingsNeighbours());
  Add(slots, "RunModelServices", GetRunModelServices());
  // Not to be confused with ScriptApiServices, listed next. The seam entry for tagSelectorRun is
  // written for this table, and it would not match under the other name.
  Add(slots, "ScriptApiNeighbours", GetScriptApiNeighbours());
  // Goes through its own helper instead of Add because each array element has to become a slot
  // with its index in the name.
  AddScriptApiServices(slots);
  Add(slots, "ScriptHostServices", GetScriptHostServices());
  Add(slots, "ScriptViewServices", GetScriptViewServices());
  Add(slots, "SearchDialogServices", SearchDialogServices::Get());
  Add(slots, "ServerKeyNeighbours", GetServerKeyNeighbours());
  Add(slots, "SidebarServices", GetSidebarServices());
  Add(slots, "SiteAdvancedNeighbours", GetSiteAdvancedNeighbours());
  Add(slots, "SiteDefinitionPageServices", GetSiteDefinitionPageServices());
  Add(slots, "SiteDefinitionServices", GetSiteDefinitionServices());
  Add(slots, "SiteListNeighbours", GetSiteListNeighbours());
  // Eight slots of this table have seam entries, all for want of a site window, so an empty
  // showSite gives "stays empty: this program makes no site window". SiteListNeighbours, one line
  // up, has no entries, and its slots are all expected to be filled.
  Add(slots, "SiteListServices", GetSiteListServices());
  Add(slots, "SiteScriptNeighbours", GetSiteScriptNeighbours());
  Add(slots, "SnippetInsertionServices", GetSnippetInsertionServices());
  // An empty markSiteFileViewForRefresh is expected too, since its entry says there is no site
  // window whose file view could be refreshed.
  Add(slots, "SpacerImageServices", GetSpacerImageServices());
  Add(slots, "SpellingCommandServices", GetSpellingCommandServices());
  Add(slots, "SpellingDialogHooks", GetSpellingDialogHooks());
  Add(slots, "StartPageNeighbours", GetStartPageNeighbours());
  Add(slots, "StartPageServices", GetStartPageServices());
  Add(slots, "StartupSiteNeighbours", GetStartupSiteNeighbours());
  Add(slots, "StyleAttachNeighbours", GetStyleAttachNeighbours());
  Add(slots, "StyleOperationHooks", GetStyleOperationHooks());
  Add(slots, "StylePanelNeighbours", GetStylePanelNeighbours());
  Add(slots, "StyleRoleSettings", GetStyleRoleSettings());
  Add(slots, "TLBrowserNeighbours", GetTLBrowserNeighbours());
  Add(slots, "BrowserDialogToolbarSet", GetBrowserDialogToolbarSet());
  Add(slots, "TemplateDialogServices", GetTemplateDialogServices());
  Add(slots, "TemplateFollowUpServices", GetTemplateFollowUpServices());
  Add(slots, "TemplateNeighbours", GetTemplateNeighbours());
  Add(slots, "TemplateUpdateServices", GetTemplateUpdateServices());
  Add(slots, "TitleStripServices", GetTitleStripServices());
  Add(slots, "ToolbarFrameServices", GetToolbarFrameServices());
  Add(slots, "ToolbarHostServices", GetToolbarHostServices());
  Add(slots, "ToolbarNeighbours", GetToolbarNeighbours());
  Add(slots, "ToolbarWindowServices", GetToolbarWindowServices());
  Add(slots, "TracingImageCommandServices", GetTracingImageCommandServices());
  Add(slots, "TranslationHostServices", GetTranslationHostServices());
  Add(slots, "UIDocumentServices", GetUIDocumentServices());
  Add(slots, "ViewGestureServices", GetViewGestureServices());
  Add(slots, "ViewSelectionServices", GetViewSelectionServices());
  Add(slots, "ViewServices", GetViewServices());
  Add(slots, "ViewShellServices", GetViewShellServices());
  Add(slots, "WelcomePageHooks", GetWelcomePageHooks());
  Add(slots, "WorkflowConsoleNeighbours", GetWorkflowConsoleNeighbours());
  Add(slots, "WorkflowNeighbours", GetWorkflowNeighbours());
  // This table and the next differ only in the last word of their names. Literal and accessor have
  // to change together: crossing them would still compile, but a message would then send the
  // reader to the wrong table.
  Add(slots, "WorkspaceEventServices", GetWorkspaceEventServices());
  Add(slots, "WorkspaceEventNeighbours", GetWorkspaceEventNeighbours());
  Add(slots, "WorkspaceNeighbours", GetWorkspaceNeighbours());
  // The caller gets a list of its own, which it may sort or filter without touching the tables.
  return slots;
}
