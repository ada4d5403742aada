// A page of the site definition dialog: it keeps its own copy of the
// working copy's values it edits, fills its controls from them, and writes
// them back into the working copy only when the user changed something on
// it.
#pragma once

#include <initializer_list>

#include "shell/dialogs/sheets/list_page.h"

class CTransparentCheckbox;

class SiteDefinition;
class SiteEditSheet;

class SiteEditPage : public CListPage {
 public:
  SiteEditPage(UINT templateId, SiteEditSheet& sheet);
  ~SiteEditPage() override;

  // The working copy's values into the page's own.
  virtual void LoadFromSite() = 0;
  // The page's values into the working copy when the page was changed;
  // answers whether it wrote.
  virtual bool SaveToSite() = 0;

  // The working copy's values into the page and, once it has its window,
  // into its controls.
  void ShowWorkingCopy();

  // The controls filled, then set up by the page.
  BOOL InitPage() override;
  int GetPageId() override { return static_cast<int>(templateId_); }
  bool IsChanged() const { return changed_; }

 protected:
  // Saves every page without checks and shows the working copy anew, so
  // that what another page changed shows here.
  BOOL CanActivate() override;
  // What a page does to its controls once they are filled the first time.
  virtual void PrepareControls() = 0;
  // What a page shows besides its exchanged values each time it is shown.
  virtual void RefreshControls() {}
  // The page's values into its controls, ignoring the change notices the
  // controls send meanwhile.
  void ShowValues();
  // A control's change notice the user caused, not the page.
  bool IsUserChange() const { return !showingValues_; }
  // While the program is themed, the page draws the tab pane of its theme
  // and the boxes carry it on behind themselves.
  void ThemeCheckBoxes(std::initializer_list<CTransparentCheckbox*> boxes);
  void MarkChanged() { changed_ = true; }
  void ClearChanged() { changed_ = false; }

  SiteEditSheet& sheet_;
  SiteDefinition& definition_;

 private:
  UINT templateId_;
  bool changed_ = false;
  bool showingValues_ = false;
};
