// What the link dialog takes from subsystems not built yet: the embedded
// browser dialog of the web-address page, the server file browser, and the
// new-page core of the new-page mode. Each owner installs its slot; the
// neutral answer beside each applies until then.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"

class CWnd;
class CStaticHyperlink;
class ThumbnailBrowserView;

// The new-page core a page of the link dialog hosts: the tree of starter
// pages over a slot of the page, the new page made from the chosen entry.
class LinkNewPageCore {
 public:
  virtual ~LinkNewPageCore() = default;
  // The controls the core fills and the page the new one is made beside.
  virtual void AttachControls(CWnd* page, unsigned pageId, CWnd* treeSlot, ThumbnailBrowserView* preview,
                              CStaticHyperlink* description, CWnd* noPreviewText, CWnd* previewFrame,
                              const CString& basePage) = 0;
  // Whether the chosen entry can make a page.
  virtual bool OnItemSelected() = 0;
  virtual void OnToggleItem() = 0;
  virtual void FollowLink(const CString& target) = 0;
  // True when the page was made; settingsChanged when the user changed the
  // new-page settings instead.
  virtual bool CreatePage(const CString& title, bool& settingsChanged) = 0;
  // The address of the page made last; empty before.
  virtual CString CreatedAddress() const = 0;
  virtual CWnd* Tree() = 0;
};

struct LinkDialogNeighbours {
  // The embedded browser dialog: true with the address and title the user
  // confirmed (false).
  bool (*browseWeb)(CWnd* owner, const CString& title, const CString& label, const CString& start,
                    CString& chosenAddress, CString& chosenTitle) = nullptr;
  // The server file browser for any file, from the start address: true
  // with the chosen address (false).
  bool (*browseRemoteFile)(CWnd* owner, const CString& start, CString& chosen) = nullptr;
  // The new-page core (none: the new-page mode offers nothing to make).
  std::unique_ptr<LinkNewPageCore> (*makeNewPageCore)() = nullptr;
};
LinkDialogNeighbours& GetLinkDialogNeighbours();
