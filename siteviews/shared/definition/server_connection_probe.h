// The Test button of every editor of a site's server settings: connects
// with the texts typed, before they are saved, goes to the typed server
// folder, lists it over plain FTP, and reports the outcome. One test runs
// at a time in the whole program; every setting of the working copy it
// changes to try the connection is put back afterwards.
#pragma once

#include <functional>

#include "platform/base/strings/cstring.h"

class CVerIRAgent;
class CWnd;
class SiteDefinition;

// Messages: the connection failed (with 7089 for a host not found, else
// the agent's error), the folder could not be opened (agent name, folder,
// error), and the test passed (the application's name and 12624).
constexpr int kFolderFailedText = 7078;
constexpr int kConnectFailedText = 7079;
constexpr int kHostNotFoundText = 7089;
constexpr int kTestPassedDetailText = 12624;
constexpr int kTestPassedText = 12636;
// The agent's answers the test tells apart.
constexpr int kConnectCancelled = -1;
constexpr int kConnectHostNotFound = 901;
constexpr char16_t kTryPassiveKey[] = u"site/ftp/tryPassive";

// What the editor's fields say when Test is pressed.
struct ServerTestFields {
  CString host;
  CString login;
  CString password;
  CString serverFolder;
  bool passive = false;
  bool secure = false;
};

bool IsServerTestRunning();

// The editor's site window folder: the server folder the site window is in,
// which the test may change and always puts back; the editors without a
// site window give their own.
struct ServerTestContext {
  SiteDefinition& definition;
  CVerIRAgent& agent;
  CString& siteWindowFolder;
  // Owner of the messages.
  CWnd* parent;
  // The passed test's message by key (the application's name in it); the
  // numbered one without.
  const char16_t* passedKey = nullptr;
};

// readFields runs the editor's data exchange and reads its fields once the
// test has begun. False when a test was running already and nothing was
// done.
bool TestServerConnection(const ServerTestContext& context, const std::function<ServerTestFields()>& readFields);
