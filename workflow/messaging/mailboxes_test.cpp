/*
 * Checks how a file-based message manager turns user ids into mailbox folders, picks a naming
 * scheme, makes folders and guard pages, and reports failures. Two in-memory channels play the
 * site's server and the local mirror; a broker hands them to the messaging IO through which the
 * manager works. A test arranges folders or failures in a channel, calls the manager, then reads
 * back the folders, files, modes and counted calls. Detection of the naming scheme has to run
 * before ids are named if a server's markers are to count.
 */
#include <gtest/gtest.h>

#include <string>

#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/mailbox_cache.h"
#include "workflow/messaging/messaging_test_support.h"

namespace {

using messaging_testing::MemoryChannel;
using messaging_testing::Text;
using messaging_testing::TwoChannelBroker;

// The channels keep paths without the "mem:" part, so "mem:/site/box/" is looked up as the folder
// "/site/box/".
constexpr char kRoot[] = "mem:/site/";
constexpr char kMirror[] = "mem:/mirror/";

class Mailboxes : public ::testing::Test {
 protected:
  Mailboxes() {
    messaging_testing::RegisterTestKinds();
    server_.AddFolderTree("/site/");
    mirror_.AddFolderTree("/mirror/");
  }
  QVMessageManagerFileBased Manager(const char16_t* guardPage = u"index.htm", bool setPermissions = true) {
    return QVMessageManagerFileBased(Text("_qv/ql3beta/messaging/"), Text("_qv/ql3beta/WIPMetaData/"),
                                     CString(guardPage), setPermissions);
  }

  MemoryChannel server_;
  MemoryChannel mirror_;
  // Declared after both channels because it takes their addresses; io_ is in turn built from
  // broker_, so the order of these members matters.
  TwoChannelBroker broker_{&server_, &mirror_};
  QVMessagingIO io_{broker_, Text(kRoot), CString(), Text(kMirror), false};
};

TEST_F(Mailboxes, UserIdsNameTheirFoldersByTheNamingScheme) {
  struct Case {
    const char* id;
    const char* withDots;
    const char* withoutDots;
  };
  const Case cases[] = {
      {"ann@shop.com", "ann_at_shop_com", "ann_at_shop_com"},
      {"a.b.com@shop.com", "a.b.com_at_shop_com", "a_b_com_at_shop_com"},
      {"ann@shop.COM", "ann_at_shop.COM", "ann_at_shop_COM"},
      {"ann@shop.test", "ann_at_shop.test", "ann_at_shop_test"},
      {"ann", "ann", "ann"},
      // What names no single folder names none.
      {"../ann", "", ""},
      {"a/b@shop.com", "", ""},
      {"a\\b", "", ""},
      {"a..b", "", ""},
      {"a\nb", "", ""},
      {"", "", ""},
  };
  QVMessageManagerFileBased dots = Manager();
  QVMessageManagerFileBased noDots = Manager();
  // This marker folder makes detection choose names without dots. The other manager never runs
  // detection and stays with its default, dots.
  server_.AddFolderTree("/site/_qv/use_no_dots/");
  server_.AddFolderTree("/site/_qv/ql3beta/messaging/users/");
  noDots.DetectNamingScheme(io_);
  ASSERT_FALSE(noDots.DotsAllowed());
  for (const Case& c : cases) {
    CString name;
    // A refused id gives status 1 and an empty name, an accepted one gives 0.
    EXPECT_EQ(dots.MailboxNameForUser(Text(c.id), name), *c.withDots ? 0 : 1) << c.id;
    EXPECT_EQ(name, Text(c.withDots)) << c.id;
    noDots.MailboxNameForUser(Text(c.id), name);
    EXPECT_EQ(name, Text(c.withoutDots)) << c.id;
  }
  EXPECT_EQ(dots.GetMailboxFolder(Text("ann@shop.com")), Text("_qv/ql3beta/messaging/users/ann_at_shop_com/"));
  EXPECT_EQ(dots.GetListFolder(), Text("_qv/ql3beta/messaging/users/list/"));
  EXPECT_EQ(dots.GetMailboxFolder(Text("../x")), CString());
}

TEST_F(Mailboxes, ARefusedDotsMarkerSwitchesToNamesWithoutDotsAndLeavesTheOtherMarker) {
  // Making the marker whose own name holds a dot is the probe: if the server refuses it, the
  // manager makes "use_no_dots" instead.
  server_.failures.push_back({"mkdir", "/_qv/use_dots.net", QVVerIR::kNetAccessDenied});
  server_.AddFolderTree("/site/_qv/");
  QVMessageManagerFileBased manager = Manager();
  manager.DetectNamingScheme(io_);
  EXPECT_FALSE(manager.DotsAllowed());
  EXPECT_TRUE(manager.SchemeKnown());
  EXPECT_TRUE(server_.folders.count("/site/_qv/use_no_dots/"));

  QVMessageManagerFileBased next = Manager();
  // Counted before the second manager runs, so that a fresh attempt to make either marker would
  // show as a difference.
  const int mkdirs = server_.CountOperation("mkdir");
  next.DetectNamingScheme(io_);
  EXPECT_FALSE(next.DotsAllowed());
  EXPECT_EQ(server_.CountOperation("mkdir"), mkdirs) << "the marker is found first";
}

TEST_F(Mailboxes, DetectionKeepsDotsWhenTheMarkerCanBeMadeOrNoGuardPageIsNamed) {
  server_.AddFolderTree("/site/_qv/ql3beta/messaging/users/");
  QVMessageManagerFileBased manager = Manager();
  manager.DetectNamingScheme(io_);
  EXPECT_TRUE(manager.DotsAllowed());
  EXPECT_FALSE(manager.SchemeKnown()) << "known only once the marker is found";
  EXPECT_TRUE(server_.folders.count("/site/_qv/use_dots.net/"));
  EXPECT_EQ(server_.files.count("/site/_qv/ql3beta/messaging/users/index.htm"), 1u);
  // Manager() asks for permissions by default, hence a mode on the guard page.
  EXPECT_EQ(server_.modes["/site/_qv/ql3beta/messaging/users/index.htm"], 0664);

  MemoryChannel other;
  // If detection ran here, this marker would turn dots off. Dots still allowed and an empty call
  // list together show that it did not run.
  other.AddFolderTree("/site/_qv/use_no_dots/");
  TwoChannelBroker broker(&other, &mirror_);
  QVMessagingIO io(broker, Text(kRoot), CString(), Text(kMirror), false);
  QVMessageManagerFileBased unguarded = Manager(u"");
  unguarded.DetectNamingScheme(io);
  EXPECT_TRUE(unguarded.DotsAllowed());
  EXPECT_TRUE(other.calls.empty()) << "no guard page, no detection";
}

TEST_F(Mailboxes, TheGuardPageIsWrittenOnceIntoExistingFoldersOnly) {
  server_.AddFolderTree("/site/box/");
  const CString folder = Text("mem:/site/box/");
  // Three refusals that must write nothing: a folder that does not exist, an address without its
  // final slash, and an empty page name.
  EXPECT_FALSE(EnsureGuardPage(Text("index.htm"), Text("mem:/site/none/"), io_, false));
  EXPECT_FALSE(EnsureGuardPage(Text("index.htm"), Text("mem:/site/box"), io_, false));
  EXPECT_FALSE(EnsureGuardPage(CString(), folder, io_, false));
  EXPECT_TRUE(server_.files.empty());
  ASSERT_TRUE(EnsureGuardPage(Text("index.htm"), folder, io_, false));
  const std::string page = server_.files["/site/box/index.htm"];
  EXPECT_EQ(page,
            "<html><head><title>Quillory guard page</title><meta http-equiv=\"Content-Type\" content=\"text/html; "
            "charset=utf-8\"></head><body></body></html>");
  // A page already there counts as success and keeps its content, so a site's own index page
  // survives.
  server_.files["/site/box/index.htm"] = "the site's own";
  EXPECT_TRUE(EnsureGuardPage(Text("index.htm"), folder, io_, false));
  EXPECT_EQ(server_.files["/site/box/index.htm"], "the site's own");
  // The last argument was false in these calls, so no mode may be set.
  EXPECT_EQ(server_.CountOperation("chmod"), 0);
}

TEST_F(Mailboxes, FoldersAreMadeParentsFirstAndAskedForOncePerCacheScope) {
  QVMessageManagerFileBased manager = Manager();
  {
    // While this object lives, folders already ensured are remembered. The first of the three
    // calls asks twice, before and during creation, and the other two add nothing, which gives 2.
    QVMessagingMailboxCache scope;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(manager.EnsureMailboxFolders(Text("_qv/ql3beta/messaging/users/list/"), io_), 0);
    EXPECT_EQ(server_.Count("exists", "/site/_qv/ql3beta/messaging/users/list/"), 2) << "once, and once to create";
    EXPECT_EQ(mirror_.Count("exists", "/mirror/_qv/ql3beta/messaging/users/list/"), 2);
  }
  for (const char* folder : {"/site/_qv/", "/site/_qv/ql3beta/", "/site/_qv/ql3beta/messaging/",
                             "/site/_qv/ql3beta/messaging/users/", "/site/_qv/ql3beta/messaging/users/list/"}) {
    EXPECT_TRUE(server_.folders.count(folder)) << folder;
    EXPECT_EQ(server_.modes[folder], 0775) << folder;
  }
  EXPECT_TRUE(mirror_.folders.count("/mirror/_qv/ql3beta/messaging/users/list/"));
  // With the scope closed the folder is asked for again, but it now exists, so one question is
  // enough and the count goes from 2 to 3.
  manager.EnsureMailboxFolders(Text("_qv/ql3beta/messaging/users/list/"), io_);
  EXPECT_EQ(server_.Count("exists", "/site/_qv/ql3beta/messaging/users/list/"), 3) << "the closed scope forgot";
}

TEST_F(Mailboxes, FailuresOfFolderCreationBecomeStatuses) {
  struct Case {
    int code;
    int status;
  };
  for (const Case& c : {Case{QVVerIR::kNetCancelled, 8}, Case{QVVerIR::kNetAccessDenied, 9}}) {
    MemoryChannel server;
    server.AddFolderTree("/site/");
    // The refusal hits the parent "/site/a/", so "/site/a/b/" must not be made either.
    server.failures.push_back({"mkdir", "/a/", c.code});
    TwoChannelBroker broker(&server, &mirror_);
    QVMessagingIO io(broker, Text(kRoot), CString(), Text(kMirror), false);
    QVMessageManagerFileBased manager = Manager();
    EXPECT_EQ(manager.EnsureRemoteFolder(Text("a/b/"), io), c.status);
    EXPECT_FALSE(server.folders.count("/site/a/b/"));
    // A denial is kept as the last error; a cancellation returns status 8 but leaves the last
    // error at kNetOk.
    EXPECT_EQ(manager.GetLastErrorKind(), c.status == 9 ? c.code : QVVerIR::kNetOk);
  }
  // With no server channel the call gives status 1 instead of failing on the null pointer.
  TwoChannelBroker none(nullptr, &mirror_);
  QVMessagingIO io(none, Text(kRoot), CString(), Text(kMirror), false);
  EXPECT_EQ(Manager().EnsureRemoteFolder(Text("a/"), io), 1);
}

TEST_F(Mailboxes, AdministratorCopiesLieInAnAdminFolderOfTheMirror) {
  // The last argument marks an administrator. It changes local addresses by adding "_admin/" to
  // the folder, while the site's address stays the same.
  QVMessagingIO admin(broker_, Text(kRoot), CString(), Text(kMirror), true);
  EXPECT_EQ(admin.GetLocalURL(Text("_qv/x/")), Text("mem:/mirror/_qv/x/_admin/"));
  EXPECT_EQ(io_.GetLocalURL(Text("_qv/x/")), Text("mem:/mirror/_qv/x/"));
  EXPECT_EQ(admin.GetBaseURL(), Text(kRoot));
  QVMessageManagerFileBased manager = Manager(u"");
  QVMessageQLUserData message(Text("ann@shop.test"), CString(), Text("Ann"), Text("ann@shop.test"), Text("Editor"));
  ASSERT_EQ(manager.SendToFolder(message, Text("_qv/x/"), admin, true), 0);
  // Sending fills in message.id, which names the file in both places; the server's copy lies
  // directly in the folder, without "_admin/".
  EXPECT_EQ(mirror_.files.count("/mirror/_qv/x/_admin/" + pl::ToUtf8(message.id)), 1u);
  EXPECT_EQ(server_.files.count("/site/_qv/x/" + pl::ToUtf8(message.id)), 1u);
}

TEST_F(Mailboxes, AnIdThatNamesNoFolderGetsNoMailbox) {
  QVMessageManagerFileBased manager = Manager();
  QVMessageQLUserData message;
  // The id is refused before any channel is touched. A guard page is named here, so detection
  // would have left calls behind.
  EXPECT_EQ(manager.SendToUser(message, Text("../../etc"), io_, true), 1);
  manager.AddMailbox(Text("a/../b"));
  EXPECT_TRUE(server_.calls.empty());
  EXPECT_TRUE(mirror_.calls.empty());
  int removed = 0;
  MessageKeys fetched, changed;
  // Refresh succeeds with nothing to do, because AddMailbox dropped the id that names no folder.
  EXPECT_EQ(manager.Refresh(removed, fetched, changed, false, io_), 0);
  EXPECT_TRUE(server_.calls.empty()) << "no folder is watched";
}

}  // namespace
