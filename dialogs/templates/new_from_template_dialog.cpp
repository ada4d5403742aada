/*
 * Runs the modal choice of a site and one of its templates and leaves the result in templatePath_
 * and keepAttached_ for the caller to read. A site change recomputes siteRoot_ and refills the
 * list, a selection turns the list index into a full path, and OK closes the dialog only while
 * that path is set. SetSiteRoot has to come before the dialog is run, because the first fill
 * happens during initialization.
 */
#include "dialogs/templates/new_from_template_dialog.h"

#include "SiteFTP/definitions/site_list.h"
#include "dialogs/templates/template_sites.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kNewFromTemplateHelpTopic = 151594;
constexpr int kNoTemplatesText = 10459;

}  // namespace

BEGIN_MESSAGE_MAP(DialogNewFromTemplate, CorvelDialog)
ON_CONTROL(CBN_SELCHANGE, DialogNewFromTemplate::kSites, OnSiteChanged)
ON_CONTROL(LBN_SELCHANGE, DialogNewFromTemplate::kTemplates, OnTemplateChanged)
ON_CONTROL(LBN_DBLCLK, DialogNewFromTemplate::kTemplates, OnTemplateDoubleClicked)
ON_COMMAND(DialogNewFromTemplate::kHelp, OnHelpButton)
END_MESSAGE_MAP()

DialogNewFromTemplate::DialogNewFromTemplate(CWnd* parent, bool currentSiteOnly)
    : CorvelDialog(kTemplate, parent), siteRoot_(FirstTemplateSiteRoot()), currentSiteOnly_(currentSiteOnly) {}

void DialogNewFromTemplate::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kSites, sites_);
  DDX_Control(pDX, kTemplates, templates_);
  DDX_Control(pDX, kKeepAttached, keepAttachedBox_);
}

BOOL DialogNewFromTemplate::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  FillTemplateSiteBox(sites_, siteRoot_, currentSiteOnly_);
  FillTemplates();
  keepAttachedBox_.SetCheck(BST_CHECKED);
  // Focus is set by hand, so the function returns FALSE; TRUE would let the dialog manager move it
  // to the first control.
  templates_.SetFocus();
  return FALSE;
}

// fileNames_ runs parallel to the list box: OnTemplateChanged uses the selected index for both, so
// entries must be added to the two in the same order. Resetting the list also drops the selection,
// which leaves OK disabled until a template is picked.
void DialogNewFromTemplate::FillTemplates() {
  templates_.ResetContent();
  fileNames_.clear();
  for (const SiteTemplateEntry& entry :
       siteRoot_.IsEmpty() ? std::vector<SiteTemplateEntry>{} : ListSiteTemplates(siteRoot_)) {
    templates_.AddString(entry.displayName);
    fileNames_.push_back(entry.fileName);
  }
  noTemplates_ = fileNames_.empty();
  // The notice is a list entry with no file name behind it; noTemplates_ keeps it from being taken
  // for a template.
  if (noTemplates_) templates_.AddString(LookupNumberedString(kNoTemplatesText));
  UpdateOk();
}

void DialogNewFromTemplate::UpdateOk() {
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(!noTemplates_ && templates_.GetCurSel() >= 0);
}

void DialogNewFromTemplate::OnSiteChanged() {
  const int index = sites_.GetCurSel();
  if (index < 0) return;
  CString name;
  sites_.GetLBText(index, name);
  const CSiteInfo* site = CSites::Get().FindSiteByName(name);
  siteRoot_ = site ? TemplateSiteRoot(*site) : CString();
  // The old path belongs to the previous site and would otherwise still be accepted by OnOK.
  templatePath_.Empty();
  FillTemplates();
}

void DialogNewFromTemplate::OnTemplateChanged() {
  const int index = templates_.GetCurSel();
  if (noTemplates_ || index < 0 || index >= static_cast<int>(fileNames_.size())) {
    templatePath_.Empty();
  } else {
    templatePath_ = TemplateFolderOfRoot(siteRoot_) + fileNames_[static_cast<size_t>(index)];
  }
  UpdateOk();
}

void DialogNewFromTemplate::OnTemplateDoubleClicked() {
  if (!templatePath_.IsEmpty()) OnOK();
}

void DialogNewFromTemplate::OnOK() {
  if (templatePath_.IsEmpty()) return;
  keepAttached_ = keepAttachedBox_.GetCheck() == BST_CHECKED ? 1 : 0;
  CorvelDialog::OnOK();
}

void DialogNewFromTemplate::OnHelpButton() { ShowDialogHelp(kNewFromTemplateHelpTopic, kHelpContextCommand); }
