/*
 * Answers the notice that a local file was saved. The site list is first turned to the site
 * holding the path, then the file's attributes are read, and an edit, if asked for, comes last.
 * The answer rests on the attributes read before that edit, so a read-only file gives
 * kLocalFileNotWritable even if editing it clears the flag.
 */
#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"
#include "script/translators/translation_scope.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/outside/launch_and_edit.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/site_file_view.h"

namespace {

constexpr int kSavedFileMissingText = 7010;

// The site window's busy mark is lifted while the site list turns to
// another site, so that the window may follow.
void SelectSiteOfSavedFile(const CString& path) {
  SiteViews& views = GetSiteViews();
  // Remembered before the mark is lifted, so that a window that was not busy, or no window at all,
  // is not marked busy afterwards.
  const bool busy = views.SiteWindowExists() && views.IsSiteWindowBusy();
  if (busy) views.SetSiteWindowBusy(false);
  CSites::Get().SelectSiteForLocalPath(path);
  if (busy) views.SetSiteWindowBusy(true);
}

}  // namespace

int CSiteFileView::OnLocalFileSaved(LocalFileSavedArgs args) {
  TreeWaitCursor wait;
  SelectSiteOfSavedFile(args.path);
  const DWORD attributes = GetFileAttributesW(args.path);
  const bool missing = attributes == INVALID_FILE_ATTRIBUTES;
  if (args.edit) {
    if (missing) {
      CString text;
      AppMessageBox(nullptr,
                    FormatNumberedString(text, kSavedFileMissingText, args.path.Mid(args.path.ReverseFind(u'\\') + 1)),
                    MB_OK, 0);
      return kLocalFileNotWritable;
    }
    BeginJSDeferredUpdates();
    LaunchAndEdit(args.path);
    EndJSDeferredUpdates();
  }
  return missing || (attributes & FILE_ATTRIBUTE_READONLY) ? kLocalFileNotWritable : kLocalFileWritable;
}
