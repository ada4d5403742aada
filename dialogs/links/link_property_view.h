// The base of the link dialog's pages, one per way of choosing a link's
// address: a form page that turns the user's choice into an address,
// recognises addresses of its own kind, checks its input before OK, and
// tells the dialog what it proposes. The pages share the dialog's preview.
#pragma once

#include "foundation/support/listener.h"
#include "shell/dialogs/pages/page_view.h"

class CStaticHyperlink;
class ThumbnailBrowserView;

// The dialog's controls the pages show their target in; not owned.
struct LinkPreviewControls {
  ThumbnailBrowserView* preview = nullptr;
  CWnd* noPreviewText = nullptr;
  CWnd* previewFrame = nullptr;
  CStaticHyperlink* description = nullptr;
};

class CZLinkPropertyView : public CPageView {
 public:
  struct ChangeMsg {
    CString address;
    CString linkText;
    bool hasAddress = false;
  };
  struct EnableOKMsg {
    bool enable = false;
  };

  CZLinkPropertyView(UINT pageId, const LinkPreviewControls& preview);
  ~CZLinkPropertyView() override;

  // Focuses the page's main control and shows its preview; false keeps the
  // page hidden.
  virtual bool Activate() { return true; }
  DWORD GetHelpId() override { return pageId_; }
  virtual bool Validate() { return true; }
  virtual CString GetLinkAddress() = 0;
  // Shows the address; true when the page can represent it.
  virtual bool TakeAddress(const CString& address) = 0;
  virtual CString GetAnchorBase() { return CString(); }
  virtual bool SetAnchorBase(const CString&) { return true; }
  virtual bool FocusMain() = 0;
  virtual bool EnablesOK() { return true; }
  virtual bool EnablesAddress() { return true; }
  virtual bool EnablesAnchor() { return true; }
  virtual bool EnablesTarget() { return true; }
  virtual void RefreshPreview() { ShowPreview(GetLinkAddress()); }
  // Takes the last typed input into the page's state.
  virtual void Commit() {}
  virtual bool IsPreviewBusy() const;
  virtual CString GetPreviewAddress() const;

  BOOL CanActivate() override { return Activate() ? TRUE : FALSE; }

  void ShowPreview(const CString& address);
  void ShowNoPreview();
  void ClearDescription();

  UINT PageId() const { return pageId_; }
  Broadcaster<CZLinkPropertyView*, const ChangeMsg&> changes;
  Broadcaster<CZLinkPropertyView*, const EnableOKMsg&> enableOK;

 protected:
  void Propose(const CString& address, const CString& linkText, bool hasAddress);
  void BroadcastEnableOK(bool enable);
  // Focuses the box and selects all of its text.
  bool FocusAndSelectAll(UINT boxId);
  CString BoxText(UINT boxId) const;

  const LinkPreviewControls& Preview() const { return previewControls_; }

 private:
  void ShowNoPreviewText(const CString& text);

  UINT pageId_;
  LinkPreviewControls previewControls_;
};
