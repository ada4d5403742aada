// The editor of the Font menu's font lists: each list is built from the
// installed fonts and the generic families, and the lists are ordered,
// added and deleted. OK hands back every list that is not empty.
#pragma once

#include <functional>
#include <vector>

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

// An installed font face and its character set.
struct InstalledFontFace {
  CString name;
  int charSet = 0;
};

class CorvelDialogFontMenu : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 284;
  static constexpr UINT kPlaceholderText = 10023;
  static constexpr int kLists = 10311;
  static constexpr int kListFonts = 10075;
  static constexpr int kAvailable = 10313;
  static constexpr int kNames = 10312;
  static constexpr int kAddFonts = 10314;
  static constexpr int kRemoveFont = 10049;
  static constexpr int kNewList = 10065;
  static constexpr int kDeleteList = 10308;
  static constexpr int kUp = 10309;
  static constexpr int kDown = 10310;

  // faces: the installed fonts (the interface font table's when empty);
  // uiCharSet: the interface's character set.
  CorvelDialogFontMenu(CWnd* parent, std::vector<CString>& lists, std::vector<InstalledFontFace> faces = {},
                       int uiCharSet = -2);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnAddFonts();
  void OnRemoveFont();
  void OnNewList();
  void OnDeleteList();
  void OnUp();
  void OnDown();
  void OnListChosen();
  void OnListFontChosen();
  void OnAvailableChosen();
  void OnAvailableDoubleClick();
  void OnNamesChanged();
  void OnNamesLeft();
  void OnFocusListFonts();
  void OnFocusNames();
  void OnFocusLists();

  DECLARE_MESSAGE_MAP()

 private:
  void InsertAvailable(const CString& name, int key);
  CString SelectedListText() const;
  void ReplaceList(int index, const CString& text);
  void Move(int delta);
  void RefreshListFonts();
  void UpdateButtons();
  void UpdateAddButton();
  void Enable(int id, bool on);

  CListBox listsBox_;
  CListBox fontsBox_;
  CListBox availableBox_;
  std::vector<CString>& lists_;
  std::vector<InstalledFontFace> faces_;
  int uiCharSet_;
  CString placeholder_;
};
