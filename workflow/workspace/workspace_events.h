// The workspace's events by number, and why an event may not run now.
#pragma once

namespace ws_event {
inline constexpr int kCreate = 0;
inline constexpr int kEdit = 1;
inline constexpr int kPublish = 2;
inline constexpr int kSaveAndPublish = 3;
inline constexpr int kSaveAsAndPublish = 4;
inline constexpr int kRevert = 5;
inline constexpr int kClose = 6;
inline constexpr int kDelete = 7;
// Deletes without asking.
inline constexpr int kDeleteUnasked = 8;
inline constexpr int kFinishLater = 9;
inline constexpr int kOpenDraft = 10;
inline constexpr int kEmailReview = 11;
inline constexpr int kBrowserPreview = 14;
inline constexpr int kPublishAs = 15;
inline constexpr int kRemovePage = 16;
inline constexpr int kSend = 17;
inline constexpr int kEditWIP = 18;
inline constexpr int kPublishWIP = 19;
inline constexpr int kSendWIP = 20;
inline constexpr int kCancelWIP = 21;
inline constexpr int kTakeBackWIP = 22;
}  // namespace ws_event

// The file-state event a workspace event drives, or this for none.
inline constexpr int kNoFileStateEvent = 9;

enum EventBlockReason : int {
  kBlockNone = 0,
  kBlockNotOnServer = 1,
  kBlockNoEditRights = 2,
  kBlockNotEditable = 3,
  kBlockWorkflowLock = 4,
  kBlockSomeoneEditing = 5,
  kBlockNoPublishRights = 6,
  kBlockCannotSend = 7,
  kBlockSiteError = 8,
  kBlockNoServerLock = 9,
  kBlockOwnLockElsewhere = 10,
};
