// The page settings of a Word document or an Excel workbook, read by
// opening it read-only in its application through automation.
#pragma once

#include "media/office/automation.h"

struct OfficePrintInfo {
  int orientation = 0;  // 0 portrait, 1 landscape
  int paperCode = 0;    // a Windows paper code; 256 a size of the document's own
  double widthMm = 0;   // both 0 unless the paper is the document's own size
  double heightMm = 0;
};

constexpr int kCustomPaperCode = 256;

// Word's paper size code as a Windows paper code (letter for codes Word
// does not share).
int WindowsPaperOfWordPaper(int wordPaper);

// False when the path is no .doc or .xls file, or the application failed
// before the settings were read; failures are not passed on.
bool ReadOfficePrintInfo(AutomationServers& servers, const CString& path, OfficePrintInfo& info);
