// The site window's part of the "SiteFrame" layout: the file trees' column
// widths and sort columns, the site log's place, the collapsed mode, the
// tool tips and the transfer time-out. Saving starts from an empty group,
// so what is not written again is gone.
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/top_level.h"
#include "siteviews/files/file_view.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/window/site_floater.h"
#include "siteviews/window/site_frame.h"

namespace {

// Read and written under kSitePreferencesSection, apart from the layout's own section, which
// SaveLayout empties first.
constexpr char16_t kSiteFrameTimeoutKey[] = u"FTP Timeout";
constexpr int kSiteFrameDefaultTimeout = 60;

// One tree's keys: the name width first, then size, date, type and the
// fifth column (the owner on the server, the lock locally), and the sort
// column.
struct SiteTreeLayoutKeys {
  // The order must match SiteTreeLayoutColumns, because loading and saving use one index for both
  // lists.
  const char16_t* widths[5];
  const char16_t* sortColumn;
};
constexpr SiteTreeLayoutKeys kRemoteTreeKeys = {
    {u"Remote Name Width", u"Remote Size Width", u"Remote Date Width", u"Remote Type Width", u"Remote Owner Width"},
    u"Remote Sort Column"};
constexpr SiteTreeLayoutKeys kLocalTreeKeys = {
    {u"Local Name Width", u"Local Size Width", u"Local Date Width", u"Local Type Width", u"Local Locked Width"},
    u"Local Sort Column"};

// Puts the view's own column numbers into the order of the keys, so index 0 is the name in either
// tree, wherever the view keeps that column.
std::vector<int> SiteTreeLayoutColumns(const CSiteFileView& view) {
  const SiteColumnIndexes& indexes = view.ColumnIndexes();
  return {indexes.name, indexes.size, indexes.modified, indexes.type, indexes.checkedOut};
}

void LoadSiteTreeLayout(CSiteFileView* view, const SiteTreeLayoutKeys& keys) {
  if (!view) return;
  const pl::Profile& profile = pl::AppProfile();
  const std::vector<int> columns = SiteTreeLayoutColumns(*view);
  const int nameWidth = static_cast<int>(profile.GetProfileInt(kSiteFrameSection, keys.widths[0], -1));
  // The name width decides for the whole tree. After a collapsed save, or with nothing saved yet,
  // it reads as -1; the other stored widths are then passed over too and the tree keeps the
  // columns it has.
  if (nameWidth != -1) {
    for (size_t i = 0; i < columns.size(); ++i) {
      const int width =
          i == 0 ? nameWidth : static_cast<int>(profile.GetProfileInt(kSiteFrameSection, keys.widths[i], -1));
      view->SetColumnValue(columns[i], TreeKitColumn{}, width);
    }
  }
  view->SetSortColumn(static_cast<int>(profile.GetProfileInt(kSiteFrameSection, keys.sortColumn, 0)));
  // The sort column is set even without a tree window; only the sorting of the rows needs one.
  if (view->Tree() && view->Tree()->m_hWnd) view->SortExpandedRows();
}

void SaveSiteTreeLayout(CSiteFileView* view, const SiteTreeLayoutKeys& keys, bool collapsed) {
  if (!view) return;
  const pl::Profile& profile = pl::AppProfile();
  const std::vector<int> widths = view->ColumnWidths();
  const std::vector<int> columns = SiteTreeLayoutColumns(*view);
  // Collapsed starts at 1 and writes four widths, expanded starts at 0 and writes five.
  // LoadSiteTreeLayout relies on the missing name width to tell the two apart.
  for (size_t i = collapsed ? 1 : 0; i < columns.size(); ++i) {
    const int column = columns[i];
    // A column the view lacks has an index outside the list of widths and is stored as 0.
    const bool exists = column >= 0 && column < static_cast<int>(widths.size());
    profile.WriteProfileInt(kSiteFrameSection, keys.widths[i], exists ? widths[column] : 0);
  }
  profile.WriteProfileInt(kSiteFrameSection, keys.sortColumn, view->GetSortColumn());
}

}  // namespace

void CSiteFrame::LoadLayout() {
  host_.LoadLayout();
  const pl::Profile& profile = pl::AppProfile();
  // With no stored value the window starts collapsed.
  collapsedMode_ = profile.GetProfileBool(kSiteFrameSection, kSiteFrameCollapsedKey, true) ? 1 : 0;
  // Redraw stays off while the widths and the sorting are applied, one tree at a time, and must be
  // switched on again after each.
  SetFileViewRedraw(kSiteRemoteTree, FALSE, FALSE);
  LoadSiteTreeLayout(GetRemoteFileView(), kRemoteTreeKeys);
  SetFileViewRedraw(kSiteRemoteTree, TRUE, TRUE);
  SetFileViewRedraw(kSiteLocalTree, FALSE, FALSE);
  LoadSiteTreeLayout(GetSiteFileView(), kLocalTreeKeys);
  SetFileViewRedraw(kSiteLocalTree, TRUE, TRUE);
  toolTips_ = 1;
  transferTimeout_ =
      static_cast<int>(profile.GetProfileInt(kSitePreferencesSection, kSiteFrameTimeoutKey, kSiteFrameDefaultTimeout));
}

void CSiteFrame::SaveLayout() {
  const pl::Profile& profile = pl::AppProfile();
  // This has to come before every other write to the section: run later, it would take the host's,
  // the trees' or the log's fresh values with it.
  profile.WriteProfileString(kSiteFrameSection, nullptr, nullptr);
  host_.SaveLayout();
  SaveSiteTreeLayout(GetRemoteFileView(), kRemoteTreeKeys, collapsedMode_ != 0);
  SaveSiteTreeLayout(GetSiteFileView(), kLocalTreeKeys, collapsedMode_ != 0);
  if (log_ && log_->m_hWnd) {
    // Shutdown notes the visibility before it calls this, and either sign is enough. Without a log
    // window neither the visibility nor the placement is written, so after the clearing above both
    // are absent.
    const bool visible = logVisibleAtExit_ != 0 || log_->IsWindowVisible();
    profile.WriteProfileInt(kSiteFrameSection, kSiteFrameLogVisibleKey, visible ? 1 : 0);
    log_->WritePlacement();
  }
  profile.WriteProfileBool(kSiteFrameSection, kSiteFrameCollapsedKey, collapsedMode_ != 0);
  profile.WriteProfileBool(kSiteFrameSection, u"Tool Tips", toolTips_ != 0);
  profile.WriteProfileInt(kSitePreferencesSection, kSiteFrameTimeoutKey, transferTimeout_);
}
