/*
 * Sets which kinds of new document a role may create: blank, example, from templates, or copied
 * from listed pages. Template rows carry their index in templates_ as item data, which survives
 * moves between the two boxes and lets OnApply recover the full path. Template choices and the
 * check boxes wait for OnApply, whereas adding or removing a copy page changes the role at once.
 * The Enable methods only grey controls out and store nothing.
 */
#include "server/admin/roles/role_new_documents_page.h"

#include <algorithm>

#include "server/admin/roles/role_sheet_neighbours.h"
#include "shell/app/corvel_app.h"

// Rows in both template boxes refer to templates_ by index, so its order must not change while the
// page is open.
QuilloryGroupNewDocumentsPage::QuilloryGroupNewDocumentsPage(CZAdminSettings* settings, int roleIndex, int siteIndex,
                                                             const std::vector<CString>& templates)
    : CZAdminListPage(kTemplate, settings, roleIndex, siteIndex), templates_(templates) {}

BOOL QuilloryGroupNewDocumentsPage::InitPage() {
  LoadPage();
  return TRUE;
}

void QuilloryGroupNewDocumentsPage::LoadPage() {
  CZAdminListPage::LoadPage();
  if (!role) return;
  Check(kBlankCheck, role->new_allow_blank_docs);
  Check(kExampleCheck, role->new_allow_example_docs);
  Check(kCopyCheck, role->new_allow_copy_docs);
  // An empty list selects the "all" radio, even when no templates are allowed. In that case
  // FillTemplateLists leaves kTemplatesCheck unticked, so the radios are greyed and OnApply stores
  // "not all" with an empty list again.
  const bool all = role->group_show_all_templates || role->group_templates_list.empty();
  Check(kAllTemplatesRadio, all);
  Check(kChosenTemplatesRadio, !all);
  FillTemplateLists();
  EnableTemplateLists();
  FillCopyPageList();
}

// Shows the path up to its first dot, so "news.html" appears as "news". The shown text is no
// longer the full path, hence the index stored with the row.
void QuilloryGroupNewDocumentsPage::AddTemplateEntry(int list, size_t templateIndex) {
  const CString& path = templates_[templateIndex];
  const int dot = path.Find(u'.');
  const CString shown = dot >= 0 ? path.Left(dot) : path;
  const HWND box = ::GetDlgItem(m_hWnd, list);
  const LRESULT row = ::SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.GetString()));
  // LB_ADDSTRING returns a negative value on failure, and then there is no row to attach the index
  // to.
  if (row >= 0) ::SendMessageW(box, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(templateIndex));
}

void QuilloryGroupNewDocumentsPage::FillTemplateLists() {
  ::SendDlgItemMessageW(m_hWnd, kOtherTemplatesList, LB_RESETCONTENT, 0, 0);
  ::SendDlgItemMessageW(m_hWnd, kAllowedTemplatesList, LB_RESETCONTENT, 0, 0);
  // Must be set before EnableTemplateChoice, which reads this box to decide what to enable. The
  // role is not tested here; LoadPage has done so.
  Check(kTemplatesCheck, role->group_show_all_templates || !role->group_templates_list.empty());
  EnableTemplateChoice();
  const auto& allowed = role->group_templates_list;
  for (size_t i = 0; i < templates_.size(); ++i) {
    const bool isAllowed = std::find(allowed.begin(), allowed.end(), templates_[i]) != allowed.end();
    AddTemplateEntry(isAllowed ? kAllowedTemplatesList : kOtherTemplatesList, i);
  }
}

void QuilloryGroupNewDocumentsPage::EnableTemplateChoice() {
  const bool on = Checked(kTemplatesCheck);
  Enable(kAllTemplatesRadio, on);
  Enable(kChosenTemplatesRadio, on);
  EnableTemplateLists();
}

void QuilloryGroupNewDocumentsPage::EnableTemplateLists() {
  const bool on = Checked(kTemplatesCheck) && !Checked(kAllTemplatesRadio);
  for (int id : {kOtherTemplatesList, kAllowedTemplatesList, kAllowButton, kDisallowButton}) Enable(id, on);
}

// Copies the selected rows with their item data to the other box, then deletes them from the
// first. The role is not changed until OnApply reads the allowed box.
void QuilloryGroupNewDocumentsPage::MoveTemplates(int fromList, int toList) {
  const HWND from = ::GetDlgItem(m_hWnd, fromList);
  const HWND to = ::GetDlgItem(m_hWnd, toList);
  const int count = static_cast<int>(::SendMessageW(from, LB_GETSELCOUNT, 0, 0));
  // LB_GETSELCOUNT gives -1 on a box without multiple selection, which ends here like an empty
  // selection.
  if (count <= 0) return;
  std::vector<int> rows(static_cast<size_t>(count));
  ::SendMessageW(from, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rows.data()));
  std::sort(rows.begin(), rows.end());
  for (int row : rows) {
    const int length = static_cast<int>(::SendMessageW(from, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0));
    // The length reported leaves out the closing null, hence the extra character; an error of -1
    // is raised to 0 so that the buffer still holds one.
    std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
    ::SendMessageW(from, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    const LRESULT data = ::SendMessageW(from, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
    const LRESULT added = ::SendMessageW(to, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (added >= 0) ::SendMessageW(to, LB_SETITEMDATA, static_cast<WPARAM>(added), data);
  }
  // Deleted from the bottom up so that the remaining row numbers stay right. With rows 1 and 3
  // selected, deleting 1 first would turn row 3 into row 2.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    ::SendMessageW(from, LB_DELETESTRING, static_cast<WPARAM>(*row), 0);
}

void QuilloryGroupNewDocumentsPage::FillCopyPageList() {
  ::SendDlgItemMessageW(m_hWnd, kCopyList, LB_RESETCONTENT, 0, 0);
  // The tick follows the list, so removing the last page unticks the box and greys the controls,
  // and adding one ticks it again.
  Check(kCopyListCheck, !role->group_copy_page_list.empty());
  EnableCopyPageControls();
  for (const CString& path : role->group_copy_page_list)
    ::SendDlgItemMessageW(m_hWnd, kCopyList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.GetString()));
}

void QuilloryGroupNewDocumentsPage::EnableCopyPageControls() {
  const bool on = Checked(kCopyListCheck);
  for (int id : {kAddCopyButton, kRemoveCopyButton, kCopyList}) Enable(id, on);
}

void QuilloryGroupNewDocumentsPage::OnAddCopyPage() {
  const auto browse = GetRoleSheetNeighbours().browseRemote;
  if (!browse || !role) return;
  RemoteBrowseRequest request;
  request.startFolder = u"/";
  request.role = role;
  // Without an application object the request goes out with no extensions.
  if (const CorvelApp* app = GetCorvelApp()) {
    const CStringArray& extensions = app->GetEditableExtensions();
    for (int i = 0; i < extensions.GetSize(); ++i) request.extensions.push_back(extensions.GetAt(i));
  }
  RemoteBrowseResult result;
  if (!browse(this, Site(), request, result) || (result.folder.IsEmpty() && result.fileName.IsEmpty())) return;
  // Folder and file name are joined as they come: "/news/" and "a.htm" are stored as
  // "/news/a.htm".
  role->group_copy_page_list.push_back(result.folder + result.fileName);
  FillCopyPageList();
  ::SetFocus(::GetDlgItem(m_hWnd, kCopyList));
}

void QuilloryGroupNewDocumentsPage::OnRemoveCopyPages() {
  const HWND list = ::GetDlgItem(m_hWnd, kCopyList);
  const int count = static_cast<int>(::SendMessageW(list, LB_GETSELCOUNT, 0, 0));
  if (count <= 0 || !role) return;
  std::vector<int> rows(static_cast<size_t>(count));
  ::SendMessageW(list, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rows.data()));
  std::vector<CString> kept;
  for (size_t i = 0; i < role->group_copy_page_list.size(); ++i) {
    // Row numbers serve as indexes into the role's list, so the box has to show the pages in the
    // role's order. Building a new list avoids indexes shifting during removal.
    if (std::find(rows.begin(), rows.end(), static_cast<int>(i)) == rows.end())
      kept.push_back(role->group_copy_page_list[i]);
  }
  role->group_copy_page_list = kept;
  FillCopyPageList();
  ::SetFocus(list);
}

void QuilloryGroupNewDocumentsPage::OnApply() {
  if (!role) return;
  role->new_allow_blank_docs = Checked(kBlankCheck);
  role->new_allow_example_docs = Checked(kExampleCheck);
  role->new_allow_copy_docs = Checked(kCopyCheck);
  role->group_show_all_templates = Checked(kTemplatesCheck) && Checked(kAllTemplatesRadio);
  role->group_templates_list.clear();
  // The allowed rows are saved even when the "all" radio is chosen, so the selection is still
  // there if the user later goes back to chosen templates.
  if (Checked(kTemplatesCheck)) {
    const HWND allowed = ::GetDlgItem(m_hWnd, kAllowedTemplatesList);
    const int count = static_cast<int>(::SendMessageW(allowed, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      const auto index = static_cast<size_t>(::SendMessageW(allowed, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
      // An error of -1 from LB_GETITEMDATA becomes a huge unsigned index, and this test drops it.
      if (index < templates_.size()) role->group_templates_list.push_back(templates_[index]);
    }
  }
  // Pages were already stored as they were added or removed, so only the unticked box needs work
  // here: it empties the list.
  if (!Checked(kCopyListCheck)) role->group_copy_page_list.clear();
}

BOOL QuilloryGroupNewDocumentsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kTemplatesCheck: EnableTemplateChoice(); return TRUE;
      case kAllTemplatesRadio:
      case kChosenTemplatesRadio: EnableTemplateLists(); return TRUE;
      case kCopyListCheck: EnableCopyPageControls(); return TRUE;
      case kAddCopyButton: OnAddCopyPage(); return TRUE;
      case kRemoveCopyButton: OnRemoveCopyPages(); return TRUE;
      // Allowing and disallowing are the same move with the two boxes swapped.
      case kAllowButton: MoveTemplates(kOtherTemplatesList, kAllowedTemplatesList); return TRUE;
      case kDisallowButton: MoveTemplates(kAllowedTemplatesList, kOtherTemplatesList); return TRUE;
      default: break;
    }
  }
  return CZAdminListPage::OnCommand(wParam, lParam);
}
