// The page-state handlers at work on real sites: the handlers installed,
// the page workflow's texts loaded, workflow settings and services a test
// sets, and a progress host that lets a test act at a chosen step.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/handlers/page_handlers.h"
#include "SiteManager/handlers/page_workflow_services.h"
#include "SiteManager/net_progress.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/test_workflow_settings.h"
#include "SiteManager/workflow/workflow_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/notes/notes_entry_points.h"

// Answers the workflow's questions from public fields that a test sets beforehand, and records in
// forgotten which pages the handlers asked to forget. By default there is no review workflow and
// the role may publish.
class TestWorkflowServices : public PageWorkflowServices {
 public:
  bool ReviewWorkflowOn(const CSiteInfo&) override { return reviewWorkflow; }
  bool RoleMayPublish(const CSiteInfo&) override { return mayPublish; }
  bool FindWorkInProgressAddress(const CString& address, CString& handedOver) override {
    // Addresses are compared as exact UTF-8 text, so a test must insert the spelling the handler
    // asks with. A miss leaves handedOver as it was.
    if (!heldForReview.count(pl::ToUtf8(address))) return false;
    handedOver = address;
    return true;
  }
  void RemoveImageEditingNotes(const CString&) override {}
  void ForgetPageImages(const CString& address) override { forgotten.insert(pl::ToUtf8(address)); }
  CString CompanionFile(const CString&) override { return CString(); }
  void ForgetCachedAddress(const CString&) override {}

  bool reviewWorkflow = false;
  bool mayPublish = true;
  std::set<std::string> heldForReview;
  std::set<std::string> forgotten;

 private:
  // Declared last, so it is constructed after the fields the answers come from and destroyed
  // before them.
  ScopedClient<PageWorkflowServices> install_{this};
};

// Calls back with each step the publish effect reports (the transfers'
// own entries report bytes, and are not followed).
class SteppingProgress : public NetProgressHost {
 public:
  // The former host is kept and put back by the destructor, so these objects must be nested and
  // end in reverse order.
  SteppingProgress() : former_(SetNetProgressHost(this)) {}
  ~SteppingProgress() override { SetNetProgressHost(former_); }
  std::unique_ptr<NetProgressEntry> Open(const CString& title, const CString&, bool) override {
    // Records the title of every entry opened, watched or not.
    titles.push_back(pl::ToUtf8(title));
    CString watched;
    // The title is compared as localized text, so the string tables must be loaded before the
    // entry opens; HandlersTest::SetUp does that.
    GetLocalizedString(watched, u"FileStateHandlers/publishing page title");
    return std::make_unique<Entry>(*this, title == watched);
  }
  bool SetShowFlag(bool) override { return false; }
  void Pump() override {}

  std::function<void(long long step)> onStep;
  std::vector<std::string> titles;

 private:
  class Entry : public NetProgressEntry {
   public:
    Entry(SteppingProgress& host, bool watched) : host_(host), watched_(watched) {}
    // onStep runs inside the reporting call, so whatever the test does there is finished before
    // the effect goes on to its next step.
    void SetProgress(long long position, long long) override {
      if (watched_ && host_.onStep) host_.onStep(position);
    }
    bool IsCancelled() override { return false; }

   private:
    SteppingProgress& host_;
    bool watched_;
  };
  NetProgressHost* former_;
};

// Base for tests that send events through FileStateManager and then look at the notes, locks and
// files that result.
class HandlersTest : public WorkflowTest {
 protected:
  void SetUp() override {
    WorkflowTest::SetUp();
    // The texts must be in the shared folder before LoadStringTables runs.
    WriteShared("Strings/page_workflow.xml", pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/page_workflow.xml"));
    LoadStringTables();
    BindBuiltInNotesLibrary();
    ClearPageListCache();
  }
  void TearDown() override {
    // The call in the condition does the work, so the body is empty. Results still pending are
    // used up here, before the caches and the base fixture are taken down.
    while (FileStateManager::ProcessPendingResult()) {
    }
    ClearPageListCache();
    NotesCacheClear();
    WorkflowTest::TearDown();
  }

  static CString Note(const CString& address, const char16_t* key) {
    CString value;
    GetFileDesignNote(address, CString(key), value);
    return value;
  }
  // The note of a file on the server side, read from the server's folder.
  static CString ServerNote(const site_testing::SiteOnServer& server, const std::string& name, const char16_t* key) {
    // Goes by the file's path in the server's own folder, where Note goes by the page's address.
    CString value;
    NotesCacheGetNote(CString(pl::FromNative(server.serverFolder() + "/" + name)), CString(key), value);
    return value;
  }
  static void SetServerNote(const site_testing::SiteOnServer& server, const std::string& name, const char16_t* key,
                            const char16_t* value) {
    NotesCacheSetNote(CString(pl::FromNative(server.serverFolder() + "/" + name)), CString(key), CString(value));
    // Cleared so that later reads don't rest on the entry just set here.
    NotesCacheClear();
    // Hands the notes file to the WebDAV server's user as well.
    server.WriteServer("handed.txt", "");
  }
  CString LiveOwner(const CString& page) {
    CString owner, email;
    try {
      // A failed lookup is swallowed and owner returned as it stands, so an empty answer alone
      // doesn't prove the page unlocked.
      manager_.GetLockOwner(page, kLocationLive, owner, email);
    } catch (const CZSiteManagerException&) {
    }
    return owner;
  }
  // Runs the event and answers the failure's code (0 when none).
  static int Run(int event, const CString& page, FSMException* failure = nullptr,
                 FileStateManager::OpArgs* args = nullptr) {
    try {
      // A result of 1 becomes 0 and any other becomes -1, while a thrown FSMException gives its
      // own code. Other exceptions pass through to the test.
      return FileStateManager::ProcessEventForURL(event, page, args) == 1 ? 0 : -1;
    } catch (const FSMException& thrown) {
      if (failure) *failure = thrown;
      return thrown.code;
    }
  }

  // Members are built in this order and destroyed in reverse, so the settings and services are
  // there for as long as the handlers are.
  TestWorkflowSettings settings_;
  TestWorkflowServices services_;
  PageWorkflowHandlers handlers_;
};
