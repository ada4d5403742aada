/*
 * Two table-driven tests: one applies replacement pairs to "one two" and compares the string, the
 * other asks IsAtRunBoundary about offsets in a text run, a directive and an element made by a
 * document's run factory.
 */
#include "engine/document/commands/text_edit_pair.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/document/commands/run_boundary.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/names/tag_ids.h"

namespace {

TEST(TextEditPair, AppliesBothReplacementsTheSecondInTheFirstsResult) {
  struct Case {
    int firstStart, firstEnd;
    const char16_t* firstText;
    int secondStart, secondEnd;
    const char16_t* secondText;
    const char16_t* expected;
  };
  // In the "<" row the first insertion makes the text eight characters long, so 8 is its new end.
  // In the last row 99 is cut to 7, which leaves "one " for the second replacement to capitalize.
  const Case cases[] = {
      {0, 3, u"ONE", -1, 9, u"ignored", u"ONE two"},
      {-5, 3, u"1", -1, 0, u"", u"1 two"},
      // "one two" -> "one-two"; the second span is counted in that text.
      {3, 4, u"-", 4, 7, u"2", u"one-2"},
      {0, 0, u"<", 8, 8, u">", u"<one two>"},
      {4, 99, u"", 0, 1, u"O", u"One "},
  };
  for (const Case& c : cases) {
    std::u16string text = u"one two";
    TextEditPair(c.firstStart, c.firstEnd, c.firstText, c.secondStart, c.secondEnd, c.secondText).Apply(text);
    EXPECT_EQ(text, c.expected) << c.firstStart << "," << c.secondStart;
  }
}

TEST(RunBoundary, EdgesOfTextDirectivesAndElements) {
  // Declared ahead of the document so that it is destroyed after it.
  DocumentTestServices services;
  CorvelDoc doc;
  ICorvelRunFactory& factory = doc.GetRunFactory();
  ::Run* text = factory.CreateText(0);
  ASSERT_EQ(text->InsertText(0, u"abcd", 4), 4);
  ::Run* directive = factory.CreateDirective();
  directive->AsDirective()->markup = CString(u"<!-- x -->");
  ::Run* element = factory.CreateElement(TAG_P, nullptr, nullptr);

  struct Case {
    ::Run* run;
    int offset;
    bool boundary;
  };
  // The text is 4 characters long and the markup 10, so those offsets are the first edges past the
  // start. An element has no characters to count: 1 is one of its markers, while 2 is none.
  const Case cases[] = {
      {text, 0, true},       {text, -1, true},     {text, 2, false},      {text, 4, true},
      {text, 9, true},       {directive, 0, true}, {directive, -1, true}, {directive, 5, false},
      {directive, 10, true}, {element, 0, true},   {element, 1, true},    {element, 0x7FFFFFFF, true},
      {element, -1, true},   {element, 2, false},  {nullptr, 0, false},
  };
  for (const Case& c : cases) {
    RunPos position;
    position.Set(c.run, c.offset);
    EXPECT_EQ(IsAtRunBoundary(position), c.boundary) << (c.run ? c.run->kind : 0) << " at " << c.offset;
  }
  // These runs were never attached to the document's tree, so they are freed here.
  for (::Run* run : {text, directive, element}) factory.Free(run);
}

}  // namespace
