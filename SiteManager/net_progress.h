// What a network wait shows while it waits: progress entries on the
// program's shared progress dialog. The application installs its dialog;
// until then (and in programs without windows) entries show nothing and
// never report a cancel.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"

class NetProgressEntry {
 public:
  virtual ~NetProgressEntry() = default;
  virtual void SetProgress(long long position, long long total) = 0;
  // Replaces the entry's text; an entry that shows none ignores it.
  virtual void SetText(const CString& text) { (void)text; }
  // True when this entry offers cancel and the user pressed it.
  virtual bool IsCancelled() = 0;
};

class NetProgressHost {
 public:
  virtual ~NetProgressHost() = default;
  // A new entry, shown above the others until it is destroyed. knownTotal
  // false shows an entry without a measured position.
  virtual std::unique_ptr<NetProgressEntry> Open(const CString& title, const CString& text, bool knownTotal) = 0;
  // Sets the dialog's show flag (showing it at once when it was waiting to
  // be shown) and answers the former flag.
  virtual bool SetShowFlag(bool show) = 0;
  // Lets the dialog handle its messages and redraw.
  virtual void Pump() = 0;
};

// The installed host, or the silent one; never null.
NetProgressHost& GetNetProgressHost();
// Installs a host (null puts the silent one back); answers the former one.
NetProgressHost* SetNetProgressHost(NetProgressHost* host);
