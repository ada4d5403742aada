/*
 * Searches and calls the pairs backwards, newest first.
 */
#include "shell/app/utilities/callback_list.h"

int CallbackList::Remove(AppCallback* callback) {
  for (int index = GetCount() - 1; index >= 0; --index) {
    if (entries_[index].callback == callback) {
      entries_.erase(entries_.begin() + index);
      return index;
    }
  }
  return -1;
}

void CallbackList::NotifyAll(const AppNotification& notification) {
  for (int index = GetCount() - 1; index >= 0; --index) {
    // Callbacks already called may have shortened the list to below this index.
    if (index >= GetCount()) continue;
    // Copied, since the callback may erase its own entry during the call.
    const CallbackRec entry = entries_[index];
    entry.callback->Notify(notification, entry.cookie);
  }
}
