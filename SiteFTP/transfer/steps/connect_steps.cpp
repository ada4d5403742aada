/*
 * Opens, checks and reopens a site's connection, changing the site's own fields in place on the
 * way. ConnectToSite trims those fields, lets the folder or the server branch connect, closes the
 * separators of the roots and enters the remote root last, because that step compares and enters
 * the closed form. EnsureSiteConnected runs it when the agent reports no connection and a listener
 * agrees; ReconnectAfterLostConnection repeats it until it succeeds, fails with kStepFailed or the
 * user gives up. The failing branches end the status operation before they show a message.
 */
#include "SiteFTP/transfer/steps/connect_steps.h"

#include <cwctype>
#include <optional>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/glue/custom_message.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "SiteFTP/transfer/glue/site_error_dialog.h"
#include "SiteFTP/transfer/steps/step_messages.h"
#include "foundation/strings/string_tables.h"

namespace {

constexpr int kAnonymousUserText = 7002;
constexpr int kRemoteFolderMissingTitle = 7047;
constexpr int kConnectFailedText = 7078;
constexpr int kCannotConnectText = 7079;
constexpr int kUnknownHostText = 7089;
constexpr int kFolderUnreachableText = 7155;
constexpr int kFolderUnreachableAdvice = 7156;
constexpr int kConnectedText = 7232;
constexpr int kConnectingStatusText = 7233;
constexpr int kNotConnectedText = 7237;
constexpr int kCheckingConnectionText = 7242;
constexpr int kLostThriceText = 7292;
constexpr int kReconnectFailedText = 7295;
constexpr int kReconnectingText = 7296;
constexpr int kLostSkipButtonText = 7297;
constexpr int kEditSiteButtonText = 10406;
constexpr int kFolderMissingDialog = 20542;
// Unlike the numbers above, these two are agent results: 901 picks its own text in
// ConnectServerSite, and both count as lost in IsLostConnection.
constexpr int kHostNotFound = 901;
constexpr int kChannelClosed = 908;

// The text has to be in the manager before the event goes out, since listeners read it from there.
void SetStatus(TransferManager& manager, const CString& text) {
  manager.SetText10(text);
  manager.Notify(kTransferStatusText);
}

// Blanks around the connection fields go; a drive letter is upper-cased.
void TidySite(CSiteInfo& site) {
  CRemoteAccess& access = site.m_RemoteAccess;
  TrimSpaces(access.m_Host);
  TrimSpaces(access.m_User);
  TrimSpaces(access.m_RemoteDirectory);
  TrimSpaces(site.m_UserAlias);
  TrimSpaces(site.m_LocalDirectory);
  CString& local = site.m_LocalDirectory;
  // Matches a path such as "c:\site", which becomes "C:\site"; a network path starting with two
  // backslashes has no ":" in second place and stays as it is.
  if (local.GetLength() > 2 && local.Mid(1, 2) == u":\\") local.SetAt(0, static_cast<char16_t>(towupper(local[0])));
}

// "www\docs" becomes "www/docs/". An empty root stays empty, because a lone "/" would turn "no
// root given" into the top folder of the server.
void CloseSeparators(CSiteInfo& site) {
  CString& remote = site.m_RemoteAccess.m_RemoteDirectory;
  CString& local = site.m_LocalDirectory;
  remote.Replace(u'\\', u'/');
  local.Replace(u'/', u'\\');
  if (!remote.IsEmpty() && remote.Right(1) != u"/") remote += u'/';
  if (!local.IsEmpty() && local.Right(1) != u"\\") local += u'\\';
}

// A lost connection: the network agent is marked disconnected so that the
// next check connects again.
void DropLostConnection(CTransferAgent& agent, CSiteInfo* site) {
  // The flag belongs to one particular agent, so the addresses are compared first; any other agent
  // is just disconnected.
  if (&agent == &GetVerIRAgent()) GetVerIRAgent().m_Connected = false;
  agent.Disconnect(site);
}

// Connecting needs no host or login here; it is the ChangeFolder that proves the folder can be
// reached. The slashes are turned in a copy, so a failure leaves the site's setting as it was.
int ConnectFolderSite(const ConnectRequest& request, CTransferAgent& agent, TransferManager& manager,
                      StatusOperation& status) {
  CSiteInfo* site = request.site;
  CString root = site->m_RemoteAccess.m_RemoteDirectory;
  root.Replace(u'\\', u'/');
  int result = agent.Connect(CString(), CString(), CString(), 0, CString(), site);
  if (result == 0) result = agent.ChangeFolder(root, site);
  if (result == 0) return 0;
  status.End();
  manager.Notify(kTransferConnectFailed);
  // Fetched ahead of the Disconnect, which might otherwise replace the agent's last error.
  const CString error = agent.GetLastErrorText();
  agent.Disconnect(site);
  SetStatus(manager, CString());
  // With a parent window the caller gets a plain failure and no message. Without one the user is
  // offered the edit button, and only the answer 1 leads to kFolderNotFoundAction.
  if (request.parent) return kStepFailed;
  CustomMessageRequest message;
  message.text = NumberedText(kFolderUnreachableText) + u" " + error + u" " + NumberedText(kFolderUnreachableAdvice);
  message.title = NumberedText(kRemoteFolderMissingTitle);
  message.buttonText = NumberedText(kEditSiteButtonText);
  message.dialogId = kFolderMissingDialog;
  if (ShowCustomMessage(message) != 1) return kStepFailed;
  manager.Notify(kTransferFolderNotFoundAction);
  return kFolderNotFoundAction;
}

// A password in the request wins. Otherwise the stored one is used, except for a named user who
// chose not to save it: that gives an empty password. An empty or anonymous user name gets the
// stored password whatever the save setting.
CString PasswordFor(const ConnectRequest& request) {
  if (!request.password.IsEmpty()) return request.password;
  const CRemoteAccess& access = request.site->m_RemoteAccess;
  const bool namedUser = !access.m_User.IsEmpty() && access.m_User != NumberedText(kAnonymousUserText);
  return namedUser && !access.m_SavePassword ? CString() : access.m_Password;
}

int ConnectServerSite(const ConnectRequest& request, CTransferAgent& agent, TransferManager& manager,
                      StatusOperation& status) {
  CSiteInfo* site = request.site;
  const CRemoteAccess& access = site->m_RemoteAccess;
  SetStatus(manager, FormatNumberedText(kConnectingStatusText, site->m_SiteName));
  const int result =
      agent.Connect(access.m_Host, access.m_User, PasswordFor(request), 0, access.m_RemoteDirectory, site);
  if (result == 0) {
    SetStatus(manager, FormatNumberedText(kConnectedText, site->m_SiteName));
    return 0;
  }
  status.End();
  // Leaves before the Disconnect below, which would otherwise cut off the attempt still under way.
  if (result == kConnectAttemptRunning) return result;
  // kStepFailed shows no message even when errors are to be reported; the status text and the
  // event below still follow.
  if (request.reportErrors && result != kStepFailed) {
    const CString detail = result == kHostNotFound ? NumberedText(kUnknownHostText) : agent.GetLastErrorText();
    ShowStopMessage(FormatNumberedText(kCannotConnectText, detail), false);
  }
  SetStatus(manager, NumberedText(kNotConnectedText));
  manager.Notify(kTransferConnectErrorShown);
  if (result == kConnectionLost) GetVerIRAgent().m_Connected = false;
  agent.Disconnect(site);
  return result;
}

// The server's working folder (the login folder for a relative or empty
// root), then the remote root entered.
int EnterRemoteRoot(CSiteInfo* site, CTransferAgent& agent, TransferManager& manager, StatusOperation& status) {
  const CString& root = site->m_RemoteAccess.m_RemoteDirectory;
  const bool server = site->m_RemoteAccess.m_AccessType == kAccessFTP;
  CString working;
  bool known = true;
  // On a server, "www/" or an empty root depends on the login folder, so the agent is asked;
  // "/www/" does not, and "/" is taken without asking. A folder site with a root uses the root
  // itself.
  if (root.IsEmpty() || (server && root.Left(1) != u"/")) {
    const int asked = agent.GetCurrentFolder(working, site);
    if (asked == kConnectionLost) {
      SetStatus(manager, NumberedText(kNotConnectedText));
      manager.Notify(kTransferConnectErrorShown);
      DropLostConnection(agent, site);
      return kConnectionLost;
    }
    // A failure other than 421 is tolerated: the working folder is just not announced, and the
    // root is still tried.
    known = asked == 0;
  } else {
    working = server ? CString(u"/") : root;
  }
  if (known) {
    manager.SetText5(working);
    manager.Notify(kTransferWorkingFolder);
  }
  if (root.IsEmpty()) return 0;
  manager.Notify(kTransferAskWorkingFolder);
  // Listeners of the event above may have set text5. When it already equals the root, no second
  // folder change is sent.
  if (manager.text5 == root) return 0;
  const int changed = agent.ChangeFolder(root, site);
  if (changed == kConnectionLost) {
    DropLostConnection(agent, site);
    return kConnectionLost;
  }
  // The user is told and the code returned, but unlike the 421 case the connection stays open.
  if (changed != 0) {
    status.End();
    CString text;
    FormatNumberedString(text, kConnectFailedText, agent.GetDescription().GetString(), root.GetString(),
                         agent.GetLastErrorText().GetString());
    ShowStopMessage(text, false);
  }
  return changed;
}

}  // namespace

// Wider than the tests for kConnectionLost in the steps above, which match 421 alone.
bool IsLostConnection(int result) {
  // A server that goes away mid-transfer closes the channel (908) rather
  // than answering: that connection is as lost as a 421's.
  return result == 421 || result == 426 || result == 901 || result == 907 || result == kChannelClosed;
}

int ConnectToSite(ConnectRequest request) {
  CSiteInfo* site = request.site;
  TransferManager manager(site);
  if (!site) {
    SetStatus(manager, NumberedText(kNotConnectedText));
    return kStepFailed;
  }
  TidySite(*site);
  const int kind = site->m_RemoteAccess.m_AccessType;
  if (kind == kAccessNone) return kStepFailed;
  StatusOperation status;
  status->SetProgress(-1, -1);
  status->SetFileName(FormatNumberedText(kConnectingStatusText, site->m_SiteName));
  status->ShowIfDue();
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent || (kind != kAccessFTP && kind != kAccessLocalFolder)) return kStepFailed;
  const int connected = kind == kAccessLocalFolder ? ConnectFolderSite(request, *agent, manager, status)
                                                   : ConnectServerSite(request, *agent, manager, status);
  // A failed connection returns with the fields trimmed but the roots not yet closed.
  if (connected != 0) return connected;
  CloseSeparators(*site);
  return EnterRemoteRoot(site, *agent, manager, status);
}

int ConnectToCurrentSite(ConnectRequest request) {
  // Whatever site the caller put in the request is replaced; with no current site, ConnectToSite
  // takes its null branch.
  request.site = CSites::Get().GetCurrentSite();
  return ConnectToSite(request);
}

int EnsureSiteConnected(EnsureConnectedRequest request) {
  CSiteInfo* site = request.site;
  if (!site || site->m_RemoteAccess.m_AccessType == kAccessNone) return kStepFailed;
  TransferManager manager(site);
  std::optional<StatusOperation> status;
  if (request.showStatus) {
    status.emplace();
    (*status)->SetFileName(NumberedText(kCheckingConnectionText));
    (*status)->SetProgress(-1, -1);
    (*status)->ShowIfDue();
  }
  CTransferAgent* agent = GetTransferAgentForSite(site);
  const CString& host = site->m_RemoteAccess.m_Host;
  int result = 0;
  if (agent && agent->IsConnectedTo(host, site)) {
    if (status) {
      SetStatus(manager, FormatNumberedText(kConnectedText, site->m_SiteName));
      (*status)->SetFileName(manager.text10);
    }
  } else {
    manager.Notify(kTransferAskConnectAllowed);
    // Without this permission nothing is connected, and the check below turns that into a failure.
    if (manager.connectAllowed()) {
      ConnectRequest connect{site, CString(), 1, true, request.parent};
      // The detailed codes, such as 421 or 1404, are folded into kStepFailed here.
      if (ConnectToSite(connect) != 0) result = kStepFailed;
    }
    GetSiteStatusDialog().ShowIfDue();
    manager.Notify(kTransferConnectAttempted);
    // The agent is asked again, so even a successful ConnectToSite counts only if the agent now
    // reports this host.
    if (!agent || !agent->IsConnectedTo(host, site)) result = kStepFailed;
  }
  if (result == 0) manager.Notify(kTransferConnectionChecked);
  if (status) status->End();
  // Goes out whatever the result, while the event before it is sent on success alone.
  manager.Notify(kTransferConnectionInPlace);
  return result;
}

int SiteFileOperationOnCurrentSite(EnsureConnectedRequest request) {
  request.site = CSites::Get().GetCurrentSite();
  return EnsureSiteConnected(request);
}

int ReconnectAfterLostConnection(ReconnectRequest request, int& result) {
  // Set when the item is given up but the command goes on: the connection is still restored for
  // the items that follow, then 1 is returned with result 0.
  bool endAfterRound = false;
  // Attempts 1 and 2 go straight to reconnecting; the third is the first to reach this choice.
  if (request.attempts > 2) {
    const CString text = FormatNumberedText(kLostThriceText, request.itemName);
    // A design note is skipped without asking, and listed as skipped unless noRetry is set.
    if (request.designNote) {
      if (!request.noRetry) AddSkippedFile(request.itemPath, -1, true);
      result = 0;
      endAfterRound = true;
    } else {
      SiteErrorRequest question;
      question.text = text;
      question.count = request.attempts;
      question.options = kErrorFirstButtonGiven | kErrorThirdButtonGiven | kErrorMiddleButton;
      question.firstButton = NumberedText(kLostSkipButtonText);
      question.dismissAfterMs = AutoDismissMs(!request.noRetry);
      const int answer = ShowSiteError(question);
      if (answer == kErrorAnswerFirst) {
        if (!request.noRetry) AddSkippedFile(request.itemPath, -1, false);
        result = 0;
        endAfterRound = true;
      } else if (answer != kErrorAnswerLast) {
        result = kStepFailed;
        return 1;
      }
    }
  }
  CSiteInfo* site = request.site;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  SiteStatusReporter& status = GetSiteStatusDialog();
  // Error reports are off because the loop below asks its own question when a try fails.
  const ConnectRequest connect{site, CString(), 1, false, nullptr};
  auto connectOnce = [&] { return site ? ConnectToSite(connect) : ConnectToCurrentSite(connect); };
  for (int round = 0;; ++round) {
    status.SetFileName(NumberedText(kReconnectingText));
    status.SetProgress(-1, -1);
    // Only the first round drops the old connection, so that the connect starts afresh.
    if (round == 0 && agent) agent->Disconnect(site);
    int connected = connectOnce();
    // The first round gets a second try at once, before the user is bothered; kStepFailed is final
    // and is not repeated.
    if (round == 0 && connected != 0 && connected != kStepFailed) connected = connectOnce();
    if (connected == kStepFailed) {
      // Replaces the 0 of an item skipped above, so a failed reconnect stops the command even
      // then.
      result = kStepFailed;
      return 1;
    }
    if (connected == 0) break;
    SiteErrorRequest question;
    question.text = NumberedText(kReconnectFailedText);
    // Tries made so far: round 0 has used two, so it shows 2, and round 1 shows 3.
    question.count = round + 2;
    question.options = kErrorThirdButtonGiven | kErrorMiddleButton;
    question.dismissAfterMs = AutoDismissMs(true);
    // Nobody to ask: trying on and on without a pause would never end.
    if (!HasSiteErrorDialog() || ShowSiteError(question) == kErrorAnswerMiddle) {
      result = kStepFailed;
      return 1;
    }
  }
  TransferManager manager(site);
  manager.Notify(kTransferConnectionInPlace);
  // When this returns 0, result has not been touched; the caller should read it only after a 1.
  return endAfterRound ? 1 : 0;
}
