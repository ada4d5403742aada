/*
 * Checks the wording and the image of the action bar against a fake set of facts, with no window,
 * site or server involved. Each test changes a few fields of TestBarFacts, calls
 * BuildActionBarText, RefusalText or OwnerMailLink, and compares the result with texts looked up
 * in the same string tables the bar uses. The fixture loads the real tables from the source tree,
 * so rewording a message there does not break a test, while a changed key, order or separator
 * does.
 */
#include "workflow/workspace/actionbar/action_bar_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "shell/app/frames/status/workspace_state.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/workspace_events.h"

namespace {

// The facts a test sets field by field.
class TestBarFacts final : public ActionBarFacts {
 public:
  int WorkspaceState() override { return workspaceState; }
  int PageFileState() override { return fileState; }
  CString PageAddress() override { return address; }
  bool AnySiteDefined() override { return anySite; }
  bool PageHasSite() override { return hasSite; }
  // Hands out reason and state whatever hasSite says, so a test can show that the bar does not ask
  // when there is no site.
  int SiteConnectionState(CString& reason) override {
    reason = siteReason;
    return siteState;
  }
  bool CanAdministerSite() override { return admin; }
  bool IsDirectEditSite() override { return directEdit; }
  bool Online() override { return online; }
  // An event without an entry may run and has no reason. An entry gives the reason and, apart from
  // it, whether the event may run.
  bool CanProcessEvent(int event, int& reason, CString& detail) override {
    const auto found = refusals.find(event);
    reason = found == refusals.end() ? kBlockNone : found->second.first;
    detail.Empty();
    return found == refusals.end() || found->second.second;
  }
  int LockStatus(CString& name, CString& email) override {
    name = ownerName;
    email = ownerEmail;
    return lockStatus;
  }
  CString UserName() override { return u"Ann"; }
  CString UserEmail() override { return u"ann@example.test"; }
  // Only Bob can be on the site's user list; anyone else has to be shown by the name in the lock.
  CString UserListName(const CString& email) override { return email == u"bob@example.test" ? listedName : CString(); }
  // These fixed answers keep the review, template and draft message lines out of the expected
  // texts.
  bool PageDesignNote(const CString&, CString&) override { return false; }
  bool TextOnlyOutsideTemplates() override { return false; }
  bool TemplatePropertiesOffered() override { return false; }
  // One switch stands for every preference, so the publish and browse hints go on and off
  // together.
  bool Preference(const char16_t*) override { return hints; }
  bool FindDraftMessage(DraftMessageFacts&) override { return false; }
  bool ExistsOnServer(const CString&) override { return false; }
  bool OtherSiteServes(const CString&, CString&, bool&) override { return false; }
  // The two answers differ so that a test can see which form the bar asked for.
  CString AdministratorContact(bool withFallback) override {
    return withFallback ? u"<a href=\"mailto:admin@x\">admin</a> or the manual"
                        : u"<a href=\"mailto:admin@x\">admin</a>";
  }

  // The defaults describe an unmodified site page being browsed online with all events allowed,
  // which gives the browse hint.
  int workspaceState = kWorkspaceBrowse;
  int fileState = kStateUnmodified;
  CString address = u"http://www.example.test/site/page.htm";
  bool anySite = true;
  bool hasSite = true;
  // Counts as enabled; the tests that expect hints on a page with a site depend on it.
  int siteState = 0;
  CString siteReason;
  bool admin = false;
  bool directEdit = false;
  bool online = true;
  bool hints = true;
  // Per event: the reason and whether the event may run all the same.
  std::map<int, std::pair<int, bool>> refusals;
  int lockStatus = FileStateManager::kLockFree;
  CString ownerName;
  CString ownerEmail;
  CString listedName;
};

class ActionBarTextTest : public ConfigurationTest {
 protected:
  // The base fixture must be set up before the tables are written, and they must be written before
  // LoadStringTables reads them.
  void SetUp() override {
    ConfigurationTest::SetUp();
    for (const char* table : {"workspace", "page_workflow", "site_administration"})
      WriteShared(std::string("Strings/") + table + ".xml",
                  pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/" + table + ".xml"));
    LoadStringTables();
  }
  // Looks a text up the way the bar does, so expectations name keys and not wording.
  static CString Text(const char16_t* key) {
    CString text;
    return GetLocalizedString(text, key);
  }

  TestBarFacts facts_;
};

// The contact is the form without the fallback, joined by two blanks.
TEST_F(ActionBarTextTest, APageOutsideEverySiteNamesTheAdministratorWithTheWarningImage) {
  facts_.fileState = kStateNotInSite;
  facts_.hasSite = false;
  const ActionBarText shown = BuildActionBarText(facts_);
  EXPECT_EQ(shown.text, Text(u"action bar/error/out of site") + u"  <a href=\"mailto:admin@x\">admin</a>");
  EXPECT_EQ(shown.image, kActionBarWarningImage);
}

TEST_F(ActionBarTextTest, ADisabledSiteShowsItsReasonWithTheImageOfWhoSwitchedItOff) {
  struct Case {
    int state;
    const char16_t* reason;
    const char16_t* expected;
    int image;
  };
  // Must live as long as the cases, as one of them points into its buffer.
  const CString unknown = Text(u"action bar/site disbled/unknown reason");
  const Case cases[] = {
      {1, u"Switched off\n\rby\ryou", u"Switched off by you", kActionBarInfoImage},
      {2, u"The server did not answer.", u"The server did not answer.", kActionBarWarningImage},
      {2, u"", unknown.GetString(), kActionBarWarningImage},
  };
  for (const Case& c : cases) {
    facts_.siteState = c.state;
    facts_.siteReason = c.reason;
    const ActionBarText shown = BuildActionBarText(facts_);
    EXPECT_EQ(shown.text, c.expected) << c.state;
    EXPECT_EQ(shown.image, c.image) << c.state;
  }
}

// The browse text would answer kStateNotInSite with a warning, but the edit text does not look at
// it. With all events allowed and hints off, nothing is left to show.
TEST_F(ActionBarTextTest, APageNoSiteServesIsEditedWithoutASwitchedOffSite) {
  facts_.hasSite = false;
  facts_.fileState = kStateNotInSite;
  facts_.workspaceState = kWorkspaceEdit;
  facts_.siteState = 2;  // what a site would answer: no site is asked
  facts_.hints = false;
  ActionBarText shown = BuildActionBarText(facts_);
  EXPECT_TRUE(shown.text.IsEmpty()) << pl::ToUtf8(shown.text.View());
  EXPECT_EQ(shown.image, kActionBarInfoImage);
  // Offline it says so, and nothing of a site.
  facts_.online = false;
  shown = BuildActionBarText(facts_);
  EXPECT_EQ(shown.text, Text(u"action bar/info/offline"));
}

// Name and e-mail must both match the user's for the lock to be his own, so changing the name
// alone brings the message back.
TEST_F(ActionBarTextTest, OnesOwnLockIsNoOneElsesEditing) {
  facts_.refusals[ws_event::kEdit] = {kBlockSomeoneEditing, false};
  facts_.lockStatus = FileStateManager::kLockHeld;
  facts_.ownerName = u"Ann";
  facts_.ownerEmail = u"ann@example.test";
  EXPECT_TRUE(RefusalText(facts_, kBlockSomeoneEditing, CString()).IsEmpty());
  facts_.ownerName = u"Ann at home";
  EXPECT_NE(RefusalText(facts_, kBlockSomeoneEditing, CString()).Find(u"mailto:ann@example.test"), -1)
      << "the same e-mail under another name is someone else";
}

TEST_F(ActionBarTextTest, TheLockOwnersMailLinkCannotBeBrokenByHisData) {
  facts_.lockStatus = FileStateManager::kLockHeld;
  facts_.ownerName = u"Bob";
  // The quote, brackets, blank, colon and slashes must come out percent-encoded, leaving one link
  // whose target is this whole string. Only the "@" stays.
  facts_.ownerEmail = u"bob\"><a href=\"http://evil@example.test";
  // An administrator also gets the break lock text after the message.
  facts_.admin = true;
  CString expected;
  FormatLocalizedString(
      expected, u"workspace/error/someone editing",
      CString(u"<a href=\"mailto:bob%22%3E%3Ca%20href%3D%22http%3A%2F%2Fevil@example.test\">Bob</a>"));
  EXPECT_EQ(RefusalText(facts_, kBlockSomeoneEditing, CString()), expected + u"  " + Text(u"workspace/break lock"));
  // The name is shown text, not a target, so its markup is escaped as XML and not percent-encoded.
  EXPECT_EQ(OwnerMailLink(u"bob@example.test", u"Bob </a><a href=\"x\"> & co"),
            u"<a href=\"mailto:bob@example.test\">Bob &lt;/a&gt;&lt;a href=&quot;x&quot;&gt; &amp; co</a>");
  // Bob is on the user list now, so "Robert" replaces the "Bob" of the lock.
  facts_.ownerEmail = u"bob@example.test";
  facts_.listedName = u"Robert";
  EXPECT_NE(RefusalText(facts_, kBlockSomeoneEditing, CString()).Find(u">Robert</a>"), -1)
      << "the site's user list names him";
}

// The steps build on each other: a new page, then a draft, then send refused, then publish refused
// as well. The refusals add up until they are cleared at the end.
TEST_F(ActionBarTextTest, ANewPageInEditWithPublishAndSendAllowedShowsTheFullHint) {
  facts_.workspaceState = kWorkspaceEdit;
  facts_.fileState = kStateNew;
  EXPECT_EQ(BuildActionBarText(facts_).text, Text(u"action bar/info/startup publish or send new hint"));
  facts_.fileState = kStateDraft;
  EXPECT_EQ(BuildActionBarText(facts_).text, Text(u"action bar/info/startup publish or send hint"));
  facts_.refusals[ws_event::kSend] = {kBlockCannotSend, false};
  EXPECT_EQ(BuildActionBarText(facts_).text, Text(u"action bar/info/startup publish hint"));
  // With both events refused there is no hint key, so the refusal stands alone.
  facts_.refusals[ws_event::kPublish] = {kBlockNoPublishRights, false};
  EXPECT_EQ(BuildActionBarText(facts_).text, Text(u"action bar/error/no publish permission"))
      << "neither may run: the publish refusal";
  facts_.hints = false;
  facts_.refusals.clear();
  EXPECT_TRUE(BuildActionBarText(facts_).text.IsEmpty()) << "hints switched off";
}

TEST_F(ActionBarTextTest, TheProgramsOwnPagesShowNoBrowseText) {
  // Shows first that these facts do give a hint, so the empty texts below can only come from the
  // addresses.
  EXPECT_EQ(BuildActionBarText(facts_).text, Text(u"action bar/info/startup browse hint")) << "a site page";
  // The browse pane hands a file address back with its drive's bar
  // percent-encoded.
  CString drafts = GetDraftsPageURL(false);
  drafts.Replace(u"|", u"%7C");
  for (const CString& page : {GetCreditsPageURL(), GetWelcomeFileURL(false), GetTutorialWelcomeURL(), drafts,
                              CString(u"qvinternal:message?id=4")}) {
    facts_.address = page;
    EXPECT_TRUE(BuildActionBarText(facts_).text.IsEmpty()) << pl::ToUtf8(page);
  }
}

// Fixes the whole layout of a refused edit: the draft link, a line break, the refusal, two blanks
// and the contact with its fallback.
TEST_F(ActionBarTextTest, ARefusedEditOfADraftPointsToTheDraftFirst) {
  facts_.fileState = kStateDraft;
  facts_.refusals[ws_event::kEdit] = {kBlockNoEditRights, false};
  CString draft;
  FormatLocalizedString(draft, u"action bar/info/have unpublished draft",
                        CString(u"<a href=\"draft:http://www.example.test/site/page.htm\">"), CString(u"</a>"));
  const ActionBarText shown = BuildActionBarText(facts_);
  EXPECT_EQ(shown.text, draft + u"\n" + Text(u"workspace/error/no edit perms") +
                            u"  <a href=\"mailto:admin@x\">admin</a> or the manual");
  EXPECT_EQ(shown.image, kActionBarWarningImage);
}

}  // namespace
