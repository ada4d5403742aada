// The kind of a list, its bullet or numbering style and start count, and
// the style and count of one of its items, edited on copies of their
// attribute lists and handed back through a callback on OK.
#pragma once

#include "engine/model/names/attr_list.h"
#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

struct Run;
class ViewItem;
class CorvelTagPPListGeneral;

using ListGeneralCallback = void (*)(CorvelTagPPListGeneral& dialog, void* userData);

class CorvelTagPPListGeneral : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14046;
  static constexpr int kListStyle = 10200;
  static constexpr int kKind = 10201;
  static constexpr int kStart = 10202;
  static constexpr int kItemStyle = 10203;
  static constexpr int kReset = 10204;
  static constexpr int kStartLabel = 10205;
  static constexpr int kResetLabel = 10206;
  static constexpr int kListStyleLabel = 10207;
  static constexpr int kItemStyleLabel = 10208;
  static constexpr int kItemGroup = 10221;
  static constexpr int kHelp = 9;

  // The view item (the list's marker) only names where the dialog was
  // opened from; the list run carries everything it edits.
  CorvelTagPPListGeneral(Run* listRun, ViewItem* viewItem, ListGeneralCallback callback, void* userData, int itemTagId,
                         const AttrList& itemAttributes, CWnd* parent);
  ~CorvelTagPPListGeneral() override;

  // After OK: the chosen kind and the edited lists.
  int ListTag() const { return openedListTag_; }
  const AttrList& ListAttributes() const { return openedListAttrs_; }
  const AttrList& ItemAttributes() const { return itemResult_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnKindChanged();
  void OnListStyleChanged();
  void OnItemStyleChanged();
  void OnStartChanged();
  void OnResetChanged();
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  CComboBox& Combo(int id) { return id == kKind ? kinds_ : id == kListStyle ? listStyles_ : itemStyles_; }
  void FillForKind();
  void SelectStyle(int comboId, const AttrList& attrs, bool numbered);
  void StoreStyle(int comboId, AttrList& attrs);
  void StoreCount(int editId, int attrId, AttrList& attrs);
  void ShowCount(int editId, int attrId, const AttrList& attrs);

  int openedListTag_ = 0;
  int listTag_ = 0;
  AttrList openedListAttrs_{};
  AttrList listAttrs_{};
  int itemTag_ = 0;
  AttrList itemOpened_{};
  AttrList itemAttrs_{};
  AttrList itemResult_{};
  bool listOnly_ = false;
  bool initialising_ = false;
  ListGeneralCallback callback_ = nullptr;
  void* userData_ = nullptr;
  CComboBox kinds_;
  CComboBox listStyles_;
  CComboBox itemStyles_;
};
