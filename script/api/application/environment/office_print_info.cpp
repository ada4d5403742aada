/*
 * Reads orientation, paper and page size from a Word or Excel file by opening it in its
 * application. ReadOfficePrintInfo picks the reader by extension, and both readers fill the same
 * record, turning each application's numbering into the common one. Automation errors end in the
 * return value: true means that all settings were read, even if closing the file failed
 * afterwards. After false the record may be partly filled and must not be used.
 */
#include "script/api/application/environment/office_print_info.h"

#include <iterator>

#include "foundation/files/file_names.h"
#include "media/office/excel_members.h"
#include "media/office/word_members.h"

namespace {

constexpr double kMmPerPoint = 0.35277777777777775;  // 25.4 / 72
constexpr int kWordCustomPaper = 41;
constexpr int kLetterPaperCode = 1;
constexpr int16_t kOfficeOff = 0;
constexpr int16_t kOfficeOn = 1;
const AutomationArg kOfficeMissing = AutomationMissing{};

// The Windows code of each Word code up to the custom size, which stands
// apart; Word's 2 is letter.
constexpr int kWindowsPaperByWordPaper[] = {16, 17, 1,  2,  5,  7,  8,  9,  10, 11, 12, 13, 24, 25,
                                            26, 41, 40, 39, 14, 4,  18, 15, 6,  3,  19, 20, 21, 22,
                                            23, 33, 34, 35, 29, 30, 28, 31, 32, 27, 36, 37, 38};

bool ReadWordPrintInfo(AutomationServers& servers, const CString& path, OfficePrintInfo& info) {
  bool read = false;
  // Outside the try so that the error handler can still tell Word to quit.
  std::unique_ptr<AutomationObject> word;
  try {
    word = servers.Create(u"Word.Application");
    const AutomationObjectPtr documents = WordDocuments(*word);
    const AutomationObjectPtr document =
        WordDocumentsOpen(*documents, path,
                          {kOfficeOff, kOfficeOn, kOfficeOff, kOfficeMissing, kOfficeMissing, kOfficeOff,
                           kOfficeMissing, kOfficeMissing, kOfficeMissing, kOfficeMissing, kOfficeOn});
    {
      // The inner block releases the page setup before the document is closed.
      const AutomationObjectPtr setup = WordPageSetup(*document);
      info.orientation = WordOrientation(*setup);
      // Translated first, because the test for a custom size below compares the Windows code, 256,
      // and not Word's 41.
      info.paperCode = WindowsPaperOfWordPaper(WordPaperSize(*setup));
      const double width = WordPageWidth(*setup);
      const double height = WordPageHeight(*setup);
      const bool custom = info.paperCode == kCustomPaperCode;
      info.widthMm = custom ? width * kMmPerPoint : 0;
      info.heightMm = custom ? height * kMmPerPoint : 0;
      // Set only after the last setting was read and before closing, so that an error while
      // closing does not discard the settings.
      read = true;
    }
    WordClose(*document, kOfficeOff, kOfficeMissing, kOfficeMissing);
    WordQuit(*word, kOfficeOff, kOfficeOn, kOfficeOff);
  } catch (const AutomationError&) {
    // Word may be left running after a failure: it is told to quit once more.
    try {
      // Null when Word could not be created. The document objects are already released here, as
      // they belong to the try block.
      if (word) WordQuit(*word, kOfficeOff, kOfficeOn, kOfficeOff);
    } catch (const AutomationError&) {
    }
  }
  return read;
}

bool ReadExcelPrintInfo(AutomationServers& servers, const CString& path, OfficePrintInfo& info) {
  bool read = false;
  try {
    const AutomationObjectPtr excel = servers.Create(u"Excel.Application");
    const AutomationObjectPtr workbooks = ExcelWorkbooks(*excel);
    std::vector<AutomationArg> options(12, kOfficeMissing);
    // Arguments go by position; the other eleven stay missing.
    options[1] = kOfficeOn;  // read-only
    const AutomationObjectPtr workbook = ExcelWorkbooksOpen(*workbooks, path, options);
    {
      const AutomationObjectPtr sheet = ExcelActiveSheet(*workbook);
      const AutomationObjectPtr setup = ExcelPageSetup(*sheet);
      // Excel counts from 1: its 1, portrait, becomes 0, and its 2, landscape, becomes 1.
      info.orientation = ExcelOrientation(*setup) - 1;
      // Needs no table, unlike Word's code.
      info.paperCode = ExcelPaperSize(*setup);
      info.widthMm = 0;
      info.heightMm = 0;
      read = true;
    }
    ExcelClose(*workbook, kOfficeOff, kOfficeMissing, kOfficeMissing);
    ExcelQuit(*excel);
  } catch (const AutomationError&) {
  }
  return read;
}

}  // namespace

int WindowsPaperOfWordPaper(int wordPaper) {
  // Has to come before the range check: the table has 41 entries, 0 to 40, so 41 would otherwise
  // count as unknown and be returned as letter.
  if (wordPaper == kWordCustomPaper) return kCustomPaperCode;
  if (wordPaper < 0 || wordPaper >= static_cast<int>(std::size(kWindowsPaperByWordPaper))) return kLetterPaperCode;
  return kWindowsPaperByWordPaper[wordPaper];
}

bool ReadOfficePrintInfo(AutomationServers& servers, const CString& path, OfficePrintInfo& info) {
  const CString extension = GetExtensionIfShort(path, true);
  // Case is ignored, so "card.DOC" goes to Word. The whole extension must match: a .docx file
  // gives false without starting an application.
  if (extension.CompareNoCase(u".doc") == 0) return ReadWordPrintInfo(servers, path, info);
  if (extension.CompareNoCase(u".xls") == 0) return ReadExcelPrintInfo(servers, path, info);
  return false;
}
