// Which dependent files of a draft go out with it, under which address,
// and in which order.
#include "workflow/workspace/publish/dependent_publishing.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "workflow/dialogs/aux_files_publish_dialog.h"

namespace {

// The third argument goes to isDependent: 1 for a file embedded in the page, 0 for one it links
// to. The referrers are the addresses that name the file.
DependentFile PublishRecord(const char16_t* url, int kind, int embedded, std::set<CString> referrers) {
  DependentFile record;
  record.url = url;
  record.kind = kind;
  record.isDependent = embedded;
  record.referrers = std::move(referrers);
  return record;
}

const CString kPublishingPage = u"http://s/page.htm";

// The style sheet is listed before the page that leads to it, so one walk down the list would miss
// it. lost.gif stays out because its only referrer is not in the set, and gone.gif because a
// missing local file is no candidate, even with the publishing page as referrer.
TEST(DependentPublishingTest, LocalFilesJoinOnlyThroughMembersOfTheSetUntilNothingIsAdded) {
  const DependentFileList records = {
      PublishRecord(u"file:///c/b.css", kTargetLocalFile, 1,
                    {u"file:///c/a.htm"}),  // reached through a.htm, listed first
      PublishRecord(u"file:///c/a.htm", kTargetLocalFile, 0, {kPublishingPage}),
      PublishRecord(u"file:///c/lost.gif", kTargetLocalFile, 1, {u"http://s/other.htm"}),
      PublishRecord(u"http://s/new.htm", kTargetPlacedNewPage, 0, {kPublishingPage}),
      PublishRecord(u"http://s/draft.gif", kTargetDraft, 1, {kPublishingPage}),
      PublishRecord(u"http://s/parent.gif", kTargetDraft, 1, {kPublishingPage}),
      PublishRecord(u"file:///c/gone.gif", kTargetMissingLocalFile, 1, {kPublishingPage}),
  };
  std::set<CString> set{kPublishingPage};
  // The two drafts have the same kind and referrer, so only this predicate separates them:
  // parent.gif joins and draft.gif does not.
  AddReferencedLocalFiles(records, set, [](const DependentFile& r) { return r.url == u"http://s/parent.gif"; });
  EXPECT_EQ(set, (std::set<CString>{kPublishingPage, u"file:///c/a.htm", u"file:///c/b.css", u"http://s/new.htm",
                                    u"http://s/parent.gif"}));
}

TEST(DependentPublishingTest, APlacedFileTakesItsNewAddressInEveryReferrerSet) {
  DependentFileList records = {
      PublishRecord(u"file:///c/a.htm", kTargetLocalFile, 0, {kPublishingPage}),
      PublishRecord(u"file:///c/b.gif", kTargetLocalFile, 1, {u"file:///c/a.htm", kPublishingPage}),
  };
  // The first pair changes the record of a.htm and also the referrer set of b.gif. The publishing
  // page is named by no pair and so stays in that set.
  ApplyRenames(records, {{u"file:///c/a.htm", u"http://s/a.htm"}, {u"file:///c/b.gif", u"http://s/b.gif"}});
  EXPECT_EQ(records[0].url, u"http://s/a.htm");
  EXPECT_EQ(records[1].url, u"http://s/b.gif");
  EXPECT_EQ(records[1].referrers, (std::set<CString>{kPublishingPage, u"http://s/a.htm"}));
}

TEST(DependentPublishingTest, EmbeddedFilesGoFirstStyleSheetsNextLinkedPagesLast) {
  struct Case {
    const char* name;
    DependentFileList records;
    // Indexes into records, not addresses. In the mixed case 2 and 4 are embedded and keep their
    // list order, 1 is the style sheet, 0 the linked page, and 3 has no address and is dropped.
    // The upper-case extension of site.CSS must still count as a style sheet.
    std::vector<size_t> order;
  };
  const Case cases[] = {
      {"mixed",
       {PublishRecord(u"http://s/linked.htm", kTargetPlacedNewPage, 0, {}),
        PublishRecord(u"http://s/site.CSS", kTargetOrdinary, 1, {}),
        PublishRecord(u"http://s/logo.gif", kTargetOrdinary, 1, {}), PublishRecord(u"", kTargetMissingLocalFile, 1, {}),
        PublishRecord(u"http://s/photo.jpg", kTargetOrdinary, 1, {})},
       {2, 4, 1, 0}},
      {"a lone style sheet", {PublishRecord(u"http://s/site.css", kTargetOrdinary, 1, {})}, {0}},
      {"emptied records only",
       {PublishRecord(u"", kTargetLocalFolder, 0, {}), PublishRecord(u"", kTargetMissingLocalFile, 1, {})},
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PublishOrder(c.records), c.order) << c.name;
}

// The first list holds linked files of the kinds that are not offered, and new pages that are
// embedded; none of them may count. The same two new-page kinds with 0 for embedded are each
// enough alone.
TEST(DependentPublishingTest, OnlyNewLinkedPagesAreOffered) {
  EXPECT_FALSE(HasOfferedDependents(
      {PublishRecord(u"a", kTargetOrdinary, 0, {}), PublishRecord(u"b", kTargetLocalFile, 0, {}),
       PublishRecord(u"c", kTargetMissingLocalFile, 0, {}), PublishRecord(u"d", kTargetLocalFolder, 0, {}),
       PublishRecord(u"e", kTargetDraft, 0, {}), PublishRecord(u"f", kTargetPlacedNewPage, 1, {}),
       PublishRecord(u"g", kTargetUnplacedNewPage, 1, {})}));
  EXPECT_TRUE(HasOfferedDependents({PublishRecord(u"h", kTargetUnplacedNewPage, 0, {})}));
  EXPECT_TRUE(HasOfferedDependents({PublishRecord(u"i", kTargetPlacedNewPage, 0, {})}));
}

TEST(DependentPublishingTest, SetsIntersectOnlyWhenAnElementIsShared) {
  struct Case {
    std::set<CString> a;
    std::set<CString> b;
    bool intersect;
  };
  // The cases cover empty sets, interleaved sets with nothing in common, a match at the very end,
  // and letters differing only in case, which do not match.
  const std::vector<Case> cases = {
      {{}, {}, false},
      {{u"a"}, {}, false},
      {{u"a", u"c", u"e"}, {u"b", u"d", u"f"}, false},
      {{u"a", u"c", u"e"}, {u"b", u"e"}, true},
      {{u"z"}, {u"a", u"m", u"z"}, true},
      {{u"A"}, {u"a"}, false},
  };
  for (const Case& c : cases) {
    // Both argument orders are tried because the function walks the smaller set and looks its
    // items up in the larger one.
    EXPECT_EQ(SetsIntersect(c.a, c.b), c.intersect);
    EXPECT_EQ(SetsIntersect(c.b, c.a), c.intersect);
  }
}

}  // namespace
