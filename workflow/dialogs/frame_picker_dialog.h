// The frame of a frameset page a page action applies to: the frames are
// listed with whether the user may edit each (and who else edits it), the
// chosen frame is outlined in the browse pane, and only an editable frame
// can be confirmed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/afx/common_ctrls.h"
#include "platform/base/collections/afxcoll.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CStaticHyperlink;
class TLBrowser;

// What the dialog asks of the workspace that runs it.
struct FramePickerHost {
  // The text naming a lock owner: a mail link when the e-mail is known.
  std::function<CString(const CString& email, const CString& name)> ownerText;
  // How to reach the site's administrator, with a link.
  std::function<CString()> administratorContact;
  // A link clicked in the status line.
  std::function<void(const CString& address)> openLink;
};

class FramePickerDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14050;
  static constexpr int kDescription = 10092;
  static constexpr int kListPlace = 11075;
  static constexpr int kStatusPlace = 11074;
  static constexpr int kLabel = 11174;
  static constexpr int kHelpButton = 9;
  static constexpr UINT kStatusLineId = 14100;
  static constexpr UINT kFrameListId = 100;

  // A null frame makes the active window the parent; the frames and the
  // browser stay the caller's.
  FramePickerDialog(CWnd* frame, TLBrowser* browser, const CString& title, const CString& description, CPtrList* frames,
                    FramePickerHost host);
  ~FramePickerDialog() override;

  const CString& GetChosenAddress() const { return chosenAddress_; }
  const CString& GetChosenIdentifier() const { return chosenIdentifier_; }
  CString GetChosenNumber() const;

  // For a frame's list position: whether it may be confirmed, and its status text.
  bool IsFrameEditable(int position) const;
  const CString& FrameStatus(int position) const;
  int RowCount() const { return static_cast<int>(rowPositions_.size()); }
  int ChosenRow() const { return chosenRow_; }
  void ChooseRow(int row);
  // What the status line shows.
  CString StatusLineText() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  DECLARE_MESSAGE_MAP()

 private:
  void OnHelp();
  void OnSelectionChanged(NMHDR* header, LRESULT* result);
  void OnCustomDraw(NMHDR* header, LRESULT* result);
  LRESULT OnStatusLink(WPARAM, LPARAM target);
  // The frame's rights and lock, into the editable flag and status text.
  void CheckFrame(int position, const CString& address);
  void ApplySelection();
  void RemoveOutlines();
  RECT PlaceOf(int id) const;

  TLBrowser* browser_;
  CString title_;
  CString description_;
  CPtrList* frames_;
  FramePickerHost host_;
  CListCtrl frameList_;
  std::unique_ptr<CStaticHyperlink> statusLine_;
  // One entry per frame of the list.
  std::vector<bool> editable_;
  std::vector<CString> status_;
  // The list position of each row.
  std::vector<int> rowPositions_;
  int chosenRow_ = -1;
  int chosenPosition_ = -1;
  CString chosenAddress_;
  CString chosenIdentifier_;
};
