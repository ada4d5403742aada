// The editing view's commands on the page's relation to templates and
// library items: export of the editable regions as XML, inserting an
// editable region, applying a template, updating from templates or library
// items, detaching and opening the attached template.
#include "engine/view/commands/template_commands.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/commands/view_command_table.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/tl_file.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"

namespace {

// Two pairs share a run handler. The editable region ids differ only in their state handlers,
// while the two update ids are told apart inside RunUpdateFromTemplates.
constexpr UINT kExportAsXmlCommand = 32062;
constexpr UINT kInsertEditableRegionCommand = 32068;
constexpr UINT kInsertEditableRegionRangeCommand = 32342;
constexpr UINT kApplyTemplateCommand = 32092;
constexpr UINT kUpdateFromTemplateCommand = 32339;
constexpr UINT kUpdateFromLibraryCommand = 32341;
constexpr UINT kDetachFromTemplateCommand = 32364;
constexpr UINT kOpenTemplateCommand = 32365;
constexpr int kOverwriteQuestionText = 2053;
constexpr int kDetachItemText = 2019;
constexpr int kOpenTemplateItemText = 2114;

// A missing document counts as no library item, so callers that need a document test for it
// themselves.
bool IsLibraryItemDocument(CorvelDoc* doc) { return doc && doc->IsLibraryItem(); }

// The template's file name: the unescaped path after its last "/".
CString TemplatePathOf(CorvelDoc* doc) {
  // The result keeps its folders, which RunOpenTemplate needs to build a URL; FileNameOfTemplate
  // cuts it down for the menu text. Without a document or a template root it is empty.
  CString path;
  if (Run* root = doc ? doc->GetTemplateRootRun() : nullptr) root->GetTemplatePath(path);
  CString unescaped;
  UnescapeURL(path, unescaped, nullptr, 65001);
  return unescaped;
}

// "/a/b.dwt" has its last slash at 2 and gives "b.dwt". A path without a slash comes back whole.
CString FileNameOfTemplate(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  return slash < 0 ? path : path.Mid(slash + 1);
}

// The empty path makes the export ask for a file.
void RunExport(CorvelView& view, UINT) { ExportEditableRegionsAsXML(view, CString()); }

void UpdateExport(CorvelView& view, CCmdUI* ui) {
  CorvelDoc* doc = ViewDocument(view);
  ui->Enable(doc && !IsLibraryItemDocument(doc) && doc->IsTemplateInstance());
}

void RunInsertEditableRegion(CorvelView& view, UINT) {
  ViewRunPageCommand(u"InsertEditableRegion", ViewDocument(view), nullptr);
}

// Unlike the other insert command, this one needs a real range.
void UpdateInsertEditableRegionRange(CorvelView& view, CCmdUI* ui) { ui->Enable(!view.GetViewSelection()->IsCaret()); }

void UpdateAlwaysEnabled(CorvelView&, CCmdUI* ui) { ui->Enable(TRUE); }

// Does nothing when no handler is installed; UpdateApplyTemplate disables the command in that
// case.
void RunApplyTemplate(CorvelView& view, UINT) {
  if (auto apply = GetObjectCommandServices().applyTemplate) apply(ViewDocument(view));
}

// Disabled for a library item or in a hidden-start frame; else the route's
// no-frames rule decides.
void UpdateApplyTemplate(CorvelView& view, CCmdUI* ui) {
  if (!GetObjectCommandServices().applyTemplate) {
    NoteEmptySlot("ObjectCommandServices.applyTemplate");
    ui->Enable(FALSE);
    return;
  }
  if (InHiddenStartFrame(view) || IsLibraryItemDocument(ViewDocument(view))) {
    ui->Enable(FALSE);
    return;
  }
  // A view outside a CorvelFrame has no such rule to obey, so the command is enabled there.
  const CorvelFrame* frame = ViewFrame(view);
  ui->Enable(!(frame && frame->ShowsNoFramesContent()));
}

// Exactly one of the two flags passed on is true: templates for the template id, library items for
// the other.
void RunUpdateFromTemplates(CorvelView& view, UINT id) {
  CorvelDoc* doc = ViewDocument(view);
  auto update = GetObjectCommandServices().updateFromTemplates;
  if (!doc || !update) return;
  const bool templates = id == kUpdateFromTemplateCommand;
  const int result = update(doc, templates, !templates, *view.GetSelectionRange());
  // Translators run again only if updates were put off, and inside one edit group so that their
  // changes stay together.
  if (result == kUpdateRetranslate && doc->GetDeferredUpdateCount() > 0) {
    doc->BeginEditGroup();
    doc->RunTranslators(TRUE, FALSE, false);
    doc->EndEditGroup();
  } else if (result == kUpdateNestingError) {
    CString message;
    FormatLocalizedString(message, u"repeating region/nested template creation error", doc->GetTitle());
    AfxMessageBox(message, MB_OK | MB_ICONERROR, 0);
  }
}

void UpdateUpdateFromTemplates(CorvelView& view, CCmdUI* ui) {
  if (!GetObjectCommandServices().updateFromTemplates) {
    NoteEmptySlot("ObjectCommandServices.updateFromTemplates");
    ui->Enable(FALSE);
    return;
  }
  ui->Enable(!IsLibraryItemDocument(ViewDocument(view)) && !InHiddenStartFrame(view));
}

void RunDetach(CorvelView& view, UINT) {
  CorvelDoc* doc = ViewDocument(view);
  // Checked here as well as in the state handler, since the command can also be run without its
  // state having been asked.
  if (!doc || !doc->IsTemplateInstance()) return;
  if (auto detach = GetObjectCommandServices().detachFromTemplate) detach(doc);
}

void RunOpenTemplate(CorvelView& view, UINT) {
  CorvelDoc* doc = ViewDocument(view);
  auto open = GetObjectCommandServices().openOrActivateURL;
  if (!doc || !doc->IsTemplateInstance() || !open) return;
  const CString path = TemplatePathOf(doc);
  CString url;
  // The stored path may be relative, so it is resolved against the page's base URL and the site
  // root before it is opened.
  MakeAbsoluteURL(doc->GetBaseURL().GetString(), doc->GetSiteRootURL().GetString(), path.GetString(), url);
  open(url);
}

// Named after the template for an instance; the framework enables it then.
void UpdateTemplateItem(CorvelView& view, CCmdUI* ui) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc || !doc->IsTemplateInstance()) {
    // Routing is not continued here, so DispatchViewCommand reports the state as settled and the
    // item stays disabled.
    ui->Enable(FALSE);
    return;
  }
  CString text;
  FormatNumberedString(text, ui->m_nID == kDetachFromTemplateCommand ? kDetachItemText : kOpenTemplateItemText,
                       FileNameOfTemplate(TemplatePathOf(doc)));
  ui->SetText(text);
  // Lets DispatchViewCommand return FALSE, so that the framework goes on and enables the item
  // because it has a handler. The text set above remains.
  ui->ContinueRouting();
}

const ViewCommand kTemplateCommands[] = {
    {kExportAsXmlCommand, kExportAsXmlCommand, RunExport, UpdateExport},
    {kInsertEditableRegionCommand, kInsertEditableRegionCommand, RunInsertEditableRegion, UpdateAlwaysEnabled},
    {kInsertEditableRegionRangeCommand, kInsertEditableRegionRangeCommand, RunInsertEditableRegion,
     UpdateInsertEditableRegionRange},
    {kApplyTemplateCommand, kApplyTemplateCommand, RunApplyTemplate, UpdateApplyTemplate},
    {kUpdateFromTemplateCommand, kUpdateFromTemplateCommand, RunUpdateFromTemplates, UpdateUpdateFromTemplates},
    {kUpdateFromLibraryCommand, kUpdateFromLibraryCommand, RunUpdateFromTemplates, UpdateUpdateFromTemplates},
    {kDetachFromTemplateCommand, kDetachFromTemplateCommand, RunDetach, UpdateTemplateItem},
    {kOpenTemplateCommand, kOpenTemplateCommand, RunOpenTemplate, UpdateTemplateItem},
};

}  // namespace

std::span<const ViewCommand> TemplateViewCommands() { return kTemplateCommands; }

// Works in an order that leaves an existing file alone until the end: collect the data, render
// previews, choose the notation, settle the path, ask about overwriting, render the final text,
// and only then open the file, which empties it.
bool ExportEditableRegionsAsXML(CorvelView& view, const CString& givenPath) {
  CorvelDoc* doc = ViewDocument(view);
  const ObjectCommandServices& services = GetObjectCommandServices();
  TemplateInstanceSummary instance;
  if (!doc || !services.collectInstanceData || !services.collectInstanceData(doc, instance)) return false;
  if (!services.renderInstanceXML || !services.chooseXmlNotation) return false;
  CString itemsPreview;
  CString namedPreview;
  // The second argument picks the named notation and the third is true for previews only. Previews
  // have no folder yet.
  services.renderInstanceXML(doc, false, true, CString(), itemsPreview);
  // Parameters and repeating regions have no place in the named notation.
  if (instance.parameters == 0 && instance.repeatingRegions == 0) {
    services.renderInstanceXML(doc, true, true, CString(), namedPreview);
  }
  bool templateNamed = false;
  if (!services.chooseXmlNotation(itemsPreview, namedPreview, templateNamed)) return false;
  // An empty named preview means the notation was not on offer. With one parameter on the page,
  // for instance, a chooser that still answers "named" gets the items notation.
  templateNamed = templateNamed && !namedPreview.IsEmpty();
  CString path = givenPath;
  if (path.IsEmpty() && !(services.askXmlSavePath && services.askXmlSavePath(path))) return false;
  // Catches a chooser that reports success but leaves the path empty.
  if (path.IsEmpty()) return false;
  const DWORD attributes = ::GetFileAttributesW(path.GetString());
  // Only an existing file that is no folder raises the question, and it is raised for a path given
  // by a script too.
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
      NumberedMessage(kOverwriteQuestionText, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return false;
  }
  CString folderURL;
  CString siteRootURL;
  MakeFolderFileURLs(path, folderURL, siteRootURL);
  CString xml;
  // Rendered before the file is created, so a failure here does not cost the user the old file.
  if (!services.renderInstanceXML(doc, templateNamed, false, folderURL, xml)) return false;
  try {
    TLFile file(path.GetString(), CFile::modeCreate | CFile::modeWrite, 65001);
    file.WriteString(xml.GetString());
    // Closed inside the try, so an error while the last data is written is reported like the
    // others.
    file.Close();
  } catch (CFileException* e) {
    char16_t reason[512] = {};
    e->GetErrorMessage(reason, 512);
    // The framework's exceptions are caught by pointer and have to be released by the catcher.
    e->Delete();
    AfxMessageBox(reason, MB_OK | MB_ICONEXCLAMATION, 0);
    return false;
  }
  // Told only after a complete write.
  if (services.siteFilesChanged) services.siteFilesChanged();
  return true;
}
