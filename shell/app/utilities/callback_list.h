// The application's notification lists: (callback, cookie) pairs, called
// from the last registered to the first.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CZCorvelDoc;

// What a notification hands its callbacks: the document-saved values, or
// the closing view.
struct AppNotification {
  CZCorvelDoc* document = nullptr;
  CString path;
  CString text;
  int first = 0;
  int second = 0;
  void* view = nullptr;
};

class AppCallback {
 public:
  virtual ~AppCallback() = default;
  virtual void Notify(const AppNotification& notification, void* cookie) = 0;
};

class CallbackList {
 public:
  struct CallbackRec {
    AppCallback* callback;
    void* cookie;
  };

  void Add(AppCallback* callback, void* cookie) { entries_.push_back({callback, cookie}); }
  // Removes the last pair of the callback; its former index, or -1.
  int Remove(AppCallback* callback);
  // A callback may remove itself (or any other) while being called.
  void NotifyAll(const AppNotification& notification);
  int GetCount() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<CallbackRec> entries_;
};
