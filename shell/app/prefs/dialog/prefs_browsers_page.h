// The preference page of the outside browsers pages are previewed in: the
// list, browsers added from a file dialog or removed, which one is primary
// and which secondary, and whether previews go through a temporary copy.
// The page edits the preferences dialog's copy of the list, which the
// dialog hands to the application, saved, when the user accepts it.
#pragma once

#include "media/preview/browser_list.h"
#include "shell/dialogs/sheets/list_page.h"

constexpr UINT kPrefsBrowsersTemplate = 719;
constexpr int kBrowserListBox = 10710;
constexpr int kBrowserAddButton = 10711;
constexpr int kBrowserRemoveButton = 10712;
constexpr int kBrowserPrimaryCheck = 10713;
constexpr int kBrowserSecondaryCheck = 10714;
constexpr int kBrowserTemporaryCheck = 10715;

class PrefsBrowsers : public CListPage {
 public:
  explicit PrefsBrowsers(BrowserList* copy);

  BOOL InitPage() override;
  int GetPageId() override { return kPrefsBrowsersTemplate; }
  void OnApply() override;

  // A program chosen in the file dialog joins the list, named after its
  // file; a program already listed is selected instead.
  void AddBrowserPath(const CString& path);

  BrowserList& browsers;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void FillList(int select);
  void ShowRoles();
  int Selected();
  void OnAdd();
  void OnRemove();
  void OnRole(int role, int checkId);
};
