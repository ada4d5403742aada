/*
 * Builds the list of server folders to try: the candidate under the login folder, then from the
 * server's top, with and without the web path added.
 */
#include "SiteFTP/definitions/checks/remote_path_guesses.h"

#include "SiteFTP/definitions/remote_access.h"
#include "platform/base/strings/utf.h"

using QVVerIR::URI;

std::vector<URI> RemotePathCandidateAddresses(const URI& start, std::string webPath, const CString& candidate,
                                              int accessType) {
  // "/~ann/shop/" becomes "shop/", and "/~ann" with no further slash becomes empty.
  if (webPath.starts_with("/~") && accessType != kAccessWebDAV) {
    const size_t slash = webPath.find('/', 1);
    webPath = slash == std::string::npos ? std::string() : webPath.substr(slash + 1);
  }
  if (webPath.starts_with('/')) webPath.erase(0, 1);
  std::string folder = pl::ToUtf8(candidate.View());
  if (folder.starts_with('/')) folder.erase(0, 1);

  std::vector<URI> addresses;
  URI inStart = start;
  inStart.ChDir(folder, false);
  addresses.push_back(inStart);
  URI withWebPath = inStart;
  withWebPath.ChDir(webPath, true);
  addresses.push_back(withWebPath);
  // A login folder of "/" is the top already, so these two would repeat the pair above.
  if (start.GetPath() != "/") {
    URI atTop = start;
    atTop.ChDir("/" + folder, false);
    addresses.push_back(atTop);
    URI atTopWithWebPath = atTop;
    atTopWithWebPath.ChDir(webPath, false);
    addresses.push_back(atTopWithWebPath);
  }
  return addresses;
}
