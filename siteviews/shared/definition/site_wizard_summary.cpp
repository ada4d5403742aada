/*
 * Shows the wizard's closing summary from the working copy in definition_ and makes the local root
 * folder when the wizard finishes. InitPage keeps the template's own text of the local heading,
 * and ShowValues builds the heading and the value lines afresh from it and the working copy each
 * time the step shows. The page writes nothing back to the working copy. OnFinish leaves its
 * result in rootReady, which is false when the user declines the folder or it cannot be made.
 */
#include <iterator>

#include "foundation/drawing/ui_font_table.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"
#include "shell/app/messages/app_message_box.h"
#include "siteviews/shared/definition/definition_display.h"
#include "siteviews/shared/definition/site_definition.h"
#include "siteviews/shared/definition/site_wizard_pages.h"
#include "siteviews/shared/definition/site_wizard_sheet.h"

namespace {

CString SummaryLine(const CString& title, const CString& value) { return title + u" " + value; }

// The folder without its closing separator, which a folder check and a
// folder creation do not take.
CString SummaryFolder(CString folder) {
  // Stops at one character, so a lone separator stays and an empty path passes through.
  // "C:\Sites\Shop\" becomes "C:\Sites\Shop".
  while (folder.GetLength() > 1 && (folder.Right(1) == u"\\" || folder.Right(1) == u"/"))
    folder = folder.Left(folder.GetLength() - 1);
  return folder;
}

}  // namespace

SiteWizardSummary::SiteWizardSummary(SiteWizardSheet& sheet) : SiteWizardPage(kWizardSummaryTemplate, sheet) {}

BOOL SiteWizardSummary::InitPage() {
  SiteWizardPage::InitPage();
  // Must be read before ShowValues overwrites the control; otherwise the new-folder note would
  // become part of the saved text and be added again on the next showing.
  if (CWnd* local = GetDlgItem(kWizardLocalHeading)) local->GetWindowText(localHeading_);
  CFont* bold = UIFontTable::Instance().GetFont(0, kFontBold);
  for (const int id : {kWizardLocalHeading, kWizardRemoteHeading, kWizardWorkflowHeading}) {
    if (CWnd* heading = GetDlgItem(id); heading && bold) {
      heading->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(bold->m_hObject), TRUE);
    }
  }
  CString note;
  SetDlgItemText(kWizardAdvancedNote, GetLocalizedString(note, u"site/wizard/summary/advancedtitle"));
  ShowValues();
  return TRUE;
}

BOOL SiteWizardSummary::OnSetActive() {
  ShowValues();
  return TRUE;
}

// The headings and values as the working copy stands when the step shows.
void SiteWizardSummary::ShowValues() {
  if (!m_hWnd) return;
  const CSiteInfo& site = definition_.site;
  const CRemoteAccess& access = site.m_RemoteAccess;
  const SiteDefinitionPrompts& prompts = definition_.prompts;
  CString heading = localHeading_;
  // The note is added to the saved heading, so it goes away again once the folder exists or
  // another one is chosen.
  if (!FolderExists(SummaryFolder(site.m_LocalDirectory))) {
    CString newFolder;
    heading += GetLocalizedString(newFolder, u"site/wizard/summary/newFolder");
  }
  SetDlgItemText(kWizardLocalHeading, heading);
  const int kind = GetAccessKind(definition_);
  // A copy, so turning the slashes for display leaves the working copy's remote folder as typed.
  CString folder = access.m_RemoteDirectory;
  SlashesToBackslashes(folder);
  CString checkInOut;
  GetLocalizedString(checkInOut, IsCheckInOutActive(definition_) ? u"site/wizard/summary/checkInOutOn"
                                                                 : u"site/wizard/summary/checkInOutOff");
  // The entries pair by position with the controls in kWizardSummaryValues. An empty entry clears
  // a line left from another access kind: a local folder blanks the fifth, no access the third to
  // the sixth.
  const CString values[] = {
      SummaryLine(prompts.localTitle1, site.m_LocalDirectory),
      SummaryLine(prompts.localTitle2, site.m_SiteName),
      kind == kAccessFTP           ? SummaryLine(prompts.remoteTitle1, prompts.serverAccess)
      : kind == kAccessLocalFolder ? SummaryLine(prompts.remoteTitle1, prompts.networkAccess)
                                   : CString(),
      kind == kAccessFTP           ? SummaryLine(prompts.remoteTitle2, access.m_Host)
      : kind == kAccessLocalFolder ? SummaryLine(prompts.remoteTitle3, folder)
                                   : CString(),
      kind == kAccessFTP ? SummaryLine(prompts.remoteTitle3, access.m_RemoteDirectory) : CString(),
      kind == kAccessNone ? CString() : SummaryLine(prompts.remoteTitle4, checkInOut),
      CString(),
  };
  // The id table sets the count, so values must have at least as many entries as it.
  for (size_t i = 0; i < std::size(kWizardSummaryValues); ++i) SetDlgItemText(kWizardSummaryValues[i], values[i]);
}

void SiteWizardSummary::OnFinish() { rootReady = CreateLocalRootIfMissing() != FALSE; }

BOOL SiteWizardSummary::CreateLocalRootIfMissing() {
  const CString root = SummaryFolder(definition_.site.m_LocalDirectory);
  if (FolderExists(root)) return TRUE;
  CString question;
  FormatLocalizedString(question, u"site/CreateLocalRoot", definition_.site.m_LocalDirectory.GetString());
  // Declining returns FALSE without a further message.
  if (AppMessageBox(definition_.pickerOwner, question, MB_YESNO | MB_ICONEXCLAMATION, 0) != IDYES) return FALSE;
  // CreateDirectoryW makes the last level only, so a root whose parent is missing ends in the
  // failure message.
  if (CreateDirectoryW(root.GetString(), nullptr)) return TRUE;
  CString failure;
  FormatLocalizedString(failure, u"site/CantCreateFolder", definition_.site.m_LocalDirectory.GetString());
  AfxMessageBox(failure, MB_OK, 0);
  return FALSE;
}
