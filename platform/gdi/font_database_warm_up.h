// The font database's first set-up (the font configuration and its caches
// read, every installed face listed) takes milliseconds the first window
// would otherwise wait for when it first measures text. A warm-up does it on
// a thread of its own while the program goes on starting; Qt's font
// database is thread-safe, and the GUI thread asking it before the warm-up
// is done waits for the one set-up. The warm-up ends (joins) before
// anything the database uses is torn down.
#pragma once

#include <thread>

namespace gdi {

class FontDatabaseWarmUp {
 public:
  // After the GUI application is made (EnsureGuiApplication).
  FontDatabaseWarmUp();
  ~FontDatabaseWarmUp();
  FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
  FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace gdi
