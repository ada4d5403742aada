/*
 * Covers three separate jobs of a site and the site list: adding a cloaked folder, copying a site
 * with its column marks, and exporting a site found by name. The last one works on the
 * process-wide list and services, so it empties the one and resets the other when done.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SiteFTP/definitions/files/site_definition_services.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"

namespace {

std::vector<CString> Texts(std::initializer_list<const char16_t*> texts) {
  std::vector<CString> out;
  for (const char16_t* text : texts) out.emplace_back(text);
  return out;
}

TEST(CloakedFolders, ANewFolderReplacesTheFoldersBelowIt) {
  // The match is a plain, case-sensitive prefix: "/a/" removes "/a/b/" but not "/A/b/", an equal
  // entry is replaced and so moves to the end, and "/a" without its slash also covers "/ab/".
  const struct {
    std::initializer_list<const char16_t*> before;
    const char16_t* added;
    std::initializer_list<const char16_t*> after;
  } cases[] = {
      {{u"/a/b/", u"/a/c/", u"/x/"}, u"/a/", {u"/x/", u"/a/"}},
      {{u"/A/b/", u"/a/"}, u"/a/", {u"/A/b/", u"/a/"}},
      {{}, u"/new/", {u"/new/"}},
      {{u"/ab/"}, u"/a", {u"/a"}},
  };
  for (const auto& c : cases) {
    CSiteInfo site;
    site.m_CloakedDirs = Texts(c.before);
    EXPECT_EQ(site.AddCloakedFolder(CString(c.added)), 0);
    EXPECT_EQ(site.m_CloakedDirs, Texts(c.after)) << pl::ToUtf8(c.added);
  }
}

TEST(CloakedFolders, ACopyRebuildsItsSharedColumnMarksOverItsOwnColumns) {
  CSiteInfo source;
  for (const char16_t* name : {u"Name", u"Status", u"Owner"}) {
    FileViewColumn column;
    column.name = name;
    source.m_FileViewColumns.push_back(column);
  }
  // With three columns only index 2 is valid; 7 must not reach the copy, and the copy's own four
  // marks must go.
  source.m_VisibleColumns = {2, 7};
  CSiteInfo copy;
  copy.m_IsTemporary = true;
  copy.m_VisibleColumns = {0, 1, 2, 3};
  copy.CopyFrom(source);
  ASSERT_EQ(copy.m_VisibleColumns, std::vector<size_t>{2});
  EXPECT_EQ(copy.m_FileViewColumns[2].name, CString(u"Owner"));
  EXPECT_NE(&copy.m_FileViewColumns[2], &source.m_FileViewColumns[2]);
  EXPECT_TRUE(copy.m_IsTemporary);
}

int exports = 0;
bool CountExport(const CString&, const CString&, const CString&, CString&) {
  ++exports;
  // False stands for a cancelled choice, so no file is written.
  return false;
}

TEST(CloakedFolders, ASiteIsExportedByItsName) {
  SiteDefinitionServices services;
  services.chooseExportFile = &CountExport;
  SetSiteDefinitionServices(services);
  CSites& sites = CSites::Get();
  sites.RemoveAll();
  CSiteInfo shop;
  shop.m_SiteName = u"Shop";
  sites.Add(std::move(shop));

  EXPECT_FALSE(sites.ExportSiteDefinitionByName(CString()));
  // An empty or unknown name fails before the chooser is asked, which the count of 0 proves;
  // "shop" below finds "Shop" without regard to case.
  EXPECT_FALSE(sites.ExportSiteDefinitionByName(CString(u"Other")));
  EXPECT_EQ(exports, 0);
  EXPECT_TRUE(sites.ExportSiteDefinitionByName(CString(u"shop"))) << "true though the export was cancelled";
  EXPECT_EQ(exports, 1);
  sites.RemoveAll();
  SetSiteDefinitionServices(SiteDefinitionServices());
}

}  // namespace
