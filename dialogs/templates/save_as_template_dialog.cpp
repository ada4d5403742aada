/*
 * Asks for a site and a name and turns them into the path a page is saved under as a template. The
 * name box is the source of truth: typing, picking a listed template or changing the site all end
 * in UpdatePath, which rebuilds templatePath_ and enables OK only if it is not empty. OnOK
 * recomputes the path, makes sure the folder exists and asks before replacing a file. The dialog
 * writes no template itself; the caller reads TemplatePath after IDOK.
 */
#include "dialogs/templates/save_as_template_dialog.h"

#include "SiteFTP/definitions/site_list.h"
#include "dialogs/templates/template_sites.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/files/file_names.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kSaveAsTemplateHelpTopic = 151600;
constexpr int kSaveAsNoTemplatesText = 10459;
constexpr int kSaveAsDefaultExtensionText = 10472;
constexpr int kSaveAsReplaceQuestion = 2053;

}  // namespace

// "about.html" gives "about" and "a.b.html" gives "a.b", while ".html" gives an empty name. The
// test for ".." looks at the whole text, so "a..b" is rejected too. Callers treat the empty result
// as a name that cannot be saved.
CString TemplateNameForSaving(const CString& name) {
  if (name.Find(u'/') >= 0 || name.Find(u'\\') >= 0 || name.Find(u"..") >= 0) return CString();
  const int dot = name.ReverseFind(u'.');
  return dot >= 0 ? name.Left(dot) : name;
}

CString TemplateExtensionForType(const DocTypeInfo& documentType) {
  BlankDocumentProfile* type = documentType.documentType;
  // Types without a server model go straight to the default extension. Otherwise the first
  // template type with a matching server model name, ignoring case, and a non-empty extension
  // wins.
  if (type && type->GetServerModel()) {
    for (BlankDocumentProfile* candidate : GetDocumentTypes())
      if (candidate->internalType == INTERNAL_TYPE_TLTEMPLATE && !candidate->defaultExtension.IsEmpty() &&
          candidate->serverModelName.CompareNoCase(type->serverModelName) == 0)
        return candidate->defaultExtension;
  }
  return CString(LookupNumberedString(kSaveAsDefaultExtensionText));
}

BEGIN_MESSAGE_MAP(DialogSaveAsTemplate, CorvelDialog)
ON_CONTROL(CBN_SELCHANGE, DialogSaveAsTemplate::kSites, OnSiteChanged)
ON_CONTROL(EN_CHANGE, DialogSaveAsTemplate::kName, OnNameChanged)
ON_CONTROL(LBN_SELCHANGE, DialogSaveAsTemplate::kTemplates, OnTemplateChanged)
ON_CONTROL(LBN_DBLCLK, DialogSaveAsTemplate::kTemplates, OnTemplateDoubleClicked)
ON_COMMAND(DialogSaveAsTemplate::kHelp, OnHelpButton)
END_MESSAGE_MAP()

DialogSaveAsTemplate::DialogSaveAsTemplate(CWnd* parent, const CString& pageName, const DocTypeInfo& documentType)
    : CorvelDialog(kTemplate, parent),
      siteRoot_(FirstTemplateSiteRoot()),
      pageName_(pageName),
      documentType_(documentType) {}

void DialogSaveAsTemplate::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kSites, sites_);
  DDX_Control(pDX, kTemplates, templates_);
  DDX_Control(pDX, kName, nameBox_);
}

BOOL DialogSaveAsTemplate::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  FillTemplateSiteBox(sites_, siteRoot_, false);
  FillTemplates();
  const int dot = pageName_.ReverseFind(u'.');
  nameBox_.SetWindowText(dot >= 0 ? pageName_.Left(dot) : pageName_);
  // Computed here so that OK has the right state before the user touches anything.
  UpdatePath();
  nameBox_.SetFocus();
  // The whole proposed name is selected, ready to be overtyped. FALSE is returned because the
  // focus was set by hand.
  nameBox_.SetSel(0, -1);
  return FALSE;
}

void DialogSaveAsTemplate::FillTemplates() {
  templates_.ResetContent();
  const std::vector<SiteTemplateEntry> entries =
      siteRoot_.IsEmpty() ? std::vector<SiteTemplateEntry>{} : ListSiteTemplates(siteRoot_);
  for (const SiteTemplateEntry& entry : entries) templates_.AddString(entry.displayName);
  // Unlike the name box, the list plays no part in whether OK is enabled: a new name can be saved
  // in a site with no templates yet.
  noTemplates_ = entries.empty();
  if (noTemplates_) templates_.AddString(LookupNumberedString(kSaveAsNoTemplatesText));
}

void DialogSaveAsTemplate::UpdatePath() {
  // An unusable name or a missing site root leaves the path empty, which disables OK and makes
  // OnOK return early. With the name "story.html", the path is the templates folder, then "story",
  // then the template extension.
  nameBox_.GetWindowText(name_);
  const CString cut = TemplateNameForSaving(name_);
  templatePath_ = cut.IsEmpty() || siteRoot_.IsEmpty()
                      ? CString()
                      : TemplateFolderOfRoot(siteRoot_) + cut + TemplateExtensionForType(documentType_);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(!templatePath_.IsEmpty());
}

void DialogSaveAsTemplate::OnSiteChanged() {
  const int index = sites_.GetCurSel();
  if (index < 0) return;
  CString name;
  sites_.GetLBText(index, name);
  const CSiteInfo* site = CSites::Get().FindSiteByName(name);
  siteRoot_ = site ? TemplateSiteRoot(*site) : CString();
  FillTemplates();
  UpdatePath();
}

void DialogSaveAsTemplate::OnNameChanged() { UpdatePath(); }

void DialogSaveAsTemplate::OnTemplateChanged() {
  const int index = templates_.GetCurSel();
  // The notice shown for an empty site must not be copied into the name box.
  if (!noTemplates_ && index >= 0) {
    CString name;
    templates_.GetText(index, name);
    nameBox_.SetWindowText(name);
  }
  UpdatePath();
}

void DialogSaveAsTemplate::OnTemplateDoubleClicked() {
  if (!templatePath_.IsEmpty()) OnOK();
}

void DialogSaveAsTemplate::OnOK() {
  // The path is taken afresh from the name box, so the checks below work on what it shows now.
  UpdatePath();
  if (templatePath_.IsEmpty()) return;
  if (!FolderExists(TemplateFolderOfRoot(siteRoot_)) && !CreateFolderPath(templatePath_)) return;
  // Any answer but Yes keeps the dialog open with the name intact, so another one can be typed.
  if (FileExists(templatePath_.GetString()) &&
      AppMessageBoxId(this, kSaveAsReplaceQuestion, MB_ICONQUESTION | MB_YESNO, 0) != IDYES)
    return;
  CorvelDialog::OnOK();
}

void DialogSaveAsTemplate::OnHelpButton() { ShowDialogHelp(kSaveAsTemplateHelpTopic, kHelpContextCommand); }
