/*
 * Tries out the server settings being edited: connects with the values typed, enters the server
 * folder, lists it and tells the user the outcome. TestServerConnection leads the steps, while a
 * RunningTest object marks the test as running and on every exit disconnects and restores the
 * access settings and the site window's folder. The steps share the context's agent and its
 * siteWindowFolder, so they must run in order: the login folder is read before a relative folder
 * is entered.
 */
#include "siteviews/shared/definition/server_connection_probe.h"

#include <vector>

#include "SiteFTP/definitions/site_cache/site_cache_ui.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "shell/app/messages/app_message_box.h"
#include "siteviews/shared/definition/site_definition.h"

namespace {

// The application's name in the resource library.
constexpr int kAppTitleText = 0xE000;

bool testRunning = false;

// Sets the running mark and puts back what the test changes, on every way
// out.
class RunningTest {
 public:
  // The old values are copied before the test writes its own. The access_ member is declared ahead
  // of the three read through it, as members are initialised in that order.
  explicit RunningTest(const ServerTestContext& context)
      : context_(context),
        access_(context.definition.site.m_RemoteAccess),
        kind_(access_.m_AccessType),
        secure_(access_.m_UseSFTP),
        passive_(access_.m_PassiveFTP),
        folder_(context.siteWindowFolder) {
    testRunning = true;
  }
  // Disconnects while the site still has the settings the connection was made with, then restores
  // them. The running mark is cleared last.
  ~RunningTest() {
    context_.agent.Disconnect(&context_.definition.site);
    context_.siteWindowFolder = folder_;
    access_.m_AccessType = kind_;
    access_.m_UseSFTP = secure_;
    access_.m_PassiveFTP = passive_;
    testRunning = false;
  }
  RunningTest(const RunningTest&) = delete;
  RunningTest& operator=(const RunningTest&) = delete;

 private:
  // Held by reference, so the context must outlive this object.
  const ServerTestContext& context_;
  CRemoteAccess& access_;
  const int kind_;
  const bool secure_;
  const bool passive_;
  const CString folder_;
  // Keeps a connection lost meanwhile from being dropped under the test.
  TransferRunningScope transfer_;
};

void Tell(const ServerTestContext& context, const CString& text, UINT icon) {
  AppMessageBox(context.parent, text, icon, 0);
}

// A host that was not found gets a fixed text; for other failures the agent's last error is the
// detail.
void TellConnectFailed(const ServerTestContext& context, int result) {
  const CString detail = result == kConnectHostNotFound ? CString(LookupNumberedString(kHostNotFoundText))
                                                        : context.agent.GetLastErrorText();
  CString message;
  Tell(context, FormatNumberedString(message, kConnectFailedText, detail.GetString()), MB_ICONEXCLAMATION);
}

void TellFolderFailed(const ServerTestContext& context, const CString& folder) {
  const CString name = context.agent.GetDescription();
  const CString error = context.agent.GetLastErrorText();
  CString message;
  FormatNumberedString(message, kFolderFailedText, name.GetString(), folder.GetString(), error.GetString());
  Tell(context, message, MB_ICONEXCLAMATION);
}

// The mark is cleared first, so Disconnect already finds the connection flagged as gone.
void DropLostConnection(const ServerTestContext& context) {
  context.agent.m_Connected = false;
  context.agent.Disconnect(&context.definition.site);
}

// "pub" becomes "pub/" and "pub/" stays as it is. Empty text stays empty, as a lone separator
// would turn "no folder given" into the root.
void WithTrailing(CString& text, char16_t separator) {
  if (!text.IsEmpty() && text[text.GetLength() - 1] != separator) text += separator;
}

// A relative server folder lies in the login folder, which becomes the
// site window's folder for the test.
void ReadLoginFolder(const ServerTestContext& context) {
  CString current;
  const int result = context.agent.GetCurrentFolder(current, &context.definition.site);
  if (result == 0) {
    // On failure the old folder is kept, and the test goes on to the next step.
    context.siteWindowFolder = current;
  } else if (result == kAgentServerGone) {
    DropLostConnection(context);
  }
}

// Into the server folder, once more from "/" when the first try fails.
bool EnterServerFolder(const ServerTestContext& context, const CString& folder) {
  CVerIRAgent& agent = context.agent;
  CSiteInfo* site = &context.definition.site;
  // Already there by an exact comparison of the text, so the server is not asked.
  if (folder == context.siteWindowFolder) return true;
  int result = agent.ChangeFolder(folder, site);
  if (result == 0) return true;
  if (result == kAgentServerGone) {
    DropLostConnection(context);
    return false;
  }
  CString current;
  // The first try may have failed because the name was resolved from the current folder, so the
  // retry starts at the root; at "/" already, there is no need to move. The cached folders are
  // dropped since they no longer match, and only the last change decides the answer.
  if (agent.GetCurrentFolder(current, site) == 0 && current != u"/") {
    agent.ChangeFolder(CString(u"/"), site);
    agent.ForgetCurrentFolder();
    context.siteWindowFolder.Empty();
  }
  return agent.ChangeFolder(folder, site) == 0;
}

void ReportListing(const ServerTestContext& context, bool secure) {
  // A secure connection is reported as passed without a listing. Otherwise a failed listing brings
  // the hint to try passive mode, the connection itself having worked.
  if (!secure) {
    std::vector<ListingEntry> entries;
    std::vector<LockEntry> locks;
    if (context.agent.ListCurrentFolder(entries, locks, &context.definition.site, CString()) != 0) {
      Tell(context, LookupLocalizedString(kTryPassiveKey), MB_ICONEXCLAMATION);
      return;
    }
  }
  CString message;
  if (context.passedKey)
    FormatLocalizedString(message, context.passedKey, LookupNumberedString(kAppTitleText));
  else
    FormatNumberedString(message, kTestPassedText, LookupNumberedString(kAppTitleText),
                         LookupNumberedString(kTestPassedDetailText));
  Tell(context, message, MB_ICONINFORMATION);
}

}  // namespace

bool IsServerTestRunning() { return testRunning; }

bool TestServerConnection(const ServerTestContext& context, const std::function<ServerTestFields()>& readFields) {
  // The only false answer: a test is already under way. A test that ran and failed still answers
  // true, its message having been shown.
  if (testRunning) return false;
  // Created before the fields are read, so a second test is refused from that point on and the
  // settings come back even if a later step throws.
  const RunningTest running(context);
  ServerTestFields fields = readFields();
  CSiteInfo& site = context.definition.site;
  CRemoteAccess& access = site.m_RemoteAccess;
  int result = 0;
  {
    // The inner block ends the wait cursor before any message box is shown.
    const WaitCursorScope wait;
    // The next connection is built from the values typed.
    access.m_AccessType = kAccessFTP;
    access.m_UseSFTP = fields.secure;
    access.m_PassiveFTP = fields.passive;
    site.DisconnectChannel();
    result = context.agent.Connect(fields.host, fields.login, fields.password, 0, CString(), &site);
  }
  if (result != 0) {
    // Only the mark is set here; the disconnecting is left to the RunningTest destructor. A
    // connection the user cancelled gets no message.
    if (result == kAgentServerGone) context.agent.m_Connected = false;
    if (result != kConnectCancelled) TellConnectFailed(context, result);
    return true;
  }
  CString& folder = fields.serverFolder;
  // "pub\www" becomes "pub/www/" for the server, while the local folder below goes the other way,
  // "C:/Web" to "C:\Web\". RunningTest does not save the local folder, so that form outlasts the
  // test.
  BackslashesToSlashes(folder);
  WithTrailing(folder, u'/');
  SlashesToBackslashes(site.m_LocalDirectory);
  WithTrailing(site.m_LocalDirectory, u'\\');
  if (folder.IsEmpty() || folder[0] != u'/') ReadLoginFolder(context);
  // With no server folder given, the login folder is the one listed.
  if (!folder.IsEmpty() && !EnterServerFolder(context, folder)) {
    TellFolderFailed(context, folder);
    return true;
  }
  ReportListing(context, fields.secure);
  return true;
}
