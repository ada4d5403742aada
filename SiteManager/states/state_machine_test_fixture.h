// The page-state machine's tests: pages of a real site on a folder server
// whose states come from real drafts and design notes, handlers and a
// background-check starter that record what they are asked, and listeners
// that record what the machine tells them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/page_state_handlers.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/test_workflow_settings.h"
#include "SiteManager/workflow/workflow_test_fixture.h"
#include "platform/notes/notes_entry_points.h"

// Checks and effects that log "check <event>" and "effect <event>".
class RecordingHandlers : public PageStateHandlers {
 public:
  RecordingHandlers() : former_(SetPageStateHandlers(this)) {}
  ~RecordingHandlers() override { SetPageStateHandlers(former_); }
  int Check(FileStateManager&, int event) override {
    log.push_back(std::string("check ") + pl::ToUtf8(GetEventName(event)));
    return checkAnswer;
  }
  int Effect(FileStateManager& manager, int event) override {
    log.push_back(std::string("effect ") + pl::ToUtf8(GetEventName(event)));
    if (duringEffect) duringEffect(manager);
    if (failure) throw *failure;
    return effectAnswer;
  }

  std::vector<std::string> log;
  int checkAnswer = 0;
  int effectAnswer = 0;
  std::optional<FSMException> failure;
  std::function<void(FileStateManager&)> duringEffect;

 private:
  PageStateHandlers* former_;
};

class RecordedCheck : public PageCheck {
 public:
  RecordedCheck(std::vector<std::string>& log, int id) : log_(log), id_(id) {}
  ~RecordedCheck() override { log_.push_back("closed " + std::to_string(id_)); }
  void Cancel() override { log_.push_back("cancelled " + std::to_string(id_)); }

 private:
  std::vector<std::string>& log_;
  int id_;
};

// Starts a recorded check for every address while starting is set.
class RecordingStarter : public PageCheckStarter {
 public:
  RecordingStarter() : former_(SetPageCheckStarter(this)) {}
  // Frees what no last message took.
  ~RecordingStarter() override {
    SetPageCheckStarter(former_);
    for (size_t i = 0; i < results.size(); ++i) {
      if (finished[i]) continue;
      delete results[i]->check;
      delete results[i];
    }
  }
  PageCheck* Start(const CString& address, FSMAsyncResult* result) override {
    if (!starting) return nullptr;
    addresses.push_back(pl::ToUtf8(address));
    results.push_back(result);
    finished.push_back(false);
    result->check = new RecordedCheck(log, static_cast<int>(results.size()));
    return result->check;
  }

  // Queues a message of check i (from 0) as its channel thread would; a
  // result other than resolved is its check's last.
  void Post(size_t i, int kind) {
    if (kind != kAsyncResolved) finished[i] = true;
    PostAsyncMessage(MakeAsyncMessage(kind, results[i]));
  }

  bool starting = true;
  std::vector<std::string> addresses;
  std::vector<FSMAsyncResult*> results;  // owned by their checks' last messages
  std::vector<bool> finished;
  std::vector<std::string> log;

 private:
  PageCheckStarter* former_;
};

// "kind before|after address" per message.
class FileChangeLog : public FileStateManager::FileChangeListener {
 public:
  FileChangeLog() { ListenTo(&FileStateManager::FileChangeListeners()); }
  int ListenToMessage(FileStateManager*, const FileStateManager::FileChangeMessage& message) override {
    entries.push_back(std::to_string(message.kind) + (message.before ? " before " : " after ") +
                      pl::ToUtf8(*message.url));
    return 0;
  }
  std::vector<std::string> entries;
};

class StateChangeLog : public FileStateManager::StateChangeListener {
 public:
  StateChangeLog() { ListenTo(&FileStateManager::StateChangeListeners()); }
  int ListenToMessage(FileStateManager* manager, const FileStateManager::StateChangeMessage& message) override {
    messages.push_back(message);
    if (onMessage) onMessage(*manager, message);
    return 0;
  }
  std::vector<FileStateManager::StateChangeMessage> messages;
  std::function<void(FileStateManager&, const FileStateManager::StateChangeMessage&)> onMessage;
};

class StateMachineTest : public WorkflowTest {
 protected:
  void SetUp() override {
    WorkflowTest::SetUp();
    WriteShared("Strings/page_workflow.xml", pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/page_workflow.xml"));
    LoadStringTables();
    BindBuiltInNotesLibrary();
    ClearPageListCache();
    server_ = &AddSite("folder");
  }
  void TearDown() override {
    while (FileStateManager::ProcessPendingResult()) {
    }
    ClearPageListCache();
    NotesCacheClear();
    WorkflowTest::TearDown();
  }
  // A page in a state: 5 and 2 are local drafts, 4 is handed over for
  // review, 3 has no note.
  CString Page(const std::string& name, int state) {
    const CString address = server_->Web(name);
    server_->WriteServer(name, "<p>live</p>");
    if (state == kStateDraft || state == kStateNew) {
      server_->WriteLocal(name, "<p>draft</p>");
      server_->WriteLocal(name + ".LCK", "");
      EXPECT_TRUE(SetFileDesignNote(address, CString(note_keys::kCurrentState), CString(GetStateName(state))));
    }
    if (state == kStateUnmodifiedWIP) settings_.handedOver.insert(pl::ToUtf8(address));
    return address;
  }

  site_testing::SiteOnServer* server_ = nullptr;
  TestWorkflowSettings settings_;
  RecordingHandlers handlers_;
  RecordingStarter starter_;
};
