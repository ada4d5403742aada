#include "engine/document/search/search_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/config/config_test_fixture.h"

namespace {

class SearchTextsTest : public ConfigurationTest {};

// Each text the search shows is in the program's resources: a missing one
// would leave its box or label empty (Replace All's summary once was).
TEST_F(SearchTextsTest, EveryNumberedTextOfTheSearchIsInTheResources) {
  UseResourceLibrary();
  for (int id : search_texts::kAll) EXPECT_NE(std::u16string(LookupNumberedString(id)), u"") << id;
}

// The summary's texts take the counts and words the search formats them with.
TEST_F(SearchTextsTest, TheSummaryNamesTheCounts) {
  UseResourceLibrary();
  CString summary;
  summary.Format(LookupNumberedString(search_texts::kSummaryReplaced), 3,
                 CString(LookupNumberedString(search_texts::kItems)).GetString(), 3,
                 CString(LookupNumberedString(search_texts::kScopeWord)).GetString());
  EXPECT_EQ(summary, u"3 matches found, 3 replaced in the document.");
}

}  // namespace
