/*
 * Carries one site through an edit: the constructor copies the list entry at siteIndex and loads
 * the wizard's texts, and the edit ends in Commit, which writes the copy back and saves the list,
 * or in Abandon. Both find the entry by its index alone, so entries before it must not be added or
 * removed while the edit is open.
 */
#include "siteviews/shared/definition/site_definition.h"

#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"

namespace {

void LoadPrompts(SiteDefinitionPrompts& prompts) {
  GetLocalizedString(prompts.localTitle1, u"site/wizard/summary/local1title");
  GetLocalizedString(prompts.localTitle2, u"site/wizard/summary/local2title");
  GetLocalizedString(prompts.remoteTitle1, u"site/wizard/summary/remote1title");
  GetLocalizedString(prompts.remoteTitle2, u"site/wizard/summary/remote2title");
  GetLocalizedString(prompts.remoteTitle3, u"site/wizard/summary/remote3title");
  GetLocalizedString(prompts.appTitle1, u"site/wizard/summary/app1title");
  GetLocalizedString(prompts.appTitle2, u"site/wizard/summary/app2title");
  GetLocalizedString(prompts.serverAccess, u"site/wizard/summary/FTPAccess");
  GetLocalizedString(prompts.networkAccess, u"site/wizard/summary/LocalNetworkAccess");
  GetLocalizedString(prompts.remoteTitle4, u"site/wizard/summary/remote4title");
  GetLocalizedString(prompts.localFolderPrompt, u"site/wizard/localStatic/folder/local");
  GetLocalizedString(prompts.networkFolderPrompt, u"site/wizard/localStatic/folder/network");
  GetLocalizedString(prompts.serverFolderPrompt, u"site/wizard/localStatic/folder/ftp");
}

}  // namespace

SiteDefinition::SiteDefinition(int index, bool isNew) : siteIndex(index), isNewSite(isNew) {
  if (const CSiteInfo* entry = CSites::Get().GetAt(siteIndex)) site.CopyFrom(*entry);
  LoadPrompts(prompts);
}

void SiteDefinition::Commit() {
  CSites& sites = CSites::Get();
  CSiteInfo* entry = sites.GetAt(siteIndex);
  // With no entry at the index nothing is written and the list is not saved.
  if (entry == nullptr) return;
  entry->CopyFrom(site);
  entry->m_Modified = true;
  sites.SaveToRegistry(0, false);
}

void SiteDefinition::Abandon() {
  // An existing site needs no undoing, as the edits went to the copy.
  if (isNewSite) CSites::Get().RemoveAt(siteIndex);
}
