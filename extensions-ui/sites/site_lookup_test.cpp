/*
 * Checks the result codes and sites returned for paths and documents, and that server model
 * lookups answer none. The site list is shared by the whole program, so the fixture remembers the
 * sites a test adds and removes them afterwards. The order inside a test matters: the answers for
 * an empty list must be checked before the first site is added.
 */
#include "extensions-ui/sites/site_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "extensions-ui/sites/server_models.h"

namespace {

class SiteLookupTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (CSiteInfo* site : added_) CSites::Get().RemoveSite(site);
    // The path test also sets the current site, so it is put back to -1 for the tests that follow.
    CSites::Get().m_CurrentSite = -1;
  }
  CSiteInfo* AddSite(const char16_t* root) {
    CSiteInfo site;
    site.m_SiteName = root;
    site.m_LocalDirectory = root;
    // The local object is moved into the list. The pointer that Add returns is the one kept, for
    // tests to compare and TearDown to remove.
    added_.push_back(CSites::Get().Add(std::move(site)));
    return added_.back();
  }

  DocumentTestServices services_;
  std::vector<CSiteInfo*> added_;
};

TEST_F(SiteLookupTest, APathBelongsToTheOneRootThatHoldsItAtAFolderSeparator) {
  CSiteInfo* none = nullptr;
  EXPECT_EQ(FindSiteOfLocalPath(u"C:\\Web\\A\\x.htm", &none), kSiteNoDefinitions);
  CSiteInfo* a = AddSite(u"C:\\Web\\A");
  struct Case {
    const char16_t* path;
    int result;
    CSiteInfo* site;
  } const onlyA[] = {
      {u"C:\\Web\\A\\x.htm", kSiteFound, a},
      {u"c:\\web\\a\\x.htm", kSiteFound, a},
      {u"C:\\Web\\A", kSiteFound, a},
      // The root is a prefix of the text but not a folder of the path.
      {u"C:\\Web\\AB\\x.htm", kSiteNoMatch, nullptr},
      {u"D:\\Other\\x.htm", kSiteNoMatch, nullptr},
      {u"", kSiteFound, nullptr},
  };
  for (const Case& c : onlyA) {
    // Starting from a real site rather than null proves that the lookup clears the pointer in the
    // rows that expect none.
    CSiteInfo* site = a;
    EXPECT_EQ(FindSiteOfLocalPath(c.path, &site), c.result) << pl::ToUtf8(std::u16string_view(c.path));
    EXPECT_EQ(site, c.site);
  }
  // This root ends in a separator, so it is the root's own last character that satisfies the
  // folder check. The first root is no rival, because B follows it in the path.
  CSiteInfo* ab = AddSite(u"C:\\Web\\AB\\");
  CSiteInfo* site = nullptr;
  EXPECT_EQ(FindSiteOfLocalPath(u"C:\\Web\\AB\\x.htm", &site), kSiteFound);
  EXPECT_EQ(site, ab);
  // Nested roots both hold the path.
  AddSite(u"C:\\Web\\AB\\inner");
  EXPECT_EQ(FindSiteOfLocalPath(u"C:\\Web\\AB\\inner\\x.htm", &site), kSiteAmbiguous);
  EXPECT_EQ(site, nullptr);
  // The site remembered as the current one is found like any other.
  CSites::Get().m_CurrentSite = 0;
  EXPECT_EQ(FindSiteOfLocalPath(u"C:\\WEB\\A\\y.htm", &site), kSiteFound);
  EXPECT_EQ(site, a);
}

TEST_F(SiteLookupTest, DocumentsAreLookedUpByTheirFile) {
  CSiteInfo* site = nullptr;
  EXPECT_EQ(FindSiteOfDocument(nullptr, &site), kSiteNoDocument);
  CZCorvelDoc untitled;
  ASSERT_TRUE(untitled.OnNewDocument());
  // The untitled document has no file path. Without definitions the code says so; with one added,
  // the same document gives kSiteNoMatch instead.
  EXPECT_EQ(FindSiteOfDocument(&untitled, &site), kSiteNoDefinitions);
  AddSite(u"C:\\Web\\A\\");
  EXPECT_EQ(FindSiteOfDocument(&untitled, &site), kSiteNoMatch);
  EXPECT_EQ(site, nullptr);
  CZCorvelDoc page;
  ASSERT_TRUE(page.OnNewDocument());
  // Only the path text is set and no such file is needed. Its lower case against the root's
  // capitals shows that documents are matched without regard to case.
  page.SetPathName(u"c:\\web\\a\\news\\page.htm", FALSE);
  EXPECT_EQ(FindSiteOfDocument(&page, &site), kSiteFound);
  EXPECT_EQ(site, CSites::Get().GetAt(0));
  // No script of any page runs here.
  EXPECT_EQ(FindSiteOfScriptDocument(&site), kSiteNoDocument);
  EXPECT_EQ(site, nullptr);
}

TEST_F(SiteLookupTest, NoServerModelIsRegistered) {
  for (const char16_t* name : {u"", u"PHP MySQL", u"ASP.NET C#"}) {
    EXPECT_EQ(GetServerModelInfo(name), nullptr);
    EXPECT_FALSE(IsServerModelRegistered(name));
    EXPECT_TRUE(GetServerModelScriptPath(name).IsEmpty());
  }
}

}  // namespace
