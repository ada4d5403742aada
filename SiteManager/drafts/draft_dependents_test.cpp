/*
 * Checks the dependency search and the clean-up of draft files against real files and design notes
 * set up by the DraftsTest fixture. The first tests build small pages, run a search and compare
 * the list's order, kinds and referrers. Others change the disk in the middle of a
 * LinkTargetKindScope to show how long answers last. The last two publish a page through workflow
 * events and look at which local files survive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteManager/drafts/draft_dependents.h"
#include "SiteManager/drafts/draft_files.h"
#include "SiteManager/drafts/drafts_test_fixture.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/files/file_url_paths.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/uri.h"

namespace {

class DraftDependents : public DraftsTest {
 protected:
  // Converts lexically, so it also works for files that do not exist yet, which the missing-file
  // tests rely on.
  static CString FileAddress(const CString& path) {
    std::string native;
    EXPECT_EQ(pl::ToNative(path.View(), pl::PathLookup::kLexical, native), 0u);
    return CString(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(native).ToString()));
  }
  static std::vector<std::string> Urls(const DependentFileList& list) {
    std::vector<std::string> urls;
    for (const DependentFile& entry : list) urls.push_back(pl::ToUtf8(entry.url));
    return urls;
  }
};

// Of the page's three links, buy.gif falls to the shared folder rule and "page.htm#top" resolves
// to the page itself, which leaves x.gif.
TEST_F(DraftDependents, SharedImagesAndSelfLinksAreNeverListed) {
  WriteShared("Shared/PayPal/Images/buy.gif", "gif");
  WriteShared("page.htm", Page("<img src=\"Shared/PayPal/Images/buy.gif\"><a href=\"page.htm#top\">t</a>"
                               "<img src=\"Shared/Other/x.gif\">"));
  const CString page = FileAddress(Shared(u"page.htm"));
  auto found = FindDependents(page, true, false, true);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_TRUE(pl::ToUtf8((*found)[0].url).find("Shared/Other/x.gif") != std::string::npos);
  // x.gif is never written, and its address belongs to no site, so the disk decides its kind.
  EXPECT_EQ((*found)[0].kind, kTargetMissingLocalFile);
  EXPECT_EQ((*found)[0].isDependent, 1);
  EXPECT_TRUE(IsSharedConfigurationImage(FileAddress(Shared(u"Translators/Images/a.gif"))));
  // The near miss matters: Translators itself is not shared, only its Images folder.
  EXPECT_FALSE(IsSharedConfigurationImage(FileAddress(Shared(u"Translators/a.gif"))));
}

TEST_F(DraftDependents, EachTargetIsListedOnceWithEveryReferrerAndItsKind) {
  const CString a = Draft("a.htm", Page("<a href=\"n.htm\">n</a><a href=\"d.htm\">d</a><img src=\"d.gif\">"));
  const CString b = Draft("b.htm", Page("<a href=\"n.htm\">n</a><img src=\"u.gif\">"));
  const CString placed = Draft("n.htm", Page("<p>new</p>"), u"new");
  Draft("d.htm", Page("<p>draft</p>"));
  Draft("d.gif", "gif");
  const CString unplaced = Draft("u.gif", "gif", u"new");
  // ClassifyAnew does not compare this note's value; finding the note is what makes the new file
  // unplaced.
  ASSERT_TRUE(SetFileDesignNote(unplaced, CString(note_keys::kUnplaced), CString(u"yes")));

  CStringArray pages;
  pages.Add(a);
  pages.Add(b);
  auto found = FindDependentsOfPages(pages, false, true, false);
  // d.htm is absent because a plain link to a draft is ordinary. The order is that of discovery:
  // page a gives n.htm and d.gif, then b adds itself as a referrer of n.htm and appends u.gif.
  EXPECT_EQ(Urls(*found),
            (std::vector<std::string>{pl::ToUtf8(placed), pl::ToUtf8(server_->Web("d.gif")), pl::ToUtf8(unplaced)}));
  EXPECT_EQ((*found)[0].kind, kTargetPlacedNewPage);
  EXPECT_EQ((*found)[0].referrers, (std::set<CString>{a, b}));
  EXPECT_EQ((*found)[1].kind, kTargetDraft);
  EXPECT_EQ((*found)[2].kind, kTargetUnplacedNewPage);

  CStringArray linking;
  DraftsLinkingTo(placed, linking);
  std::set<CString> drafts;
  for (INT_PTR i = 0; i < linking.GetSize(); ++i) drafts.insert(linking[i]);
  // Compared as a set, so the order in which the site query returns drafts does not matter.
  EXPECT_EQ(drafts, (std::set<CString>{a, b}));
}

// The search recurses, so x.htm is opened and adds nothing, while gone.gif is turned away by its
// kind before any attempt to open it.
TEST_F(DraftDependents, LocalFilesOutsideSitesAreClassifiedAndMissingOnesNeverOpened) {
  WriteShared("out/page.htm", Page("<img src=\"here.gif\"><img src=\"gone.gif\"><a href=\"sub/x.htm\">x</a>"));
  WriteShared("out/here.gif", "gif");
  WriteShared("out/sub/x.htm", Page("<p>x</p>"));
  auto found = FindDependents(FileAddress(Shared(u"out/page.htm")), true, false, false);
  std::vector<int> kinds;
  for (const DependentFile& entry : *found) kinds.push_back(entry.kind);
  EXPECT_EQ(kinds, (std::vector<int>{kTargetLocalFile, kTargetMissingLocalFile, kTargetLocalFile}));
  EXPECT_EQ(ClassifyLinkTarget(FileAddress(Shared(u"out/sub")), false), kTargetLocalFolder);
  // As the program writes them into pages: the drive as "Z|", escaped or not.
  CString written;
  PathToFileURL(Shared(u"out/here.gif"), written);
  ASSERT_NE(written.Find(u'|'), -1) << pl::ToUtf8(written.View());
  EXPECT_EQ(ClassifyLinkTarget(written, false), kTargetLocalFile);
  const CString escaped(pl::FromUtf8(QVVerIR::URI(pl::ToUtf8(written.View())).ToString()));
  EXPECT_EQ(ClassifyLinkTarget(escaped, false), kTargetLocalFile) << pl::ToUtf8(escaped.View());
  PathToFileURL(Shared(u"out/sub"), written);
  EXPECT_EQ(ClassifyLinkTarget(written, false), kTargetLocalFolder);

  unsigned long long total = 0;
  EXPECT_TRUE(DependentsWithinSize(FileAddress(Shared(u"out/page.htm")), -1, total));
  // here.gif holds 3 bytes and x.htm adds its markup, so the sum must exceed 3; the missing
  // gone.gif contributes nothing.
  EXPECT_GT(total, 3u);
  // The 3 bytes of here.gif, the first entry, already exceed the limit of 2.
  EXPECT_FALSE(DependentsWithinSize(FileAddress(Shared(u"out/page.htm")), 2, total));
}

TEST_F(DraftDependents, ATargetLinkedAgainAndAgainIsClassifiedAsItsFirstLinkOfThatKindSaid) {
  // The same draft first as a link (ordinary), then embedded (a draft); a
  // missing local file many times over: one entry each, with every link.
  const CString d = Draft("d.htm", Page("<p>draft</p>"));
  std::string body;
  for (int i = 0; i < 30; ++i) body += "<a href=\"d.htm\">d</a><img src=\"file:///nowhere/gone.gif\">";
  const CString page = Draft("p.htm", Page(body + "<img src=\"d.htm\">"));
  auto found = FindDependents(page, false, true, false);
  // gone.gif comes first although d.htm is linked before it: the thirty plain links to d.htm list
  // nothing, and only the final embedding one adds it. Keeping separate answers per includeDrafts
  // stops the remembered ordinary kind from hiding the draft.
  ASSERT_EQ(Urls(*found), (std::vector<std::string>{"file:///nowhere/gone.gif", pl::ToUtf8(d)}));
  EXPECT_EQ((*found)[0].kind, kTargetMissingLocalFile);
  EXPECT_EQ((*found)[1].kind, kTargetDraft);
  EXPECT_EQ((*found)[1].isDependent, 1);
}

TEST_F(DraftDependents, AClassificationIsRememberedOnlyWhileItsSearchRuns) {
  const CString address = FileAddress(Shared(u"later/here.gif"));
  std::string written;
  {
    LinkTargetKindScope search;
    EXPECT_EQ(ClassifyLinkTarget(address, false), kTargetMissingLocalFile);
    // The file now exists, yet the next two questions must still give the remembered answer, also
    // from within a nested scope.
    written = WriteShared("later/here.gif", "gif");
    EXPECT_EQ(ClassifyLinkTarget(address, false), kTargetMissingLocalFile);
    {
      LinkTargetKindScope inner;
      EXPECT_EQ(ClassifyLinkTarget(address, false), kTargetMissingLocalFile);
    }
    // Asked with drafts the question is another one.
    EXPECT_EQ(ClassifyLinkTarget(address, true), kTargetLocalFile);
  }
  // With the scope gone the disk is asked again. This answer is not remembered either, so the
  // removal below shows in the new scope.
  EXPECT_EQ(ClassifyLinkTarget(address, false), kTargetLocalFile);
  LinkTargetKindScope next;
  std::filesystem::remove(written);
  EXPECT_EQ(ClassifyLinkTarget(address, false), kTargetMissingLocalFile);
}

TEST_F(DraftDependents, ReleasingAfterPublishKeepsOnlyWhatOthersUse) {
  server_->WriteServer("p.htm", "<p>live</p>");
  const CString page = server_->Web("p.htm");
  ASSERT_EQ(Run(kEventEdit, page), 0);
  // Written after the edit event has made the page a draft, so this is the content that publishing
  // sends and the server check below expects.
  server_->WriteLocal("p.htm", Page("<img src=\"images/own.gif\"><img src=\"images/shared.gif\">"));
  server_->WriteLocal("images/own.gif", "own");
  server_->WriteLocal("images/shared.gif", "shared");
  // This second draft is the only reason shared.gif survives; own.gif has no other user and must
  // go with p.htm.
  Draft("q.htm", Page("<img src=\"images/shared.gif\">"));
  ASSERT_FALSE(GetSiteAssetsTempFolder(page).IsEmpty());
  // The site's "AssetsTemp" folder lies beside its draft folder.
  const std::string loose = server_->localFolder() + "AssetsTemp/loose.jpg";
  std::ofstream(loose) << "j";

  CStringArray assetFiles;
  CString assetsAddress;
  ASSERT_TRUE(LocalPathToFileAddress(GetSiteAssetsTempFolder(page), assetsAddress));
  ListFilesUnderFolder(assetsAddress, assetFiles);
  // Makes sure the folder walk really sees loose.jpg, the one file there, before its disappearance
  // is put down to the clean-up.
  ASSERT_EQ(assetFiles.GetSize(), 1) << pl::ToUtf8(assetsAddress);

  ASSERT_EQ(Run(kEventPublish, page), 0);
  EXPECT_EQ(server_->ReadServer("p.htm"), Page("<img src=\"images/own.gif\"><img src=\"images/shared.gif\">"));
  EXPECT_FALSE(server_->LocalHas("p.htm"));
  EXPECT_FALSE(server_->LocalHas("images/own.gif"));
  EXPECT_TRUE(server_->LocalHas("images/shared.gif"));
  EXPECT_TRUE(server_->LocalHas("q.htm"));
  EXPECT_FALSE(std::filesystem::exists(loose));
}

TEST_F(DraftDependents, ADraftWhoseNoteCannotBeReadKeepsItsFiles) {
  server_->WriteServer("p.htm", "<p>live</p>");
  const CString page = server_->Web("p.htm");
  ASSERT_EQ(Run(kEventEdit, page), 0);
  server_->WriteLocal("p.htm", Page("<img src=\"images/a.gif\">"));
  server_->WriteLocal("images/a.gif", "a");
  Draft("broken.htm", Page("<img src=\"images/a.gif\">"));
  // Replaces the draft's note with bytes that do not form one, so its state can no longer be read
  // from it.
  server_->WriteLocal("_notes/broken.htm.qno", "\x01\x02 not a note");
  // Without this, a note cached before the damage could still answer and the unreadable case would
  // not be reached.
  NotesCacheClear();

  ASSERT_EQ(Run(kEventPublish, page), 0);
  EXPECT_TRUE(server_->LocalHas("broken.htm"));
  // Publishing p.htm makes a.gif a candidate, so it survives only if broken.htm still counts as
  // using it.
  EXPECT_TRUE(server_->LocalHas("images/a.gif"));
}

}  // namespace
