// The control ids and text numbers of the find/replace window.
#pragma once

namespace search_dialog_ids {

// Controls of the template.
constexpr int kHelp = 9;
constexpr int kReplace = 1077;
constexpr int kProgress = 1042;
constexpr int kScopeDetail = 10588;
constexpr int kSearchIn = 10589;
constexpr int kFolderPath = 10590;
constexpr int kBrowse = 10591;
constexpr int kMatchCaseBox = 10592;
constexpr int kRegExpBox = 10593;
constexpr int kWholeWordBox = 10594;
constexpr int kFindNext = 10595;
constexpr int kFindAll = 10596;
constexpr int kReplaceAll = 10597;
constexpr int kRowPlaceholder = 10598;
constexpr int kReplaceTextBox = 10599;
constexpr int kReplaceLabel = 10600;
constexpr int kSaveQuery = 10601;
constexpr int kUnusedLabel1 = 10602;
constexpr int kLoadQuery = 10603;
constexpr int kAddRow = 10607;
constexpr int kRemoveRow = 10608;
constexpr int kFindLabel = 10609;
constexpr int kClose = 10626;
constexpr int kIgnoreWhitespaceBox = 10678;
constexpr int kReplacePlaceholder = 10680;
constexpr int kUnusedLabel4 = 10755;
constexpr int kUnusedLabel5 = 10756;
constexpr int kStatus = 11197;
constexpr int kUnusedLabel3 = 11252;
constexpr int kUnusedLabel2 = 11258;

// The action row, made at run time.
constexpr int kActionLabel = 51003;
constexpr int kActionList = 51004;
constexpr int kParameterLabel = 51005;
constexpr int kNameList = 51006;
constexpr int kValueList = 51007;
constexpr int kActionText = 51008;

// Pixels between neighbouring controls of a row.
constexpr int kControlGap = 5;

// Row controls are numbered from here; the map handles up to the last.
constexpr int kFirstRowControl = 50000;
constexpr int kLastRowControl = 51000;

// Texts.
constexpr int kTextLanguage = 2101;
constexpr int kTextActionLabel = 10802;
constexpr int kTextAnyTag = 10818;
constexpr int kTextChooseFolder = 10820;
constexpr int kTextCloseCaption = 10821;
constexpr int kTextChangeTo = 10843;
constexpr int kTextWith = 10844;
constexpr int kTextAnyValue = 10847;
constexpr int kTextTitle = 10879;

}  // namespace search_dialog_ids
