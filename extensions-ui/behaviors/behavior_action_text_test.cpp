/*
 * Checks the script text functions and the record format on plain strings, with no files and no
 * running program. The first tests hand answers and scripts to CollectBehaviorFunctions and look
 * at the names and texts it gathers, or ask about return value assignments and the template
 * marker. The last two encode a record and decode it again, whole, cut short and with impossible
 * counts.
 */
#include "extensions-ui/behaviors/behavior_action_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/strings/utf.h"

#include "extensions-ui/behaviors/behavior_action_record.h"

namespace {

TEST(BehaviorFunctionsTest, ANameListTakesEachFirstClientDefinitionInOrder) {
  // QV_main stands in all three scripts: the server copy comes first and must be passed over, and
  // the later client copy must lose to the earlier one.
  const std::vector<ActionScriptText> scripts = {
      {u"function QV_main(a) { return 'server'; }\nfunction QV_only_server() {}", true},
      {u"function QV_support(x) { return x + '}'; }\nfunction QV_main(a) { QV_support(a); }", false},
      {u"function QV_main() { /* later copy */ }", false},
  };
  BehaviorFunctions functions;
  // Without a brace the answer is a list of names. Four are asked for and two come back, because
  // QV_only_server exists in a server script alone and QV_missing nowhere.
  CollectBehaviorFunctions(u" QV_support , QV_main,QV_only_server,QV_missing", scripts, functions);
  const std::vector<CString> names = {u"QV_support", u"QV_main"};
  EXPECT_EQ(functions.names, names);
  ASSERT_EQ(functions.texts.size(), 2u);
  // The brace inside the quoted string must not be taken for the end of the body.
  EXPECT_EQ(functions.texts[0], u"function QV_support(x) { return x + '}'; }");
  EXPECT_EQ(functions.texts[1], u"function QV_main(a) { QV_support(a); }");
  EXPECT_EQ(functions.BehaviorFunctionName(), u"QV_main");
}

TEST(BehaviorFunctionsTest, DefinitionsInTheAnswerComeInTextOrder) {
  BehaviorFunctions functions;
  // The braces make this an answer of definitions, so the empty script list does not matter.
  CollectBehaviorFunctions(u"function a1() { }\n\nfunction b2(x) { if (x) { return 1; } }", {}, functions);
  const std::vector<CString> names = {u"a1", u"b2"};
  EXPECT_EQ(functions.names, names);
  EXPECT_EQ(functions.texts[1], u"function b2(x) { if (x) { return 1; } }");
  EXPECT_EQ(functions.BehaviorFunctionName(), u"b2");
}

TEST(BehaviorFunctionsTest, ReturnValueAssignmentsAreTold) {
  // The case with "== 1" followed by "=2" shows that a comparison does not stop the search. The
  // bare name ends the text, so there are no characters behind it to look at.
  struct Case {
    const char16_t* text;
    bool assigns;
  } cases[] = {
      {u"document.QV_returnValue = true;", true}, {u"document.QV_returnValue\n\t+= 1;", true},
      {u"document.QV_returnValue != x", true},    {u"if (document.QV_returnValue == true) {}", false},
      {u"x = document.QV_returnValue;", false},   {u"document.QV_returnValue == 1; document.QV_returnValue=2", true},
      {u"document.QV_returnValue", false},        {u"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ScriptAssignsReturnValue(c.text), c.assigns) << pl::ToUtf8(c.text);
}

TEST(BehaviorFunctionsTest, OnlyTheExactMarkerIsSafeInTemplates) {
  EXPECT_TRUE(IsSafeInTemplatesComment(u"-- SAFE-IN-TEMPLATES --"));
  // One extra blank is enough to lose the mark.
  EXPECT_FALSE(IsSafeInTemplatesComment(u"--  SAFE-IN-TEMPLATES --"));
  EXPECT_FALSE(IsSafeInTemplatesComment(u"-- safe-in-templates --"));
}

TEST(BehaviorActionRecordTest, RecordsRoundTripWithTimesAboveTheSignedRange) {
  BehaviorActionRecord record;
  record.files = {{u"C:\\Config\\Behaviors\\Actions\\Swap.js", 0x01d9aabbu, 0xfedcba98u}};
  record.returnsValue = true;
  record.title = u"Swap Image";
  record.behaviorFunction = u"QV_swapImage";
  record.functionNames = {u"QV_findObj", u"QV_swapImage"};
  const CString text = record.Encode();
  EXPECT_EQ(text.Left(2), CString(u"1\x0001"));
  // 0xfedcba98 is 4275878552, and less 2^32 that is -19088744.
  EXPECT_GE(text.Find(u"-19088744\x0001"), 0);  // the low word written signed
  // The name's 12 characters and its separator make 13: the last field is closed like the others.
  EXPECT_EQ(text.Right(13), CString(u"QV_swapImage\x0001"));
  BehaviorActionRecord read;
  ASSERT_TRUE(BehaviorActionRecord::Decode(text, read));
  EXPECT_EQ(read, record);
}

TEST(BehaviorActionRecordTest, ShortOrBrokenRecordsAreRefused) {
  BehaviorActionRecord record;
  record.title = u"T";
  record.behaviorFunction = u"f";
  record.functionNames = {u"f"};
  const CString text = record.Encode();
  BehaviorActionRecord read;
  // The cut takes the separator of the last name, so that name can no longer be read.
  EXPECT_FALSE(BehaviorActionRecord::Decode(text.Left(text.GetLength() - 1), read));
  // Five files cannot fit into a text of two characters, so the count is refused before a file is
  // read.
  EXPECT_FALSE(BehaviorActionRecord::Decode(u"5\x0001", read));
  EXPECT_FALSE(BehaviorActionRecord::Decode(u"-1\x0001", read));
  // An empty text has no separator, so even the first count cannot be read.
  EXPECT_FALSE(BehaviorActionRecord::Decode(u"", read));
}

}  // namespace
