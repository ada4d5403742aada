/*
 * Brings the program's services up in one fixed sequence and takes them down again. The order of
 * the calls is the only thing that expresses the dependencies between the steps: nothing is passed
 * from one to the next, and no result is checked. Base services and the script engine come first,
 * then the wiring of the separate libraries, and last the program's client layers, which wrap
 * clients installed earlier. A step added to one function needs its partner at the mirrored place
 * in the other.
 */
#include "shell/program/program_wiring.h"

#include "script/api/script_api.h"
#include "script/menus/frames/program_menus.h"
#include "script/runtime/js_engine.h"
#include "shell/app/program_services.h"
#include "shell/program/program_clients.h"
#include "shell/program/wiring/active_content_wiring.h"
#include "shell/program/wiring/asset_preview_wiring.h"
#include "shell/program/wiring/behaviors_wiring.h"
#include "shell/program/wiring/browser_dialog_wiring.h"
#include "shell/program/wiring/browser_wiring.h"
#include "shell/program/wiring/connection_setup_wiring.h"
#include "shell/program/wiring/document_command_wiring.h"
#include "shell/program/wiring/document_services_wiring.h"
#include "shell/program/wiring/engine_services_wiring.h"
#include "shell/program/wiring/engine_view_wiring.h"
#include "shell/program/wiring/file_browser_wiring.h"
#include "shell/program/wiring/form_dialog_wiring.h"
#include "shell/program/wiring/image_editor_wiring.h"
#include "shell/program/wiring/media_wiring.h"
#include "shell/program/wiring/messaging_wiring.h"
#include "shell/program/wiring/new_documents_wiring.h"
#include "shell/program/wiring/new_page_wiring.h"
#include "shell/program/wiring/page_dialogs_wiring.h"
#include "shell/program/wiring/preferences_wiring.h"
#include "shell/program/wiring/prompts_wiring.h"
#include "shell/program/wiring/publishing_server_list_wiring.h"
#include "shell/program/wiring/publishing_server_wiring.h"
#include "shell/program/wiring/publishing_wiring.h"
#include "shell/program/wiring/remote_browser_wiring.h"
#include "shell/program/wiring/review_copies_wiring.h"
#include "shell/program/wiring/script_api_command_wiring.h"
#include "shell/program/wiring/script_api_frame_wiring.h"
#include "shell/program/wiring/script_application_wiring.h"
#include "shell/program/wiring/script_menus_wiring.h"
#include "shell/program/wiring/script_runtime_wiring.h"
#include "shell/program/wiring/sidebar_wiring.h"
#include "shell/program/wiring/site_administration_wiring.h"
#include "shell/program/wiring/site_list_wiring.h"
#include "shell/program/wiring/site_manager_wiring.h"
#include "shell/program/wiring/site_views_wiring.h"
#include "shell/program/wiring/site_window_entry_wiring.h"
#include "shell/program/wiring/spelling_wiring.h"
#include "shell/program/wiring/start_page_wiring.h"
#include "shell/program/wiring/styles_ui_wiring.h"
#include "shell/program/wiring/template_updates_wiring.h"
#include "shell/program/wiring/templates_wiring.h"
#include "shell/program/wiring/web_item_chooser_wiring.h"
#include "shell/program/wiring/workspace_wiring.h"
#include "templates/regions/template_region_guard.h"

// Has no guard of its own against a second call; only InstallProgramClients, at the end, does
// nothing when its list already exists.
void InstallProgramServices(IConfigProblemReport& problems) {
  // The one step that gets the problem report. Nothing here looks at what was reported, so the
  // wiring goes on even when a configuration file could not be read.
  StartProgramServices(problems);
  // Once the configuration folders are known, where earlier runs kept it.
  PrepareScriptEngine();
  WireEngineServices();
  // Every page opened from here on clips its edits through its locked regions.
  InstallTemplateRegionGuards();
  WireEngineView();
  WireSpelling();
  WireDocumentServices();
  WireSiteManager();
  // The role's layers for page workflow and new pages come in with this library, so it must stay
  // ahead of InstallProgramClients, whose layers hand on to them what they don't answer.
  WireSiteAdministration();
  WireConnectionSetup();
  WireMessaging();
  WireSiteViews();
  WireFileBrowser();
  WireScriptRuntime();
  InstallScriptApi();
  WireDocumentCommands();
  WireScriptApiCommands();
  WireScriptApiFrame();
  WireScriptApplication();
  WireSiteWindowEntries();
  WireBrowser();
  WireBrowserDialog();
  WireMedia();
  WireStartPage();
  WirePreferences();
  WirePrompts();
  WireWorkspace();
  WireSidebar();
  WirePublishing();
  WireReviewCopies();
  WirePublishingServerNotifications();
  WirePublishingServerList();
  WireSiteList();
  // The frames the start-up makes take their toolbars from the managers.
  StartProgramMenus();
  WireScriptMenus();
  WireFormDialogs();
  WireBehaviors();
  WireActiveContent();
  WireStylesUi();
  WirePageDialogs();
  WireAssetPreview();
  WireImageEditor();
  WireWebItemChooser();
  WireTemplates();
  WireNewDocuments();
  WireNewPageDialog();
  WireTemplateUpdates();
  // A step that installs a page workflow or new page client belongs no later than here. The layers
  // built next fetch the current client once, at construction, and would not forward to one
  // installed after them. For new pages the chain then runs from blank pages to templates, to the
  // replace question, to whatever stood here before.
  WireRemoteBrowser();
  // Last: its layers forward to those the libraries installed above.
  InstallProgramClients();
}

// Mirrors the install order but for the sidebar. PrepareScriptEngine has no counterpart here.
void RemoveProgramServices() {
  // Goes first because the layers hold on to the clients beneath them. Were the site
  // administration unwired earlier, they would still forward to role layers already taken away.
  RemoveProgramClients();
  UnwireRemoteBrowser();
  UnwireTemplateUpdates();
  UnwireNewPageDialog();
  UnwireNewDocuments();
  UnwireTemplates();
  UnwireWebItemChooser();
  UnwireImageEditor();
  UnwireAssetPreview();
  UnwirePageDialogs();
  UnwireStylesUi();
  UnwireActiveContent();
  UnwireBehaviors();
  UnwireFormDialogs();
  UnwireScriptMenus();
  StopProgramMenus();
  UnwireSiteList();
  UnwirePublishingServerList();
  UnwirePublishingServerNotifications();
  // Unwired ahead of review copies and publishing, although it was wired before both.
  UnwireSidebar();
  UnwireReviewCopies();
  UnwirePublishing();
  UnwireWorkspace();
  UnwirePrompts();
  UnwirePreferences();
  UnwireStartPage();
  UnwireMedia();
  UnwireBrowserDialog();
  UnwireBrowser();
  UnwireSiteWindowEntries();
  UnwireScriptApplication();
  UnwireScriptApiFrame();
  UnwireScriptApiCommands();
  UnwireDocumentCommands();
  RemoveScriptApi();
  UnwireScriptRuntime();
  UnwireFileBrowser();
  UnwireSiteViews();
  UnwireMessaging();
  UnwireConnectionSetup();
  UnwireSiteAdministration();
  UnwireSiteManager();
  UnwireDocumentServices();
  UnwireSpelling();
  UnwireEngineView();
  RemoveTemplateRegionGuards();
  UnwireEngineServices();
  // Stays last, as StartProgramServices ran first: the steps above still undo their work with the
  // base services running.
  StopProgramServices();
}
