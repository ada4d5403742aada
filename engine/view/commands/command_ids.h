// Command ids of the editor window that its own code handles.
#pragma once

#include "platform/base/system/windef.h"

inline constexpr UINT kSnapToGridCommand = 30222;
inline constexpr UINT kShowGridCommand = 30223;
inline constexpr UINT kMergeCellsCommand = 30162;
inline constexpr UINT kCloseDocumentCommand = 30280;
inline constexpr UINT kGridSettingsCommand = 30284;
inline constexpr UINT kUndoCommand = 57643;
inline constexpr UINT kRedoCommand = 57644;
inline constexpr UINT kSaveCommand = 57603;
inline constexpr UINT kSaveAsCommand = 57604;
inline constexpr UINT kClearCommand = 57632;
inline constexpr UINT kCopyCommand = 57634;
inline constexpr UINT kCutCommand = 57635;
inline constexpr UINT kPasteCommand = 57637;
inline constexpr UINT kPasteAsTextCommand = 30090;
inline constexpr UINT kBrowserPreferencesCommand = 30192;
// Must stay directly below kPreviewSecondaryCommand: the command index takes the two as first and
// last id of one range, so any id put between 30193 and 30194 would join that entry.
inline constexpr UINT kPreviewPrimaryCommand = 30193;
inline constexpr UINT kPreviewSecondaryCommand = 30194;
// Both ends belong to the range, which makes 30219 - 30200 + 1 = 20 ids; a new command must not
// take a number inside it.
inline constexpr UINT kPreviewEntryFirstCommand = 30200;
inline constexpr UINT kPreviewEntryLastCommand = 30219;
inline constexpr UINT kOpenProductSiteCommand = 32003;
