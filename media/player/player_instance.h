// The host side of one player instance: the window services the player asks
// for through the host table, and the calls into the player's own table for
// that instance. Every call answers false while the instance has no record.
#pragma once

#include "media/player/player_abi.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class PlayerInstance {
 public:
  virtual ~PlayerInstance() = default;

  // The services, in the order of the player's view of them.
  virtual int GetClientSize(int* width, int* height) = 0;
  virtual int Blit(int x, int y, int width, int height) = 0;
  virtual int InvalidateArea(int top, int left, int bottom, int right) = 0;
  virtual int FillBackground(int red, int green, int blue) = 0;
  virtual int ResizeWindow(int width, int height) = 0;
  virtual int SetCursorKind(int kind) = 0;
  virtual HWND GetWindowHandle() = 0;
  virtual HBITMAP GetFrameBitmap() = 0;
  virtual int ReservedWithArgument(int) { return 0; }
  virtual void* ReservedWithTwoArguments(int, int) { return nullptr; }
  virtual bool ReservedTest() { return false; }
  virtual int LockFrameBuffer(void** bits) = 0;
  virtual int UnlockFrameBuffer() = 0;
  virtual int ReservedWithArgumentToo(int) { return 0; }
  virtual int ReservedCall() { return 0; }

  bool LoadMovieData(int flags, const char* address, int mode);
  bool Stop();
  bool Play();
  bool WindowCreated(int value);
  bool AfterLoad(int first, int second);
  bool CaptureLost(int value);
  int SetCursorForPlayer();

  // Set by the manager when it makes the instance.
  void Attach(HMODULE module, VyrelPlayerRecord* record, const VyrelPlayerTable* table);
  VyrelPlayerRecord* Record() const { return record_; }
  // The movie last asked for; the manager reads it.
  const CString& MovieAddress() const { return movieAddress_; }

 protected:
  // The player's entry of that number as the given function type; null
  // without a record or table.
  template <typename Function>
  Function Entry(int number) const {
    if (!record_ || !table_) return nullptr;
    return reinterpret_cast<Function>(table_->entries[number]);
  }
  bool CallSimple(int number);

  CString movieAddress_;

 private:
  HMODULE module_ = nullptr;
  VyrelPlayerRecord* record_ = nullptr;
  const VyrelPlayerTable* table_ = nullptr;
};
