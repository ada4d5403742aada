// One tab of the New Document dialog: its category rows and item list
// (two tree-kit windows over the template's placeholders), built when the
// tab is first shown, and the choice remembered at OK.
#pragma once

#include "shell/app/prefs/store/general_prefs.h"
#include "shell/controls/trees/sft_tree.h"
#include "templates/newdocs/new_doc_categories.h"

class NewDocumentDialog;

class NewDocumentTab {
 public:
  NewDocumentTab(NewDocumentDialog& owner, UINT categoryTreeId, UINT itemTreeId);
  virtual ~NewDocumentTab() = default;
  NewDocumentTab(const NewDocumentTab&) = delete;
  NewDocumentTab& operator=(const NewDocumentTab&) = delete;

  // Makes the document from the item remembered at OK.
  virtual bool CreateSelected() = 0;
  virtual void FillCategories() = 0;
  virtual void LoadCategoryItems(const CString& name) = 0;
  virtual bool IsBuiltInCategory(const CString& name) const = 0;
  virtual bool IsGeneral() const = 0;
  virtual CString Title() const = 0;
  virtual CString Heading() const = 0;

  // The first showing builds the rows; later ones do nothing.
  void Activate();
  void Show(bool shown);
  void OnCategoryChanged();
  void OnItemChanged();
  // The options and the rows chosen go into the dialog's preferences.
  void RememberSelection();

  void SetRemembered(int category, int item) {
    rememberedCategory_ = category;
    rememberedItem_ = item;
  }
  bool IsActivated() const { return activated_; }
  UINT CategoryTreeId() const { return categoryTreeId_; }
  UINT ItemTreeId() const { return itemTreeId_; }
  CSftTree& CategoryTree() { return categoryTree_; }
  CSftTree& ItemTree() { return itemTree_; }
  // The entry at the item list's current row; null outside the row's list.
  NDDItem* SelectedItem();
  int CategoryRow() const;
  const NewDocumentCategories& Rows() const { return rows_; }
  bool XHTML() const { return xhtml_; }
  void FlipXHTML() { xhtml_ = !xhtml_; }

 protected:
  // The row shown first on activation.
  virtual int InitialCategoryRow() const;
  void FillItems(int row);
  void ShowSelectedItem();

  NewDocumentDialog& owner_;
  NewDocumentCategories rows_;
  NDDItem* chosen_ = nullptr;
  bool chosenUpdatePage_ = false;
  bool chosenXHTML_ = false;
  bool chosenTemplate_ = false;
  int rememberedCategory_ = 0;
  int rememberedItem_ = 0;
  bool xhtml_ = false;

 private:
  void CreateTree(CSftTree& tree, UINT placeId, UINT id);
  void ShowOptions(NDDItem* item);

  UINT categoryTreeId_;
  UINT itemTreeId_;
  CSftTree categoryTree_;
  CSftTree itemTree_;
  int shownCategory_ = -1;
  bool activated_ = false;
};

class GeneralNewDocumentTab : public NewDocumentTab {
 public:
  explicit GeneralNewDocumentTab(NewDocumentDialog& owner);
  bool CreateSelected() override;
  void FillCategories() override { FillGeneralCategories(rows_); }
  void LoadCategoryItems(const CString& name) override { LoadGeneralCategoryItems(rows_, name); }
  bool IsBuiltInCategory(const CString& name) const override { return IsBuiltInGeneralCategory(name); }
  bool IsGeneral() const override { return true; }
  CString Title() const override;
  CString Heading() const override;
};

class TemplatesNewDocumentTab : public NewDocumentTab {
 public:
  TemplatesNewDocumentTab(NewDocumentDialog& owner, bool requested, const CString& currentRoot);
  bool CreateSelected() override;
  void FillCategories() override { currentSiteRow_ = FillTemplateCategories(rows_, currentRoot_); }
  void LoadCategoryItems(const CString&) override {}
  bool IsBuiltInCategory(const CString&) const override { return false; }
  bool IsGeneral() const override { return false; }
  CString Title() const override;
  CString Heading() const override;

 protected:
  int InitialCategoryRow() const override;

 private:
  bool requested_;
  CString currentRoot_;
  int currentSiteRow_ = 0;
};
