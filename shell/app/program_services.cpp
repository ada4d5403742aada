/*
 * Brings up the tables and hooks that documents and the shell share, and takes them down again.
 * Start-up runs from the encodings, through markup tags and the document model, to the functions
 * the shell binds for dialogs, frames, search and dragging. Shutdown goes broadly the other way,
 * so shell bindings are gone before document types and tags are unloaded. State lives in the
 * services themselves; nothing is kept here.
 */
#include "shell/app/program_services.h"

#include "SiteManager/net_perf_log.h"
#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/document_model_neighbours.h"
#include "engine/document/files/save_as_file_dialog.h"
#include "engine/markup/parser/server_languages.h"
#include "engine/markup/tags/markup_model_services.h"
#include "engine/markup/tags/tag_specification_reader.h"
#include "engine/model/documents/document_types.h"
#include "engine/readers/intl_strings_parser_context.h"
#include "engine/xml/xml_parser_manager.h"
#include "foundation/config/app_folders.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/clipboard/drag_drop.h"
#include "shell/app/document_script_services.h"
#include "shell/app/frames/download/download_page.h"
#include "shell/app/frames/managers/frame_command_bindings.h"
#include "shell/app/frameset_bindings.h"
#include "shell/app/look/installed_look.h"
#include "shell/app/open_documents.h"
#include "shell/app/picture_services.h"
#include "shell/app/prefs/store/editor_dialog_bindings.h"
#include "shell/app/prefs/store/program_grid_bindings.h"
#include "shell/app/search_host.h"
#include "shell/app/services/panel_html_view.h"
#include "shell/app/site_workflow_services.h"
#include "shell/app/tasks/task_help_panel.h"
#include "shell/controls/panels/header_arrows.h"

// Only the third-party tag loading receives the problem report. No step's result is checked here,
// so start-up runs on to its end whatever that loading reports.
void StartProgramServices(IConfigProblemReport& problems) {
  InitCharSets();
  InitMultiLanguageService();
  GetEncodingTable().Fill();
  InstallLocalizingFilter();
  InstallMarkupModelServices();
  // Server-markup delimiters of third-party tags join the built-in ones, so
  // both are in place before any page is parsed.
  RegisterServerLanguageDelimiters(ServerMarkupDelimiters());
  // The subfolder is appended with no separator in between, so the configuration folder has to end
  // with its own.
  LoadThirdPartyTags(GetAppConfigurationFolder() + u"ThirdPartyTags\\", &problems);
  InstallDocumentModelNeighbours();
  InstallXmlPageParser();
  InstallSaveAsFileDialog();
  LoadDocumentTypes();
  InstallDocumentScriptServices();
  GetDocumentCommandServices().openDocuments = OpenPageDocuments;
  // The program's own design-notes library serves unless an extension
  // library bound one first.
  BindBuiltInNotesLibrary();
  NetPerfLogStart();
  StartPictureServices();
  StartSiteWorkflowServices();
  InstallUILook();
  InstallEditorDialogServices();
  InstallProgramGridBindings();
  InstallDownloadSizeNeighbours();
  InstallFrameCommandBindings();
  InstallFramesetBindings();
  InstallProgramSearchHost();
  SetTaskPageViewFactory(MakePanelHtmlPage);
  // Drags of page content run the toolkit's drag, so they reach drop
  // targets in this and other programs.
  SetDragLoop(&pl::ToolkitDragLoop);
}

// The search host goes near the start because its removal also destroys the current search, and
// that should happen while document scripts, document types and tags are still in place.
void StopProgramServices() {
  SetTaskPageViewFactory(nullptr);
  RemoveProgramSearchHost();
  RemoveFramesetBindings();
  RemoveFrameCommandBindings();
  // Assigning a fresh value resets the whole table at once, so an entry added to it later needs no
  // extra line here.
  GetDownloadSizeNeighbours() = DownloadSizeNeighbours{};
  RemoveProgramGridBindings();
  RemoveEditorDialogServices();
  StopSiteWorkflowServices();
  // The panels' header pictures belong to the picture store.
  ReleaseHeaderArrowPictures();
  StopPictureServices();
  SetDragLoop(nullptr);
  // Undoes the single entry set directly at start-up; the rest of that table is left as it is.
  GetDocumentCommandServices().openDocuments = nullptr;
  RemoveDocumentScriptServices();
  ClearDocumentTypes();
  UnloadThirdPartyTags();
  ReleaseMultiLanguageService();
  RemoveXmlPageParser();
  TerminateXMLParsing();
}
