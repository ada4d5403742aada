/*
 * Checks that the site cache works on a page's open document where there is one, and not on the
 * file behind it. The fixture installs its own cache host, which answers path queries with a
 * single document, and puts the former host back at the end. One test changes the file under the
 * open page and looks at which link the cache then holds. The other swaps a picture through the
 * open document and confirms that the file did not follow.
 */
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_cache_test_support.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"

namespace {

using site_cache_testing::HeldManager;
using site_cache_testing::RecordingHost;
using site_cache_testing::SiteCacheTest;
using site_cache_testing::Utf8;

// One page open in the program.
class OpenPageHost : public RecordingHost {
 public:
  // The comparison ignores case, so a path spelt in another case still finds the document. Until
  // Open has run, document is null and so is the answer.
  CorvelDoc* FindOpenDocument(const CString& localPath) override {
    return localPath.CompareNoCase(openPath) == 0 ? document : nullptr;
  }
  void GetOpenDocumentPaths(CStringArray& paths) override { paths.Add(openPath); }

  CString openPath;
  CorvelDoc* document = nullptr;
};

// The relative-link routine of the choosers: the target's name, from the
// same folder.
int SameFolderLink(const CString&, const CString&, const CString& target, CString& link, int, int) {
  // Without a slash ReverseFind gives -1, so Mid starts at 0 and keeps the whole target;
  // "site/new.gif" becomes "new.gif".
  link = target.Mid(target.ReverseFind(u'/') + 1);
  return 1;
}

// Walks the run tree in document order without recursion: down to a first child, else on to the
// next sibling, else up until a parent has one. An image without a source adds an empty string, so
// the list still has one entry per image.
std::vector<std::string> ImageSources(CorvelDoc& document) {
  std::vector<std::string> sources;
  Run* root = document.GetRootRun();
  for (Run* run = root ? root->FirstChildRaw() : nullptr; run;) {
    if (run->IsTagged() && run->tag == TAG_IMG) {
      const char16_t* source = AttrList::GetStringValue(&run->attrs, ATTR_SRC, nullptr);
      sources.push_back(source ? pl::ToUtf8(source) : "");
    }
    if (Run* child = run->FirstChildRaw()) {
      run = child;
      continue;
    }
    while (run != root && !run->NextRaw()) run = run->parent;
    // The climb ends at the root, which closes the walk; the root's own siblings are not visited.
    run = run == root ? nullptr : run->NextRaw();
  }
  return sources;
}

class SiteOpenPages : public SiteCacheTest {
 protected:
  void SetUp() override {
    SiteCacheTest::SetUp();
    // Installed after the base set-up, so that this host is the one in force while the test runs.
    former_ = SetSiteCacheHost(&open_);
  }
  void TearDown() override {
    // The host and the link routine are global and would outlast this fixture. The host goes back
    // first because open_ is destroyed with the fixture.
    SetSiteCacheHost(former_);
    GetAppNeighbours().makeRelativeLinkPath = nullptr;
    SiteCacheTest::TearDown();
  }
  // Opens the page, which then differs from its file.
  void Open(TempCorvelDoc& document, const std::string& relative) {
    int error = 0;
    ASSERT_TRUE(document.OpenWithErrorCode(Local(relative), &error)) << error;
    open_.openPath = Local(relative);
    open_.document = &document;
  }

  DocumentTestServices services_;
  OpenPageHost open_;

 private:
  SiteCacheHost* former_ = nullptr;
};

TEST_F(SiteOpenPages, AnOpenPageIsReadFromItsDocument) {
  WriteSite("page.htm", "<a href=\"opened.htm\">o</a>");
  TempCorvelDoc document;
  Open(document, "page.htm");
  // The file now names a different target from the open document, so the link found below tells
  // which of the two was read.
  WriteSite("page.htm", "<a href=\"on-disk.htm\">d</a>");
  HeldManager manager(Manager());
  manager->RefreshOpenDocuments();
  SiteFile* page = manager->FindFile(u"page.htm");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->Outgoing().size(), 1u);
  EXPECT_EQ(Utf8(page->Outgoing()[0]->GetTarget()->GetPath()), "opened.htm");
}

TEST_F(SiteOpenPages, AReplacedPictureIsRelinkedInTheOpenPageOnly) {
  // The old picture's address also stands in an anchor, and a second picture stands beside it; the
  // second one must come through unchanged.
  WriteSite("page.htm",
            "<html><body><img src=\"old.gif\"><img src=\"other.gif\"><a href=\"old.gif\">a</a></body></html>");
  WriteSite("old.gif", "GIF89a");
  WriteSite("new.gif", "GIF89a");
  TempCorvelDoc document;
  Open(document, "page.htm");
  GetAppNeighbours().makeRelativeLinkPath = SameFolderLink;
  CString documentURL;
  CString rootURL;
  PathToFileURL(Local("page.htm").GetString(), documentURL);
  PathToFileURL(Local("").GetString(), rootURL);
  // The old and new pictures are the same here, so there is nothing to relink and the answer is
  // false.
  EXPECT_FALSE(SiteMgr::FixImageLink(documentURL, rootURL, Local("old.gif"), Local("old.gif")));
  EXPECT_TRUE(SiteMgr::FixImageLink(documentURL, rootURL, Local("old.gif"), Local("new.gif")));
  EXPECT_EQ(ImageSources(document), (std::vector<std::string>{"new.gif", "other.gif"}));
  // The page's file is left for the user to save.
  EXPECT_EQ(Read(scratch_ / "site/page.htm").find("new.gif"), std::string::npos);
}

}  // namespace
