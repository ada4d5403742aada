// What the role settings sheet takes from subsystems above it: the remote
// file chooser and browser, the shared-asset property dialogs and the
// asset preview browser. Each owner installs its slot; until then the
// neutral answer beside each applies.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CSiteInfo;
class CWnd;
class CZGroupSettings;
struct SharedAsset;

// What the remote file browser is asked to show.
struct RemoteBrowseRequest {
  CString startFolder;  // a site path
  CString fileName;
  CString title;
  // Only files of these extensions (without dots); empty: every file.
  std::vector<CString> extensions;
  bool chooseFolder = false;
  bool several = false;
  // Addresses of assets already listed, and whether library items are asked for.
  std::vector<CString> existing;
  bool libraryItems = false;
  const CZGroupSettings* role = nullptr;
};

// What it answers: the chosen folder (a site path ending with "/") and file
// name, or several chosen addresses.
struct RemoteBrowseResult {
  CString folder;
  CString fileName;
  std::vector<CString> addresses;
};

// The embedded browser that previews an asset.
class AssetPreviewBrowser {
 public:
  virtual ~AssetPreviewBrowser() = default;
  virtual void Navigate(const CString& address) = 0;
  virtual void Show(bool shown) = 0;
  virtual void Stop() = 0;
};

struct RoleSheetNeighbours {
  // A file of the site chosen from the start address (false).
  bool (*chooseRemoteFile)(CWnd* owner, CSiteInfo* site, const CString& start, CString& chosen) = nullptr;
  // The remote file browser on the site (false: nothing chosen).
  bool (*browseRemote)(CWnd* owner, CSiteInfo* site, const RemoteBrowseRequest& request,
                       RemoteBrowseResult& result) = nullptr;
  // The asset properties dialog on one asset (false: cancelled).
  bool (*editAssetProperties)(CWnd* owner, SharedAsset& asset, CZGroupSettings* role) = nullptr;
  // The properties of several assets of one kind (false: not ended with OK).
  bool (*editSeveralAssetProperties)(CWnd* owner, int kind, const std::vector<SharedAsset*>& assets,
                                     CZGroupSettings* role) = nullptr;
  // An embedded browser in the rectangle of parent (null: none could be made).
  std::unique_ptr<AssetPreviewBrowser> (*makePreviewBrowser)(CWnd* parent, const RECT& place, UINT id) = nullptr;
};

RoleSheetNeighbours& GetRoleSheetNeighbours();
