// Listeners kept with the cookie that removes them, heard in the order added.
#pragma once

#include <utility>
#include <vector>

template <typename Listener>
class CookieListeners {
 public:
  int Add(Listener listener) {
    const int cookie = nextCookie_++;
    entries_.push_back({cookie, std::move(listener)});
    return cookie;
  }

  void Remove(int cookie) {
    std::erase_if(entries_, [cookie](const Entry& entry) { return entry.cookie == cookie; });
  }

  // A copy, since a listener may remove itself (or another) while it hears.
  std::vector<Listener> Snapshot() const {
    std::vector<Listener> listeners;
    listeners.reserve(entries_.size());
    for (const Entry& entry : entries_) listeners.push_back(entry.listener);
    return listeners;
  }

 private:
  struct Entry {
    int cookie;
    Listener listener;
  };
  std::vector<Entry> entries_;
  int nextCookie_ = 1;
};
