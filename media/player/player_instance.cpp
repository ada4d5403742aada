/*
 * Finds an entry of the player's table by number, casts it to that call's signature and passes
 * this instance's record first. The player reports success as zero, so a missing entry or a
 * nonzero answer becomes false.
 */
#include "media/player/player_instance.h"

// Keeps the bare pointers without copying, so record and table must outlive their use here; until
// both are set, Entry yields null.
void PlayerInstance::Attach(HMODULE module, VyrelPlayerRecord* record, const VyrelPlayerTable* table) {
  module_ = module;
  record_ = record;
  table_ = table;
}

bool PlayerInstance::CallSimple(int number) {
  auto call = Entry<int (*)(VyrelPlayerRecord*)>(number);
  return call && call(record_) == 0;
}

bool PlayerInstance::LoadMovieData(int flags, const char* address, int mode) {
  auto call = Entry<int (*)(VyrelPlayerRecord*, int, const char*, int)>(kVyrelLoadMovie);
  return call && call(record_, flags, address, mode) == 0;
}

bool PlayerInstance::Stop() { return CallSimple(kVyrelStop); }
bool PlayerInstance::Play() { return CallSimple(kVyrelPlay); }

bool PlayerInstance::WindowCreated(int value) {
  auto call = Entry<int (*)(VyrelPlayerRecord*, int)>(kVyrelWindowCreated);
  return call && call(record_, value) == 0;
}

bool PlayerInstance::AfterLoad(int first, int second) {
  auto call = Entry<int (*)(VyrelPlayerRecord*, int, int)>(kVyrelAfterLoad);
  return call && call(record_, first, second) == 0;
}

bool PlayerInstance::CaptureLost(int value) {
  auto call = Entry<int (*)(VyrelPlayerRecord*, int)>(kVyrelCaptureLost);
  return call && call(record_, value) == 0;
}

int PlayerInstance::SetCursorForPlayer() {
  auto call = Entry<int (*)(VyrelPlayerRecord*)>(kVyrelSetCursor);
  // Just the low byte counts: an answer of 0x100 becomes 0, meaning no cursor was set.
  return call ? call(record_) & 0xff : 0;
}
