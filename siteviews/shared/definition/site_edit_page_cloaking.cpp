/*
 * Edits the site's cloaking switches and its list of file-name patterns. A click on either switch
 * goes straight into the working copy, while the pattern text waits in the page until SaveToSite.
 * RefreshControls derives from the two switches which controls can be used, so it runs after each
 * change to them.
 */
#include "siteviews/shared/definition/site_edit_page_cloaking.h"

#include <algorithm>

#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "siteviews/shared/definition/site_definition.h"

SiteEditPageCloaking::SiteEditPageCloaking(SiteEditSheet& sheet) : SiteEditPage(kCloakingPageTemplate, sheet) {}

void SiteEditPageCloaking::LoadFromSite() {
  const CSiteInfo& site = definition_.site;
  cloakingEnabled_ = site.m_CloakingEnabled ? TRUE : FALSE;
  cloakByPattern_ = site.m_CloakByPattern ? TRUE : FALSE;
  patterns_.Empty();
  // The list becomes one line of text: ".png" and ".vyx" give ".png .vyx ", and the trim takes off
  // the last space.
  for (const CString& pattern : site.m_CloakedPatterns) patterns_ += pattern + u" ";
  patterns_.TrimRight();
}

bool SiteEditPageCloaking::SaveToSite() {
  if (!IsChanged()) return false;
  CSiteInfo& site = definition_.site;
  site.m_CloakingEnabled = cloakingEnabled_ != FALSE;
  site.m_CloakByPattern = cloakByPattern_ != FALSE;
  // The patterns must be set before the check below, because CloaksSiteFiles reads them from the
  // working copy. Its message only warns; the values are saved either way.
  site.SetCloakedPatterns(patterns_);
  if (site.m_CloakByPattern && CloaksSiteFiles()) AfxMessageBox(LookupNumberedString(kCloakedSiteFilesText), MB_OK);
  ClearChanged();
  return true;
}

// The endings are looked for with and without their dot, as users type
// either.
bool SiteEditPageCloaking::CloaksSiteFiles() const {
  const std::vector<CString>& patterns = definition_.site.m_CloakedPatterns;
  for (const int ending : {kTemplateEndingText, kLibraryItemEndingText}) {
    const CString text = LookupNumberedString(ending);
    // Right(3) is the form without the dot for an ending of three letters: ".abc" is looked for as
    // ".abc" and as "abc".
    for (const CString& wanted : {text, text.Right(3)}) {
      if (std::find(patterns.begin(), patterns.end(), wanted) != patterns.end()) return true;
    }
  }
  return false;
}

void SiteEditPageCloaking::DoDataExchange(CDataExchange* pDX) {
  SiteEditPage::DoDataExchange(pDX);
  DDX_Check(pDX, kCloakingEnableBox, cloakingEnabled_);
  DDX_Check(pDX, kCloakByPatternBox, cloakByPattern_);
  DDX_Text(pDX, kCloakedPatternsEdit, patterns_);
  DDX_Control(pDX, kCloakingEnableBox, enableBox_);
  DDX_Control(pDX, kCloakByPatternBox, patternBox_);
  DDX_Control(pDX, kCloakedPatternsEdit, patternsEdit_);
}

void SiteEditPageCloaking::PrepareControls() {
  ThemeCheckBoxes({&enableBox_, &patternBox_});
  // InitPage does not go through ShowValues, so the controls are enabled or disabled here for the
  // first time.
  RefreshControls();
}

void SiteEditPageCloaking::RefreshControls() {
  patternBox_.EnableWindow(cloakingEnabled_);
  // The patterns can be edited only with both switches on. Turning cloaking off disables the
  // pattern box but leaves its check as it was.
  patternsEdit_.EnableWindow(cloakingEnabled_ && cloakByPattern_);
}

BOOL SiteEditPageCloaking::CanActivate() {
  LoadFromSite();
  ShowValues();
  return TRUE;
}

BOOL SiteEditPageCloaking::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == EN_CHANGE && id == kCloakedPatternsEdit) {
    // Filling the edit from the page can send this notice too, and that must not mark the page
    // changed.
    if (IsUserChange()) MarkChanged();
    return TRUE;
  }
  if (code != BN_CLICKED || (id != kCloakingEnableBox && id != kCloakByPatternBox))
    return SiteEditPage::OnCommand(wParam, lParam);
  if (id == kCloakingEnableBox) {
    cloakingEnabled_ = enableBox_.GetCheck() == BST_CHECKED ? TRUE : FALSE;
    definition_.site.m_CloakingEnabled = cloakingEnabled_ != FALSE;
  } else {
    cloakByPattern_ = patternBox_.GetCheck() == BST_CHECKED ? TRUE : FALSE;
    definition_.site.m_CloakByPattern = cloakByPattern_ != FALSE;
  }
  RefreshControls();
  MarkChanged();
  return TRUE;
}
