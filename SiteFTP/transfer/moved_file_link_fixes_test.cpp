/*
 * Checks which site calls Apply makes, in what order, and when the owned objects are destroyed. A
 * recording service turns each call into a line of text, while the owner and moved-files doubles
 * raise a counter in their destructors.
 */
#include "SiteFTP/transfer/moved_file_link_fixes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"

namespace {

// Records the site's link update and image fixes in the order they come.
class RecordingSiteFiles final : public SiteFileServices {
 public:
  bool IsCloakedFolder(const CString&, CSiteInfo*) override { return false; }
  bool IsCloakedFile(const CString&, CSiteInfo*) override { return false; }
  void UpdateLinksForMovedFiles(SiteLinkOwner* owner, MovedSiteFiles& moved) override {
    calls.push_back("links " + std::to_string(moved.GetCount()) + (owner ? " owner" : " none"));
  }
  // The two further texts come first and the addresses after them, the reverse of AddMove's order,
  // so the recorded line shows whether any were swapped on the way.
  int FixImageLink(const CString& text3, const CString& text4, const CString& from, const CString& to) override {
    calls.push_back("image " + pl::ToUtf8(text3.View()) + " " + pl::ToUtf8(text4.View()) + " " +
                    pl::ToUtf8(from.View()) + " " + pl::ToUtf8(to.View()));
    return 1;
  }
  std::vector<std::string> calls;
  ScopedClient<SiteFileServices> install_{this};
};

struct Owner final : SiteLinkOwner {
  explicit Owner(int* deleted) : deleted(deleted) {}
  ~Owner() override { ++*deleted; }
  int* deleted;
};

struct Moved final : MovedSiteFiles {
  Moved(int count, int* deleted) : count(count), deleted(deleted) {}
  ~Moved() override { ++*deleted; }
  int GetCount() const override { return count; }
  int count;
  int* deleted;
};

TEST(MovedFileLinkFixes, TheLinkUpdateRunsOnceThenEachImageFixInOrder) {
  RecordingSiteFiles site;
  // Both doubles add to this one counter, so 2 means the owner and the moved files are both gone.
  int deleted = 0;
  {
    MovedFileLinkFixes list;
    list.SetSiteFiles(std::make_unique<Owner>(&deleted), std::make_unique<Moved>(2, &deleted));
    list.AddMove(u"old1.gif", u"new1.png", u"page.htm", u"http://s/");
    list.AddMove(u"old2.gif", u"new2.png", u"other.htm", u"http://s/");
    list.Apply();
    EXPECT_EQ(site.calls, (std::vector<std::string>{"links 2 owner", "image page.htm http://s/ old1.gif new1.png",
                                                    "image other.htm http://s/ old2.gif new2.png"}));
    EXPECT_EQ(deleted, 0);
  }
  EXPECT_EQ(deleted, 2) << "the list owns the site's objects";
}

TEST(MovedFileLinkFixes, NothingMovedDoesNothingAndAnEmptyFileListSkipsTheLinkUpdate) {
  RecordingSiteFiles site;
  int deleted = 0;
  MovedFileLinkFixes list;
  list.Apply();
  // A count of 0 and no recorded move make Apply return before it asks for the services.
  list.SetSiteFiles(std::make_unique<Owner>(&deleted), std::make_unique<Moved>(0, &deleted));
  list.Apply();
  EXPECT_TRUE(site.calls.empty());
  list.AddMove(u"a.gif", u"b.gif", u"p.htm", u"r");
  list.Apply();
  EXPECT_EQ(site.calls, std::vector<std::string>{"image p.htm r a.gif b.gif"});
  list.Clear();
  EXPECT_EQ(deleted, 2);
  // Emptied so that the last check sees only what Apply does after Clear.
  site.calls.clear();
  list.Apply();
  EXPECT_TRUE(site.calls.empty()) << "cleared";
}

}  // namespace
