// The lists of the workflow's dialogs: a report-style list view made over a
// placeholder of the template, with columns under a header, several rows
// selectable, and each row's number as its item data.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct ReportListColumn {
  CString heading;
  int width = 0;
};

// The placeholder is hidden; the list takes its rectangle, its place in the
// tab order, its font from the dialog, and listId. extraStyle adds to the
// list's styles (LVS_SINGLESEL: one row selected at most; WS_HSCROLL).
HWND CreateReportListOver(HWND dialog, int placeholderId, int listId, const std::vector<ReportListColumn>& columns,
                          DWORD extraStyle);
// Appends a row; its item data is its position at the time. picture: an
// index into the list's small pictures, -1 for none.
int AppendReportRow(HWND list, const std::vector<CString>& texts, int picture = -1);
void SetReportCellText(HWND list, int row, int column, const CString& text);
CString ReportCellText(HWND list, int row, int column);
int ReportRowCount(HWND list);
void ClearReportRows(HWND list);
std::vector<int> SelectedReportRows(HWND list);
int FocusedReportRow(HWND list);
void SelectReportRow(HWND list, int row, bool selected);
