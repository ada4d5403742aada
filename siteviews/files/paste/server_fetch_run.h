// One fetch of server items of one site into a local folder, item by item
// in the order they are asked for: where they land, the answers given for
// the whole run, what was fetched and how the last step ended.
#pragma once

#include <cstdint>
#include <vector>

#include "SiteFTP/transfer/gets/server_gets.h"
#include "platform/base/strings/cstring.h"

class CSiteInfo;

// One server file or folder of a run; an empty name is the whole site.
struct ServerFetchItem {
  // Relative to the site's remote folder, empty or ending in "/".
  CString remoteParent;
  CString name;
  bool isFolder = false;
  int64_t size = -1;
  // Its row is cloaked: the fetch is taken past cloaking.
  bool cloaked = false;
};

struct ServerFetchRun {
  CSiteInfo* site = nullptr;
  // Relative to the site's local folder when inSite, else absolute; empty
  // or ending in "\".
  CString folder;
  bool inSite = false;
  bool checkOut = false;
  GetAnswers answers;
  // The entries fetched whole, as they were asked for: after a cut only
  // these leave the server.
  std::vector<CString> fetched;
  // -1 (stopped) and 421 (connection lost) end the run.
  int last = 0;
  // The first file looked up lists its server folder afresh.
  bool firstFile = true;
};
