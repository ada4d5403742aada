// The style filter: the class selectors of the sheet a role names, which
// the editor's style lists offer instead of every class of the page. The
// list read last is kept for the run, so repeated asks can reuse it.
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "engine/css/parsing/style_parser.h"
#include "engine/css/rules/style_sheet.h"
#include "foundation/files/tl_file.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/site_paths.h"

namespace {

std::vector<CString> keptClasses;
bool filterInForce = false;

bool CollectSelectors(const SelectorList& selectors, void* data) {
  CString text;
  selectors.Print(text);
  text.Trim();
  static_cast<std::vector<CString>*>(data)->push_back(text);
  return true;
}

}  // namespace

void CZGroupSettings::LoadStyleFilterSheet(CSiteInfo& site, CString& text) const {
  text.Empty();
  if (!style_use_css_filter_file || style_css_filter_file_path.IsEmpty()) return;
  // The sheet's local copy is read and written over: it must be the site's.
  if (!SitePathStaysInRoot(site.GetRootURL(), style_css_filter_file_path)) return;
  const CString address = site.GetRootURL() + style_css_filter_file_path.Mid(1);
  CZSiteManager& manager = CZSiteManager::GetInstance();
  try {
    const CString localPath = manager.GetLocalPath(address, kLocationLocal);
    if (!localPath.IsEmpty()) ReadTextFile(localPath, text);
    if (IsWorkingOnline() && site.m_ConnectionState == kSiteEnabled) {
      int64_t serverTime = 0, localTime = 0;
      const bool onServer = manager.GetModificationTime(address, kLocationLive, serverTime);
      const bool here = manager.GetModificationTime(address, kLocationLocal, localTime);
      if (onServer && (!here || serverTime != localTime))
        manager.CopyItem(address, address, kLocationLive, kLocationLocal, false, true, false);
    }
  } catch (const CZSiteManagerException&) {
    // An unreachable sheet switches the filter off; the copy follows the
    // server at the next read.
  }
}

bool CZGroupSettings::GetStyleFilterClasses(std::vector<CString>& classes, bool reuse) const {
  FileStateManager* manager = FileStateManager::GetActive();
  CString address = manager ? manager->GetURL(false, true) : CString();
  if (address.IsEmpty()) address = expanded_home_page;
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  if (site && !reuse) {
    keptClasses.clear();
    CString text;
    LoadStyleFilterSheet(*site, text);
    filterInForce = !text.IsEmpty();
    if (filterInForce) {
      StyleParser::UnderConstructionStack stack(std::u16string(text.View()));
      std::unique_ptr<StyleSheet> sheet;
      StyleParser::ParseStyleSheet(stack, sheet);
      if (sheet) sheet->ForEachRuleSelector(&CollectSelectors, &keptClasses);
    }
  }
  classes = keptClasses;
  return site ? filterInForce : false;
}
