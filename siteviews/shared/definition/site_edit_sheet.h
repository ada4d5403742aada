// The pages of the site definition dialog as one: it puts them in the
// dialog's page list, saves and reloads them together, checks them all
// before the working copy is accepted, and keeps the dialog's title on the
// site's name.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CListSheetDialog;
class SiteDefinition;
class SiteEditPage;
class SiteEditPageColumns;

// List positions of the pages.
constexpr int kLocalFolderPage = 0;
constexpr int kServerAccessPage = 1;
constexpr int kCloakingPage = 2;
constexpr int kDesignNotesPage = 3;
constexpr int kSiteMapPage = 4;
constexpr int kColumnsPage = 5;
constexpr int kCompatibilityPage = 6;
// The dialog's title (site name).
constexpr int kSiteDefinitionTitleText = 7172;

class SiteEditSheet {
 public:
  SiteEditSheet(SiteDefinition& definition, CListSheetDialog& dialog);
  SiteEditSheet(const SiteEditSheet&) = delete;
  SiteEditSheet& operator=(const SiteEditSheet&) = delete;

  // The pages into the dialog, which owns them from then on.
  void AddPages();
  SiteDefinition& Definition() { return definition_; }
  CListSheetDialog& Dialog() { return dialog_; }
  SiteEditPage* Page(int position) const;

  // With validate, every page that has its window checks its fields
  // first, and a failure saves nothing. Pages the user changed write into
  // the working copy, which is marked changed when one did; the columns
  // page writes last, as its list replaces the working copy's, and marks
  // the columns changed as well.
  bool SaveAllPages(bool validate);
  void ReloadAllPages();
  // The local and server pages show the working copy again after the
  // wizard changed it.
  void RefreshFromWizard();
  // Every page that has its window checks its fields; the first that
  // fails is shown and the answer is false.
  bool CheckAllPages();
  // The browsers' copies of earlier previews are deleted, and the pages
  // saved into the working copy, which goes back into the site list.
  void Accept();
  void UpdateTitle(const CString& siteName);

 private:
  SiteDefinition& definition_;
  CListSheetDialog& dialog_;
  std::vector<SiteEditPage*> pages_;
  SiteEditPageColumns* columnsPage_ = nullptr;
};
