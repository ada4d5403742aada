// The choice of the people a draft goes to: the users and roles of the
// draft's site, a comment, whether to mail them, and (where the caller
// offers it and the role may publish) the alternative of sending to nobody.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/controls/tips/auto_tooltip_ctrl.h"
#include "shell/controls/trees/tree_pictures.h"
#include "shell/dialogs/base/resizable_dlg.h"
#include "workflow/messaging/ui/recipient_entries.h"

class CSiteInfo;

class PickWorkflowRecipientDialog : public ResizableDlg {
 public:
  static constexpr UINT kTemplate = 14004;
  static constexpr int kPlaceholderId = 10574;
  static constexpr int kListId = 100;
  static constexpr int kCommentLabelId = 10565;
  static constexpr int kCommentId = 10316;
  static constexpr int kSendMailId = 1016;
  static constexpr int kSendToUsersId = 1017;
  static constexpr int kOtherChoiceId = 1018;
  static constexpr int kRefreshId = 1138;
  static constexpr int kOkId = 1159;
  static constexpr int kHelpId = 9;
  static constexpr int kSendToUsersLabelId = 14504;
  static constexpr DWORD kHelpContext = 145076;
  static constexpr int kRefreshImage = 902;
  static constexpr int kUserPicture = 1110;
  static constexpr int kGroupPicture = 29081;

  PickWorkflowRecipientDialog(CSiteInfo* site, const CString& initialComment, bool allowChoice, const CString& title,
                              const CString& okText, CWnd* parent);

  BOOL OnInitDialog() override;

  bool sendMail = false;
  bool otherChoice = false;
  CString comment;
  RecipientResultSet result;

 protected:
  void UpdateControlStates();
  void OnRefreshUsers();
  void OnPicked();
  void OnHelp();
  void OnListSelectionChanged(NMHDR* header, LRESULT* outcome);
  DECLARE_MESSAGE_MAP()

 private:
  bool BuildRecipientList(bool refresh);
  void FillList();
  void ReplaceSendToUsersByLabel();
  // The picture button that reads the users again, with its tooltip.
  void PlaceRefreshButton();
  // The index of a shared picture among the list's pictures; -1 for none.
  int PictureIndex(int resourceId);

  CSiteInfo* site_;
  CString initialComment_;
  bool allowChoice_;
  CString title_;
  CString okText_;
  std::vector<RecipientEntry> candidates_;
  HWND list_ = nullptr;
  int lastFocused_ = -1;
  std::unique_ptr<CStaticHyperlink> sendToUsersLabel_;
  CButtonBitmapMasked refreshButton_;
  CAutoToolTipCtrl tips_;
  TreePictures pictures_;
};

// Runs the picker; false unless it ended with OK. userIds gains the picked
// users' ids.
bool PickWorkflowRecipients(CSiteInfo* site, std::set<CString>& userIds, const CString& initialComment,
                            CString& comment, bool allowChoice, bool& sendMail, bool& otherChoice, const CString& title,
                            const CString& okText);
