/*
 * Saves an open page as a template file of a site from the site list. SaveDocumentAsTemplate first
 * makes sure that some site qualifies, then settles the path by the dialog or by
 * TemplatePathForName, and only then changes the document and saves it. SiteForTemplateOf picks
 * the site both for the check and for a path made from a name.
 */
#include "templates/files/template_save.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/glue/custom_message.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/files/folder_trees.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "templates/apply/region_reconcile.h"
#include "templates/files/instance_as_template.h"
#include "templates/files/template_head_regions.h"

namespace {

constexpr int kTemplatesUnavailableText = 10464;
constexpr int kTemplatesUnavailableSubject = 10473;
constexpr int kTemplatesUnavailableTitle = 7047;
constexpr int kTemplatesUnavailableButton = 10406;
constexpr int kSaveTemplatesFolderText = 10470;
constexpr int kSaveTemplateExtensionText = 10472;
constexpr int kTemplateDocumentKind = 2;

// Takes null as well, so a lookup that found no site can be passed straight in.
bool MayHoldTemplates(const CSiteInfo* site) { return site && !site->m_ServerConfiguration; }

// The site holding the page wins if it may hold templates; otherwise the first one in list order
// that may, or null.
const CSiteInfo* SiteForTemplateOf(const CString& pagePath) {
  const CSites& sites = CSites::Get();
  if (!pagePath.IsEmpty()) {
    const CSiteInfo* holding = sites.FindSiteByLocalPath(pagePath);
    if (MayHoldTemplates(holding)) return holding;
  }
  for (int i = 0; i < sites.GetCount(); ++i)
    if (MayHoldTemplates(sites.GetAt(i))) return sites.GetAt(i);
  return nullptr;
}

bool ChooseSaveAsTemplatePath(CorvelDoc& doc, CString& path) {
  const auto choose = GetTemplateDialogServices().chooseSaveAsTemplatePath;
  if (!choose) {
    NoteEmptySlot("TemplateDialogServices.chooseSaveAsTemplatePath");
    return false;
  }
  // An empty path counts as a cancelled choice, even when the dialog reports success.
  return choose(&doc, path) && !path.IsEmpty();
}

}  // namespace

// The empty path skips the lookup by page, leaving the question whether any site in the list
// qualifies.
bool HasSiteForTemplates() { return SiteForTemplateOf(CString()) != nullptr; }

void ShowTemplatesUnavailable() {
  CustomMessageRequest message;
  FormatNumberedString(message.text, kTemplatesUnavailableText, LookupNumberedString(kTemplatesUnavailableSubject));
  message.title = LookupNumberedString(kTemplatesUnavailableTitle);
  message.buttonText = LookupNumberedString(kTemplatesUnavailableButton);
  if (ShowCustomMessage(message) != 1) return;
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, kSiteWindowMapCommand, 0);
}

CString TemplatePathForName(const CString& pagePath, const CString& name) {
  const CSiteInfo* site = SiteForTemplateOf(pagePath);
  if (!site || site->m_LocalDirectory.IsEmpty() || name.IsEmpty()) return CString();
  CString folder = site->m_LocalDirectory;
  if (folder.Right(1) != u"\\" && folder.Right(1) != u"/") folder += u"\\";
  // Only the last extension goes: "a.b.html" gives "a.b". A dot in first place is kept, so ".page"
  // does not become an empty name.
  const int dot = name.ReverseFind(u'.');
  return folder + LookupNumberedString(kSaveTemplatesFolderText) + u"\\" + (dot > 0 ? name.Left(dot) : name) +
         LookupNumberedString(kSaveTemplateExtensionText);
}

bool SaveDocumentAsTemplate(CorvelDoc& doc, const CString& name) {
  if (!HasSiteForTemplates()) {
    ShowTemplatesUnavailable();
    return false;
  }
  // The dialog makes the folder of the path it gives.
  CString path;
  if (name.IsEmpty()) {
    if (!ChooseSaveAsTemplatePath(doc, path)) return false;
  } else {
    path = TemplatePathForName(doc.GetPathName(), name);
    // No dialog stands behind a path made from a name, so its folder is made here, before the save
    // needs it.
    if (path.IsEmpty() || !CreateFolderPath(path)) return false;
  }
  // A page made from a template gives a template of its own: its regions
  // become the template's, and nothing of it stays locked.
  if (doc.IsTemplateInstance()) {
    CString page;
    if (!doc.WriteSource(page)) return false;
    // The check is off only around the replacement, and is resumed before the result is looked at
    // so that a failed conversion does not leave it off.
    doc.SuspendEditCheck();
    const bool converted = doc.ReplaceContentFromNewSource(InstanceMarkupAsTemplate(page));
    doc.ResumeEditCheck();
    if (!converted) return false;
  }
  EnsureTemplateHeadRegions(doc, nullptr);
  // The kind is changed before the question and the save, so both see a template; the old kind is
  // kept to put back when either says no.
  const int kind = doc.GetDocumentKind();
  doc.SetDocumentKind(kTemplateDocumentKind);
  // Its links are written from the templates folder.
  if (!doc.ConfirmSaveWithoutEditableRegions() || !doc.SaveAsPathWithLinksFollowing(path)) {
    doc.SetDocumentKind(kind);
    return false;
  }
  return true;
}
