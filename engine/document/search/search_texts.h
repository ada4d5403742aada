// The numbered texts of the resource library that Find and Replace shows:
// every one the search asks for is named here, so that a test can load them
// all and a missing one is found before a user meets an empty box.
#pragma once

namespace search_texts {

constexpr int kAnyTag = 10818;
constexpr int kSummaryPrefix = 10822;
constexpr int kResultLabel = 10824;
constexpr int kScopeWord = 10826;
// The report's title for each outcome code 1 to 5 of a replacement.
constexpr int kReportTitles[5] = {10831, 10828, 10832, 10830, 10830};
constexpr int kNoDocumentScope = 10837;
constexpr int kNoDocument = 10841;
constexpr int kAttributeNameMissing = 10851;
constexpr int kAttributeTestMissing = 10852;
constexpr int kTagNameMissing = 10853;
constexpr int kSearchTextMissing = 10854;
constexpr int kSummaryReplaced = 10876;
constexpr int kSummaryFound = 10877;
constexpr int kSummaryNothing = 10878;
constexpr int kItem = 10898;
constexpr int kItems = 10899;

constexpr int kAll[] = {kAnyTag,
                        kSummaryPrefix,
                        kResultLabel,
                        kScopeWord,
                        kReportTitles[0],
                        kReportTitles[1],
                        kReportTitles[2],
                        kReportTitles[3],
                        kNoDocumentScope,
                        kNoDocument,
                        kAttributeNameMissing,
                        kAttributeTestMissing,
                        kTagNameMissing,
                        kSearchTextMissing,
                        kSummaryReplaced,
                        kSummaryFound,
                        kSummaryNothing,
                        kItem,
                        kItems};

}  // namespace search_texts
