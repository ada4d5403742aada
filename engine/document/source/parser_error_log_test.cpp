/*
 * Checks the exact text built from a parse error list, and when the installed function is called.
 * The second test counts calls through static variables and walks from an empty list through OK
 * and Cancel to an uninstalled function, so its steps depend on their order.
 */
#include "engine/document/source/parser_error_log.h"

#include <gtest/gtest.h>

#include "engine/document/core/corvel_doc.h"
#include "engine/markup/parser/parse_error_list.h"
#include "platform/win/system/message_box.h"

namespace {

// A null key leaves messageKey as constructed. Together with messageId 0 this selects the branch
// that uses the first argument, or "CloseElement" when there is none.
ParseError Problem(int line, int messageId, const char16_t* key, std::vector<CString> arguments) {
  ParseError error;
  error.operation = u"CloseElement";
  error.messageId = messageId;
  if (key) error.messageKey = key;
  error.arguments = std::move(arguments);
  error.line = line;
  return error;
}

TEST(ParserErrorLog, EachProblemIsALineWithItsPlaceAndItsWording) {
  ParseErrorList errors;
  errors.Add(Problem(3, 0, nullptr, {CString(u"as the reporter worded it")}));
  errors.Add(Problem(0, 0, nullptr, {}));
  errors.Add(Problem(12, 65000, nullptr, {CString(u"B"), CString(u"P")}));  // a number without its text
  EXPECT_EQ(FormatParserErrorLog(errors),
            CString(u"Line 3: as the reporter worded it\r\nCloseElement\r\nLine 12: CloseElement B P\r\n"));
}

TEST(ParserErrorLog, OnlyAListWithProblemsReachesTheInstalledShower) {
  // The lambda must convert to a plain function pointer and so cannot capture; static locals are
  // reachable without a capture.
  static int shown = 0;
  static CString text;
  shown = 0;
  static bool modal = false;
  static int answer = IDOK;
  SetParserErrorLogShower([](CorvelDoc&, const CString& log, bool asModal) {
    ++shown, text = log, modal = asModal;
    return answer;
  });
  CorvelDoc doc;
  ParseErrorList errors;
  ShowParserErrorLog(doc, errors);
  EXPECT_TRUE(ConfirmParserErrorLog(doc, errors));
  EXPECT_EQ(shown, 0);
  errors.Add(Problem(1, 0, nullptr, {CString(u"bad")}));
  ShowParserErrorLog(doc, errors);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(modal);
  EXPECT_TRUE(ConfirmParserErrorLog(doc, errors));
  EXPECT_TRUE(modal);
  answer = IDCANCEL;
  EXPECT_FALSE(ConfirmParserErrorLog(doc, errors)) << "declined";
  // Uninstalling also keeps the process-wide pointer from outliving this test's use of it.
  SetParserErrorLogShower(nullptr);
  ShowParserErrorLog(doc, errors);
  EXPECT_TRUE(ConfirmParserErrorLog(doc, errors)) << "nothing to ask with";
  // Three calls: the modeless show, the confirm answered OK and the confirm answered Cancel. The
  // calls with an empty list or no function add none.
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(text, CString(u"Line 1: bad\r\n"));
}

}  // namespace
