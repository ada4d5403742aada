/*
 * Fills a source list with a warning, an error and a record of another kind, copies it into a list
 * that already has an entry, and reads the copies back through Describe.
 */
#include "foundation/strings/parser_messages.h"

#include <gtest/gtest.h>

namespace {

// A record of a kind the copy does not know.
class OtherRecord : public ErrorInterface {
 public:
  using ErrorInterface::ErrorInterface;
  int Describe(int& category, CString& message, int& line, int& position1, int& position2) const override {
    Fields(category, message, line, position1, position2);
    // Neither 0 nor 1, so the copy skips this record.
    return 2;
  }
};

TEST(CopyParserMessagesTest, CopiesWarningsAndErrorsInOrder) {
  ParserMessageList source;
  source.push_back(std::make_unique<vWarning>(u"unknown attribute", 3, -1, -1, 3));
  source.push_back(std::make_unique<vError>(u"unclosed element", 9, 4, 7, 3));
  source.push_back(std::make_unique<OtherRecord>(u"other", 1, -1, -1, 3));

  ParserMessageList document;
  // An entry from before the copy shows that messages are appended: it keeps index 0, and the two
  // copies follow at 1 and 2.
  document.push_back(std::make_unique<vError>(u"from another file", 1, -1, -1, 3));
  CopyParserMessages(source, document);
  ASSERT_EQ(document.size(), 3u);

  int category, line, p1, p2;
  CString message;
  EXPECT_EQ(document[1]->Describe(category, message, line, p1, p2), 1);
  EXPECT_EQ(message, u"unknown attribute");
  EXPECT_EQ(line, 3);
  EXPECT_EQ(document[2]->Describe(category, message, line, p1, p2), 0);
  EXPECT_EQ(message, u"unclosed element");
  EXPECT_EQ(line, 9);
  EXPECT_EQ(p1, 4);
  EXPECT_EQ(p2, 7);
  EXPECT_EQ(category, 3);
  // Copies, not the source's records.
  EXPECT_NE(document[1].get(), source[0].get());

  // An empty source adds nothing and leaves the earlier entries in place.
  CopyParserMessages(ParserMessageList(), document);
  EXPECT_EQ(document.size(), 3u);
}

}  // namespace
