// What the tests of the transfer steps and gets share: a listener that
// records the events it hears and answers as told, scripted yes-to-all,
// site error and custom message dialogs, and a folder site with a server
// folder and a local folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/agents/agent_test_support.h"
#include "SiteFTP/transfer/agents/filesystem_agent.h"
#include "SiteFTP/transfer/events/transfer_listener.h"
#include "SiteFTP/transfer/glue/custom_message.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "SiteFTP/transfer/glue/site_error_dialog.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/system/message_box.h"

namespace step_testing {

namespace fs = std::filesystem;
using agent_testing::Wide;

inline ConnectRequest ConnectTo(CSiteInfo* site, bool reportErrors = false, const CString& password = CString()) {
  ConnectRequest request;
  request.site = site;
  request.reportErrors = reportErrors;
  request.password = password;
  return request;
}

inline EnsureConnectedRequest EnsureFor(CSiteInfo* site, bool showStatus = false) {
  EnsureConnectedRequest request;
  request.site = site;
  request.showStatus = showStatus;
  return request;
}

inline std::string Text(int id) { return pl::ToUtf8(CString(LookupNumberedString(id))); }

// Makes the parent folders first, because an ofstream creates the file but no folder. Binary mode
// keeps line ends and lengths as given, and an existing file is replaced.
inline void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string Read(const std::string& path) { return pl::ScratchFolder::Read(path); }

// Records "event" or "event:text" for the texts a test names, and answers
// questions through the handlers it is given.
class EventLog : public TransferListener {
 public:
  int Handle(TransferManager& manager, TransferEvent event) override {
    TransferListener::Handle(manager, event);
    std::string line = std::to_string(event);
    if (event == kTransferStatusText) line += ":" + pl::ToUtf8(manager.text10);
    if (event == kTransferCheckedOutByOther || event == kTransferCheckedOutByUser)
      line += ":" + pl::ToUtf8(manager.text6) + "|" + pl::ToUtf8(manager.text7);
    if (event == kTransferServerFolderCreated || event == kTransferLocalItemCreated)
      line += ":" + pl::ToUtf8(manager.text3);
    events.push_back(line);
    if (auto answer = answers.find(event); answer != answers.end()) answer->second(manager);
    return 0;
  }
  // Counts an event with or without text. The colon in the prefix matters: event 6 must match "6"
  // and "6:...", but not "62" or "65".
  int Count(TransferEvent event) const {
    int count = 0;
    for (const std::string& line : events)
      if (line == std::to_string(event) || line.rfind(std::to_string(event) + ":", 0) == 0) ++count;
    return count;
  }
  // Compares whole lines, so an event recorded with its text must be asked for with that text:
  // "42" does not match "42:Connected to Shop.".
  bool Heard(const std::string& line) const {
    for (const std::string& heard : events)
      if (heard == line) return true;
    return false;
  }

  std::vector<std::string> events;
  // Handlers by event number. Each gets the sender's own manager by reference, so what it sets
  // there is what the sender finds when the notification returns.
  std::map<int, std::function<void(TransferManager&)>> answers;
};

// Takes the place of the yes-to-all question while it lives and puts the former one back. Two of
// them must go in the reverse order of their making, or a pointer to a dead one is put back.
class ScriptedQuestion : public YesToAllQuestion {
 public:
  ScriptedQuestion() : former_(SetYesToAllQuestion(this)) {}
  ~ScriptedQuestion() override { SetYesToAllQuestion(former_); }
  int Ask(const CString& text, bool offerToAll) override {
    asked.push_back(pl::ToUtf8(text) + (offerToAll ? " [to all]" : ""));
    // With no reply left the question is cancelled, so a step that asks more often than the test
    // planned gets no consent by chance. The text is already in asked by then.
    if (replies.empty()) return kAnswerCancel;
    const int reply = replies.front();
    replies.pop_front();
    return reply;
  }
  std::deque<int> replies;
  std::vector<std::string> asked;

 private:
  YesToAllQuestion* former_;
};

// Stands in for the site error dialog in the same way: installed by the constructor, the former
// one restored by the destructor.
class ScriptedSiteErrors : public SiteErrorAsker {
 public:
  ScriptedSiteErrors() : former_(SetSiteErrorDialog(this)) {}
  ~ScriptedSiteErrors() override { SetSiteErrorDialog(former_); }
  int Show(const SiteErrorRequest& request) override {
    shown.push_back(request);
    // Runs before the replies are looked at, so the hook can still queue the answer to this very
    // request.
    if (onShow) onShow(request);
    // Without a scripted reply the request gets the default answer for its options, not a cancel
    // as in ScriptedQuestion.
    if (replies.empty()) return DefaultSiteErrorAnswer(request.options);
    const int reply = replies.front();
    replies.pop_front();
    return reply;
  }
  std::deque<int> replies;
  std::vector<SiteErrorRequest> shown;
  std::function<void(const SiteErrorRequest&)> onShow;

 private:
  SiteErrorAsker* former_;
};

class ScriptedCustomMessage : public CustomMessageAsker {
 public:
  ScriptedCustomMessage() : former_(SetCustomMessageDialog(this)) {}
  ~ScriptedCustomMessage() override { SetCustomMessageDialog(former_); }
  int Show(const CustomMessageRequest& request) override {
    shown.push_back(request);
    return reply;
  }
  // One standing answer for every message; unlike the queued replies above it is not used up, so a
  // test changes it between calls.
  int reply = 0;
  std::vector<CustomMessageRequest> shown;

 private:
  CustomMessageAsker* former_;
};

// The numbered texts, and a clean command: nothing handled, skipped or
// asked yet.
class StepTest : public ::testing::Test {
 protected:
  StepTest() {
    pl::InstallStringResourceLoader();
    // The former handle must be read before the next line replaces it, since the destructor puts
    // it back.
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    ClearHandledItems();
    SkippedFiles().clear();
    CSites::Get().BeginOperation();
  }
  ~StepTest() override {
    AfxSetResourceHandle(previousResources_);
    // These lists belong to the program, not to the fixture. An item left here would count as
    // handled in a later test that does not clear them itself, and its step could be passed over.
    ClearHandledItems();
    SkippedFiles().clear();
  }

 private:
  HINSTANCE previousResources_ = nullptr;
};

// A folder site: its server side and its local copy are scratch folders.
class FolderSiteTest : public StepTest {
 protected:
  FolderSiteTest() : server_("ql-steps-server"), local_("ql-steps-local") {
    site_.m_SiteName = u"Shop";
    site_.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    // The server folder is given without a closing slash, the local one with its backslash; the
    // connect test relies on the slash being added.
    site_.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(server_.path()));
    site_.m_LocalDirectory = CString(pl::FromNative(local_.path())) + u"\\";
    site_.m_UserAlias = u"Ann";
    site_.m_RemoteAccess.m_User = u"ann";
    site_.m_EmailAddress = u"ann@example.test";
    // The agent is reached through a program-wide function and outlives the fixture, so a
    // connection to another test's scratch folder is dropped here and again in the destructor.
    GetFilesystemAgent().Disconnect(nullptr);
  }
  ~FolderSiteTest() override { GetFilesystemAgent().Disconnect(nullptr); }

  // ServerFile and LocalFile give native paths for the test's own disk access; ServerPath gives
  // the same server path as the CString the steps take.
  std::string ServerFile(const std::string& path) const { return server_.path() + "/" + path; }
  std::string LocalFile(const std::string& path) const { return local_.path() + "/" + path; }
  CString ServerPath(const std::string& path) const { return CString(pl::FromNative(server_.path() + "/" + path)); }

  pl::ScratchFolder server_;
  pl::ScratchFolder local_;
  CSiteInfo site_;
  agent_testing::RecordingStatusDialog status_;
};

// Ann's site "Shop" on the loopback FTP server, with check-in and check-out,
// its local root the folder.
inline void MakeLoopbackFtpSite(CSiteInfo& site, const QVVerIR::testing::FtpTestServer& server,
                                const pl::ScratchFolder& local) {
  site.m_SiteName = u"Shop";
  site.m_RemoteAccess.m_AccessType = kAccessFTP;
  site.m_RemoteAccess.m_Host = Wide("127.0.0.1:" + std::to_string(server.port()));
  site.m_RemoteAccess.m_User = Wide(QVVerIR::testing::FtpTestServer::kUser);
  site.m_RemoteAccess.m_Password = Wide(QVVerIR::testing::FtpTestServer::kPassword);
  site.m_RemoteAccess.m_SavePassword = true;
  site.m_RemoteAccess.m_EnableCheckInOut = true;
  site.m_LocalDirectory = CString(pl::FromNative(local.path())) + u"\\";
  site.m_UserAlias = u"Ann";
  site.m_EmailAddress = u"ann@example.test";
  site.m_UseMetafile = false;
}

}  // namespace step_testing
