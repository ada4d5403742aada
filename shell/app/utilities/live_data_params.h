// The live-data request parameters of a page, kept in its design notes and
// followed across saves.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "shell/app/utilities/callback_list.h"

inline constexpr char16_t kLiveDataCountKey[] = u"VX_LiveData_params";
inline constexpr char16_t kLiveDataItemKeyFormat[] = u"VX_LiveData_param%d";

class LiveDataParams : public AppCallback {
 public:
  // Follows the document's saves through the application's document-saved
  // notifications.
  explicit LiveDataParams(CZCorvelDoc* document);
  ~LiveDataParams() override;
  LiveDataParams(const LiveDataParams&) = delete;
  LiveDataParams& operator=(const LiveDataParams&) = delete;

  // A save of its document keeps the parameters in the saved file's notes.
  void Notify(const AppNotification& notification, void* cookie) override;

  void Load(const CString& file);
  void Store(const CString& file) const;

  CZCorvelDoc* const document;
  CStringArray params;
  CString text;
};
