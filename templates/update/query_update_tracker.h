// Around a save: notices the templates and library items of a site that
// were saved, and afterwards offers to update the pages that use them.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "shell/app/utilities/callback_list.h"

class CorvelDoc;

// The neighbours the tracker asks.
struct TemplateUpdateServices {
  // What the site's dependency information says of a file: the files that
  // link to it appended to out; false when the information is not to be had.
  bool (*findFilesUsing)(const CString& path, std::vector<CString>& out, bool buildMissing,
                         bool skipExcluded) = nullptr;
  // The HTML styles panel, when it exists, takes the site root's file URL
  // and reads the site's styles when it changed.
  void (*pointStylesPanelAtSite)(const CString& siteRootURL) = nullptr;
  // The sentence telling the user whom to ask for help with the site, as
  // plain text; the manual's hint when no one is known.
  CString (*administratorContact)() = nullptr;
};
TemplateUpdateServices& GetTemplateUpdateServices();
// The slot's answer, false while it is empty.
bool FindFilesUsing(const CString& path, std::vector<CString>& out, bool buildMissing, bool skipExcluded);

// The files that use the saved files, templates made from templates
// followed; true when the list is not empty or the information was
// incomplete.
bool CollectDependentFiles(const std::vector<CString>& saved, std::vector<CString>& out, bool& incomplete);
// The files, then every file that uses a template among them, transitively.
void ExpandWithTemplateUsers(const std::vector<CString>& files, std::vector<CString>& out);

class re_QueryUpdateTracker : public AppCallback {
 public:
  static constexpr int kLibraryItemSaved = 8;
  static constexpr int kTemplateSaved = 0x20;

  re_QueryUpdateTracker();
  ~re_QueryUpdateTracker() override;
  re_QueryUpdateTracker(const re_QueryUpdateTracker&) = delete;
  re_QueryUpdateTracker& operator=(const re_QueryUpdateTracker&) = delete;

  // A document was saved: modified before, and its file existed before.
  void OnDocumentSaved(const CString& path, bool wasModified, bool existed, CorvelDoc* doc = nullptr);
  // Asks and starts the site update; true when the user agreed.
  bool RunUpdates();

  int SavedCount() const { return savedCount_; }
  int KindsSeen() const { return kindsSeen_; }
  const std::vector<CString>& SavedFiles() const { return savedFiles_; }

  void Notify(const AppNotification& notification, void* cookie) override;

 private:
  int savedCount_ = 0;
  int kindsSeen_ = 0;
  std::vector<CString> savedFiles_;
};

// The styles panel follows the site of the page just saved when the active
// frame shows that page; a call made while one runs is dropped.
void PointStylesPanelAtSite(CorvelDoc* doc, const CString& siteRootURL);

// The program's save paths open one around their saves; only the outermost
// tracks, so a save inside a save asks once.
void* OpenSaveUpdateTracker();
void CloseSaveUpdateTracker(void* tracker);
