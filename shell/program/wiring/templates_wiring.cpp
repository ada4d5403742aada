/*
 * Connects the template engine to the object commands, paste, script, clipboard and application
 * tables, and supplies the site manager's new pages made from templates. A request arrives through
 * a slot, an adapter checks the page and finds the template's path, from the caller or from the
 * user's choice, and the engine attaches, saves, exports or builds. New pages go one of two ways:
 * as a draft inside a site the active window works on, or as an untitled document. UnwireTemplates
 * resets the slots that WireTemplates fills, then removes the dialogs and empties the template
 * cache.
 */
#include "shell/program/wiring/templates_wiring.h"

#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/fsm_exception.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "dialogs/templates/export_xml_dialog.h"
#include "dialogs/templates/template_dialog_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/commands/template_commands.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/afx/win_app.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/editing/clipboard_natives.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/templates/template_natives.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_engine.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/services/app_services.h"
#include "templates/apply/apply_template.h"
#include "templates/apply/region_reconcile.h"
#include "templates/apply/template_eval_natives.h"
#include "templates/data/template_data_scope.h"
#include "templates/files/new_document_from_template.h"
#include "templates/files/template_documents.h"
#include "templates/files/template_save.h"
#include "templates/script/template_command_natives.h"
#include "templates/script/template_region_natives.h"
#include "templates/script/template_script_natives.h"
#include "templates/xml/template_data_import.h"
#include "templates/xml/template_data_xml.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// What NewFileFromSource reports when the template's instance was written.
constexpr int kTemplateInstanceMade = 3;

// The export's form: the named one only when its preview was made.
bool ChooseXmlNotation(const CString& itemsPreview, const CString& namedPreview, bool& templateNamed) {
  DialogExportEditableAsXML dialog(AfxGetMainWnd(), itemsPreview, namedPreview, !namedPreview.IsEmpty());
  // Cancelling leaves templateNamed as the caller set it, so it may be read only after a true
  // result.
  if (dialog.DoModal() != IDOK) return false;
  // Layout 1 is the named form; another value selects the form without template names.
  templateNamed = dialog.Layout() == 1;
  return true;
}

// The template the user picks for the page; false when none was picked.
bool ChooseTemplateForPage(CorvelDoc* doc, CString& path, bool& keepAttached) {
  // The chooser is itself a slot and may be unset. That is noted and treated like a user who
  // picked nothing.
  const auto choose = GetTemplateDialogServices().chooseTemplate;
  if (!choose) {
    NoteEmptySlot("TemplateDialogServices.chooseTemplate");
    return false;
  }
  // A confirmed dialog with an empty path also counts as no choice, so callers can rely on a path
  // after true.
  return choose(doc, path, keepAttached) && !path.IsEmpty();
}

// Keeping the page attached is the starting value handed to the chooser, which may change it. The
// result of the attaching is not reported to the caller.
void ApplyChosenTemplateToPage(CorvelDoc* doc) {
  CString path;
  bool keepAttached = true;
  if (doc && ChooseTemplateForPage(doc, path, keepAttached)) AttachTemplateToDocument(*doc, path, keepAttached);
}

bool CollectTemplateInstanceSummary(CorvelDoc* doc, TemplateInstanceSummary& out) {
  TemplateInstanceData data(1252);
  // The order matters: isInstance is meaningful only once the read has filled data. A page that is
  // no template instance gives false, and out stays untouched.
  if (!doc || !ReadDocumentTemplateData(*doc, data, false) || !data.isInstance) return false;
  out.parameters = static_cast<int>(data.Params().size());
  out.repeatingRegions = static_cast<int>(data.Repeats().size());
  return true;
}

// The script's applyTemplate: the template at the address (the user's
// choice when empty), the page kept attached when flag is true.
bool ApplyTemplateFromScript(CorvelDoc* page, const CString& address, bool flag) {
  if (!page) return false;
  CString path;
  bool keepAttached = flag;
  // With an empty address flag is only the starting value, and the user's choice in the dialog
  // decides. With an address given, flag is used as it is.
  if (address.IsEmpty()) {
    if (!ChooseTemplateForPage(page, path, keepAttached)) return false;
  } else {
    CString unescaped;
    // The address is unescaped first, so "Templates/a%20b.dwt" becomes "Templates/a b.dwt". It is
    // then made absolute against the page's base and the site root, and last turned into a file
    // path.
    UnescapeURL(address, unescaped, nullptr, 65001);
    CString absolute;
    MakeAbsoluteURL(page->GetBaseURL().GetString(), page->GetSiteRootURL().GetString(), unescaped.GetString(),
                    absolute);
    URLToPath(absolute.GetString(), path);
  }
  // Success is a code below kApplyFileError; that code and the ones above it are failures. A new
  // result code has to be placed on the right side of it.
  return AttachTemplateToDocument(*page, path, keepAttached) < kApplyFileError;
}

// A markup page open in the active view may become a template; a library
// item may not.
bool CanSaveActivePageAsTemplate() {
  // Having no active view, or a view without a document, gives false just as an unsuitable page
  // does.
  CorvelView* view = GetActiveCorvelView();
  CorvelDoc* page = view ? view->GetCorvelDocument() : nullptr;
  return page && page->IsMarkupDocument() && !page->IsLibraryItem();
}

// Replaces one answer of the new-page services, the building of a template instance's text; its
// inherited constructor takes the services that answer the rest.
class TemplateNewPageServices final : public ForwardingNewPageServices {
 public:
  using ForwardingNewPageServices::ForwardingNewPageServices;
  int BuildTemplateInstance(const CString& folder, const CString& serverRoot, const CString& templatePath,
                            CString& text) override {
    TemplateApplication application;
    // The page is written into the site's local copy: the template is named
    // from there, by its address below the site's local root.
    CString local = CZSiteManager::GetInstance().GetLocalPath(folder, kLocationLocal);
    // The closing backslash keeps the folder whole. With C:\Site\docs the made-up page is
    // C:\Site\docs\page, whose folder is docs; without it the path would be C:\Site\docspage and
    // the folder C:\Site. No file called page needs to exist.
    if (!local.IsEmpty() && local.Right(1) != u"\\") local += u"\\";
    if (!local.IsEmpty()) MakeFolderFileURLs(local + u"page", application.pageFolderURL, application.siteRootURL);
    // Reached when the folder has no local path or no site root came out of it. The folder's own
    // address is then used, closed with a slash so that relative links resolve inside it, together
    // with the root the caller passed.
    if (application.siteRootURL.IsEmpty()) {
      PathToFileURL(folder.GetString(), application.pageFolderURL);
      if (application.pageFolderURL.Right(1) != u"/") application.pageFolderURL += u"/";
      application.siteRootURL = serverRoot;
    }
    application.newTemplatePath = templatePath;
    const int result = ApplyTemplateToText(application);
    // The caller's text is replaced only when the result is kApplyChanged; with another result it
    // must not be taken for the new page.
    if (result == kApplyChanged) text = application.pageText;
    return result;
  }
};

// A page attached to a template of a site the window works on is made as
// Page > New Page makes it: a new draft of that site, its links resolved
// from its place there, published through the naming step. False when the
// template is outside such a site, so the page starts untitled.
bool NewSiteDraftFromTemplate(const CString& templatePath) {
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(templatePath);
  CString templateAddress;
  // Temporary sites and sites without a root address are turned down here, before a name is made
  // or a file written.
  if (!workspace || !site || site->m_IsTemporary || site->GetRootURL().IsEmpty() ||
      !LocalPathToFileAddress(templatePath, templateAddress))
    return false;
  CString address, made;
  // Starting at the success value means that a result left unset does not count as failure. An
  // empty made covers the case where no file was created.
  int result = kTemplateInstanceMade;
  try {
    CreateFileName(address, site->GetRootURL(), CString(), 0, site->GetRootURL(), CString(), false, false, nullptr,
                   nullptr, true, nullptr);
    // An empty address means that no name could be made; creation is skipped, made stays empty and
    // the function returns false below.
    if (!address.IsEmpty()) NewFileFromSource(made, address, templateAddress, CString(), 0, true, &result);
  } catch (const FSMException&) {
    // Both site manager exceptions become false, so the caller goes on to the untitled page. Other
    // exceptions pass through.
    return false;
  } catch (const CZSiteManagerException&) {
    return false;
  }
  if (made.IsEmpty() || result != kTemplateInstanceMade) return false;
  // The workspace opens local files, so the new page's address is first mapped to its path in the
  // site's local copy.
  return workspace->EditSavedFileAsNewDraft(CZSiteManager::GetInstance().GetLocalPath(made, kLocationLocal));
}

// The application's new page from a template (the script's newFromTemplate):
// a template given by its path, else the user's choice.
int CreatePageFromTemplate(CZCorvelDoc* context, const CString& templatePath, int flags) {
  if (!context) return 0;
  // Bit 1 of flags asks for an attached page: flags 3 has it, flags 2 does not. A site draft is
  // tried only with that bit and a given path; if that fails, control falls through to the
  // untitled document.
  if (!templatePath.IsEmpty() && (flags & 1) != 0 && NewSiteDraftFromTemplate(templatePath)) return 1;
  // The address stays empty when no path was given, which leaves the choice of template to the
  // user.
  CString url;
  if (!templatePath.IsEmpty()) PathToFileURL(templatePath.GetString(), url);
  return NewDocumentFromTemplate(*context, true, url, (flags & 1) != 0, nullptr, nullptr);
}

void ExportViewTemplateData(CView* view, const CString& path) {
  // The cast gives null for a null view as well as for a view of another kind, and the export is
  // then skipped.
  if (auto* page = dynamic_cast<CorvelView*>(view)) ExportEditableRegionsAsXML(*page, path);
}

}  // namespace

// The former services go on answering the other calls, so they must outlive the object returned.
// The caller owns that object.
std::unique_ptr<NewPageServices> MakeTemplateNewPageServices(NewPageServices& former) {
  return std::make_unique<TemplateNewPageServices>(former);
}

TemplateDataServices& TemplateDataImports() {
  // Made on the first call and shared by later ones; callers must not delete it.
  static TemplateDataImport import;
  return import;
}

void WireTemplates() {
  ObjectCommandServices& commands = GetObjectCommandServices();
  commands.applyTemplate = ApplyChosenTemplateToPage;
  commands.detachFromTemplate = [](CorvelDoc* doc) {
    if (doc) DetachDocumentFromTemplate(*doc);
  };
  commands.collectInstanceData = CollectTemplateInstanceSummary;
  commands.renderInstanceXML = RenderDocumentTemplateXML;
  commands.chooseXmlNotation = ChooseXmlNotation;
  // A template dropped on a page keeps the page attached. The last argument is ignored, and a
  // missing page is reported as a file error.
  GetPasteServices().applyTemplateToDocument = [](CorvelDoc* doc, const CString& templatePath, int) {
    return doc ? AttachTemplateToDocument(*doc, templatePath, true) : kApplyFileError;
  };
  GetTemplateNeighbours().applyTemplate = ApplyTemplateFromScript;
  InstallTemplateScriptNatives();
  ApplicationNeighbours& application = GetApplicationNeighbours();
  application.canSaveAsTemplate = CanSaveActivePageAsTemplate;
  application.saveAsTemplate = [](CorvelDoc* page, const CString& name) {
    // A failed save ends here, so the window stays on the page it was showing.
    if (!page || !SaveDocumentAsTemplate(*page, name)) return;
    // The window goes on with the template, a new draft of its site.
    if (WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame())
      workspace->EditSavedFileAsNewDraft(page->GetPathName());
  };
  application.exportEditableRegionsAsXML = ExportViewTemplateData;
  application.setLockedRegionsEditable = [](CorvelDoc* page, bool editable) {
    // The script speaks of editable regions and the engine of locking, hence the negation:
    // editable true switches locking off.
    if (page) SetPageLocking(*page, !editable);
  };
  GetScriptApiNeighbours().lockingOff = [](CorvelDoc* page) { return page && page->IsEditCheckSuspended(); };
  ClipboardNeighbours& clipboard = GetClipboardNeighbours();
  // The page is only tested for presence. The question and the paste itself work through the
  // script context, not through the page passed in.
  clipboard.canPasteRepeatEntry = [](CorvelDoc* page) { return page && CanPasteRepeatEntry(GetJSContext()); };
  clipboard.pasteRepeatEntry = [](CorvelDoc* page) { return page && PasteRepeatEntryNow(GetJSContext()); };
  InstallTemplateDialogs();
  GetAppTemplateServices().createFromTemplate = CreatePageFromTemplate;
  GetScriptApiServices().defineTemplateFunctions = DefineTemplateExpressionFunctions;
}

void UnwireTemplates() {
  GetScriptApiServices().defineTemplateFunctions = nullptr;
  GetAppTemplateServices().createFromTemplate = nullptr;
  ApplicationNeighbours& application = GetApplicationNeighbours();
  application.canSaveAsTemplate = nullptr;
  application.saveAsTemplate = nullptr;
  application.exportEditableRegionsAsXML = nullptr;
  application.setLockedRegionsEditable = nullptr;
  GetScriptApiNeighbours().lockingOff = nullptr;
  GetClipboardNeighbours().canPasteRepeatEntry = nullptr;
  GetClipboardNeighbours().pasteRepeatEntry = nullptr;
  GetTemplateNeighbours().applyTemplate = nullptr;
  GetPasteServices().applyTemplateToDocument = nullptr;
  ObjectCommandServices& commands = GetObjectCommandServices();
  commands.applyTemplate = nullptr;
  commands.detachFromTemplate = nullptr;
  commands.collectInstanceData = nullptr;
  commands.renderInstanceXML = nullptr;
  commands.chooseXmlNotation = nullptr;
  RemoveTemplateDialogs();
  // The cache goes last, after the slots and dialogs that lead into template work are gone.
  ClearTemplateCache();
}
