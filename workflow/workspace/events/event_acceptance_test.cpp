/*
 * Checks the event rules through DecideWorkspaceEvent alone, with made-up facts and no server.
 * BrowsedPage and Editing give facts under which the checks pass, LockedBy and Failing build
 * callbacks that report a lock or a failed condition, and each case changes only what its rule
 * depends on. A table covers the page events with both answer and reason; two further tests follow
 * a draft through review and a failure of the site manager.
 */
#include "workflow/workspace/events/event_acceptance.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/page_state_tables.h"
#include "shell/app/frames/status/workspace_state.h"
#include "workflow/workspace/workspace_events.h"

namespace {

constexpr int kNoFile = 1;
// Stands for a page that is there and unlocked; the rules look only for 1 and 3, so 2 triggers
// neither.
constexpr int kFree = 2;
constexpr int kLocked = 3;

// An unmodified site page, browsed online, the user Ann with her e-mail.
EventAcceptanceFacts BrowsedPage() {
  // What is not set keeps the header's default: no direct edit, last status 200, edit rights
  // present, no role and no draft message.
  EventAcceptanceFacts f;
  f.online = true;
  f.connectionOK = true;
  f.state = kWorkspaceBrowse;
  f.fileState = kStateUnmodified;
  f.pageURL = u"http://site.test/page.htm";
  f.hasSite = true;
  f.userName = u"Ann";
  f.userEmail = u"ann@site.test";
  f.workflowLockName = u"Review workflow";
  f.serverStatus = [](CString&, CString&) { return kFree; };
  f.precheck = [](int, int&) { return true; };
  return f;
}

EventAcceptanceFacts Editing(int fileState) {
  EventAcceptanceFacts f = BrowsedPage();
  f.state = kWorkspaceEdit;
  f.fileState = fileState;
  return f;
}

// The returned function keeps the two pointers and not the text, so the strings must outlive it,
// as literals do.
std::function<int(CString&, CString&)> LockedBy(const char16_t* name, const char16_t* email) {
  return [=](CString& ownerName, CString& ownerEmail) {
    ownerName = name;
    ownerEmail = email;
    return kLocked;
  };
}

// Fails one file-state event and passes the others. The event is a kEvent number as precheck
// receives it, not a ws_event one. The code matters only for kEventEdit, since the other rules
// ignore it.
std::function<bool(int, int&)> Failing(int failingEvent, int code) {
  return [=](int event, int& failure) {
    if (event != failingEvent) return true;
    failure = code;
    return false;
  };
}

// One row of the table: facts fills the whole structure, and both answer and reason are checked,
// since an allowed event may carry a reason too.
struct AcceptanceCase {
  const char* name;
  int event;
  std::function<void(EventAcceptanceFacts&)> facts;
  bool answer;
  int reason;
};

TEST(EventAcceptance, EachEventFollowsItsRules) {
  using namespace ws_event;
  // Turns a small change into a function that first resets the facts to the browsed page, so that
  // no row depends on another.
  const auto browsed = [](auto change) {
    return [=](EventAcceptanceFacts& f) {
      f = BrowsedPage();
      change(f);
    };
  };
  const auto editing = [](int fileState, auto change) {
    return [=](EventAcceptanceFacts& f) {
      f = Editing(fileState);
      change(f);
    };
  };
  const auto same = [](EventAcceptanceFacts&) {};
  const std::vector<AcceptanceCase> cases = {
      {"create offline without a site", kCreate, browsed([](auto& f) {
         f.online = false;
         f.hasSite = false;
       }),
       true, kBlockNone},
      {"edit of a free page", kEdit, browsed(same), true, kBlockNone},
      {"edit offline", kEdit, browsed([](auto& f) { f.online = false; }), false, kBlockNone},
      {"edit while editing", kEdit, editing(kStateDraft, same), false, kBlockNone},
      {"edit of a draft in review's folder", kEdit, browsed([](auto& f) { f.inWIPFolder = true; }), false, kBlockNone},
      {"edit locked by the same e-mail", kEdit,
       browsed([](auto& f) { f.serverStatus = LockedBy(u"Ann elsewhere", u"ann@site.test"); }), false,
       kBlockOwnLockElsewhere},
      {"edit locked by the same name, another e-mail", kEdit,
       browsed([](auto& f) { f.serverStatus = LockedBy(u"Ann", u"ann@home.test"); }), true, kBlockNone},
      {"edit locked by the workflow", kEdit,
       browsed([](auto& f) { f.serverStatus = LockedBy(u"Review workflow", u""); }), false, kBlockWorkflowLock},
      {"edit locked by someone else", kEdit,
       browsed([](auto& f) { f.serverStatus = LockedBy(u"Bo", u"bo@site.test"); }), false, kBlockSomeoneEditing},
      {"edit after a 401", kEdit, browsed([](auto& f) { f.lastStatusCode = 401; }), false, kBlockNoEditRights},
      {"edit of a frameset after a 401", kEdit, browsed([](auto& f) {
         // The 401 alone would refuse with kBlockNoEditRights, as in the row above; the frameset
         // is looked at first.
         f.lastStatusCode = 401;
         f.framesetShown = true;
       }),
       true, kBlockNone},
      {"edit of a file that is no page", kEdit, browsed([](auto& f) { f.precheck = Failing(kEventEdit, 10); }), false,
       kBlockNotEditable},
      {"edit of a missing page", kEdit, browsed([](auto& f) { f.precheck = Failing(kEventEdit, 12); }), false,
       kBlockNotOnServer},
      {"edit of a folder address on the server", kEdit, browsed([](auto& f) {
         // With code 12 "page.htm" is refused as not on the server. An address ending in "/"
         // passes, because the status is 2 and not 1.
         f.pageURL = u"http://site.test/folder/";
         f.precheck = Failing(kEventEdit, 12);
       }),
       true, kBlockNone},
      {"edit refused by another condition", kEdit, browsed([](auto& f) { f.precheck = Failing(kEventEdit, 1); }), false,
       kBlockNoEditRights},
      {"edit of a draft that lost its server lock", kEdit, browsed([](auto& f) {
         f.fileState = kStateDraft;
         // Allowed with a reason set: the answer is what permits the edit, not an empty reason.
         f.noServerLockForDraft = true;
       }),
       true, kBlockNoServerLock},
      {"edit of a page gone from the server", kEdit,
       browsed([](auto& f) { f.serverStatus = [](CString&, CString&) { return kNoFile; }; }), false, kBlockNotOnServer},
      {"finish later editing offline", kFinishLater, editing(kStateDraft, [](auto& f) { f.online = false; }), true,
       kBlockNone},
      {"finish later browsing", kFinishLater, browsed(same), false, kBlockNone},
      {"publish of a draft", kPublish, editing(kStateDraft, same), true, kBlockNone},
      {"publish without the right", kPublish,
       editing(kStateDraft, [](auto& f) { f.precheck = Failing(kEventPublish, 3); }), false, kBlockNoPublishRights},
      {"publish on a direct-edit site", kPublish, editing(kStateDraft, [](auto& f) { f.directEdit = true; }), false,
       kBlockNone},
      {"save and publish off direct edit", kSaveAndPublish, editing(kStateDraft, same), false, kBlockNone},
      {"save and publish on direct edit offline", kSaveAndPublish,
       editing(kStateNew,
               [](auto& f) {
                 // Saving and publishing does not ask for a connection, only for an edited new
                 // page or draft on a direct-edit site.
                 f.directEdit = true;
                 f.online = false;
               }),
       true, kBlockNone},
      {"revert of a draft", kRevert, editing(kStateDraft, same), true, kBlockNone},
      {"revert of a new page", kRevert, editing(kStateNew, same), false, kBlockNone},
      {"delete of a new page offline skips the precheck", kDelete,
       editing(kStateNew,
               [](auto& f) {
                 f.online = false;
                 // This precheck would refuse if it were called; the next row shows that it does
                 // so online.
                 f.precheck = Failing(kEventDelete, 1);
               }),
       true, kBlockNone},
      {"delete online with a failing precheck", kDelete,
       editing(kStateNew, [](auto& f) { f.precheck = Failing(kEventDelete, 1); }), false, kBlockNone},
      {"send with a failing precheck falls back to e-mail review", kSend,
       editing(kStateDraft, [](auto& f) { f.precheck = Failing(kEventSend, 3); }), true, kBlockCannotSend},
      {"send offline", kSend, editing(kStateDraft, [](auto& f) { f.online = false; }), false, kBlockNone},
      {"remove page offline", kRemovePage, editing(kStateDraft, [](auto& f) { f.online = false; }), true, kBlockNone},
      {"remove a lock file without edit rights", kRemovePage, browsed([](auto& f) {
         // Missing rights first turn the answer to false, but the lock-file rule then returns true
         // outright.
         f.pageURL = u"http://site.test/x.LCK";
         f.hasEditRights = false;
       }),
       true, kBlockNone},
      {"remove the home page", kRemovePage, browsed([](auto& f) { f.siteHomePage = u"HTTP://SITE.TEST/PAGE.HTM"; }),
       false, kBlockNoEditRights},
      {"remove a page someone edits", kRemovePage,
       browsed([](auto& f) { f.serverStatus = LockedBy(u"Bo", u"bo@site.test"); }), false, kBlockSomeoneEditing},
      {"remove a folder address", kRemovePage, browsed([](auto& f) { f.pageURL = u"http://site.test/f/"; }), false,
       kBlockNotOnServer},
      {"publish as without the role's right", kPublishAs,
       editing(kStateDraft,
               [](auto& f) {
                 // roleCanPublish counts only together with hasRole. Everything else allows the
                 // event here, so the role alone refuses it.
                 f.hasRole = true;
                 f.roleCanPublish = false;
               }),
       false, kBlockNone},
      {"an event without rules", 12, browsed(same), false, kBlockNone},
  };
  for (const AcceptanceCase& c : cases) {
    EventAcceptanceFacts facts;
    c.facts(facts);
    // No row expects -1, so a path that failed to write the reason would show up.
    int reason = -1;
    EXPECT_EQ(DecideWorkspaceEvent(c.event, facts, reason, nullptr), c.answer) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }
}

// Starts from a draft in transit that Ann received from Bo, and then changes one fact at a time.
// Editing, sending and cancelling depend on being a recipient in the inbox, taking back on being
// the sender.
TEST(EventAcceptance, DraftsInReviewNeedTheRecipientInTheInbox) {
  EventAcceptanceFacts f = BrowsedPage();
  f.state = kWorkspaceInBox;
  f.hasDraftMessage = true;
  f.draft.inTransit = true;
  f.draft.isPrimary = true;
  f.draft.sender = u"bo@site.test";
  f.draft.recipients = {CString(u"ann@site.test")};
  // The extension is compared in lower case, so "JPG" makes this an image and the text-only role
  // below is refused.
  f.draft.draftFileName = u"QVWIP/0123456789abcdef/photo.JPG";
  f.userIsRecipient = true;
  f.draftSiteIsPageSite = true;
  int reason = 0;
  EXPECT_TRUE(DecideWorkspaceEvent(ws_event::kEditWIP, f, reason, nullptr));
  EXPECT_TRUE(DecideWorkspaceEvent(ws_event::kSendWIP, f, reason, nullptr));
  EXPECT_FALSE(DecideWorkspaceEvent(ws_event::kTakeBackWIP, f, reason, nullptr)) << "Ann is no sender";
  f.roleTextOnly = true;
  EXPECT_FALSE(DecideWorkspaceEvent(ws_event::kEditWIP, f, reason, nullptr)) << "an image for a text-only role";
  f.roleTextOnly = false;
  // Cancelling reads this flag and not the recipients list, which still holds Ann.
  f.userIsRecipient = false;
  EXPECT_FALSE(DecideWorkspaceEvent(ws_event::kCancelWIP, f, reason, nullptr));
  // The user is now the sender, and the list holds only Ann's e-mail, so both conditions for
  // taking the draft back are met.
  f.userEmail = u"bo@site.test";
  EXPECT_TRUE(DecideWorkspaceEvent(ws_event::kTakeBackWIP, f, reason, nullptr)) << "the sender, no recipient";
}

TEST(EventAcceptance, ASiteFailureRefusesWithItsText) {
  EventAcceptanceFacts f = BrowsedPage();
  // The return type is spelled out because a lambda that only throws is deduced as void, which
  // does not fit a callback returning int.
  f.serverStatus = [](CString&, CString&) -> int {
    throw CZSiteManagerException(u"no route", kSMOpQuery, kSMNoConnection, 1, CString(), CString(), 0);
  };
  int reason = 0;
  CString error;
  // The browsed page is reachable and not being edited, so DecideEdit gets as far as the status
  // query and the exception comes from there.
  EXPECT_FALSE(DecideWorkspaceEvent(ws_event::kEdit, f, reason, &error));
  EXPECT_EQ(reason, kBlockSiteError);
  EXPECT_EQ(error, u"no route");
}

}  // namespace
