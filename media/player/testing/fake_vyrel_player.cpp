// A stand-in for the Vyrel player library in tests: it records every call
// the host makes, paints into the frame buffer it is handed, and lets the
// test call the host's table and the script callback as the player would.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "media/player/player_abi.h"

// The program's module handle; a player is called with it and never looks inside.
struct HINSTANCE__;

namespace {

// What the player remembers between calls: the two tables, the record of the latest instance, the
// last frame buffer, the script callback, the log, and the last answer, kept here so that its text
// outlives the call that returned it.
struct FakePlayer {
  const VyrelHostTable* host = nullptr;
  VyrelPlayerTable* table = nullptr;
  VyrelPlayerRecord* record = nullptr;
  VyrelFrameBuffer buffer{};
  VyrelScriptCallback script = nullptr;
  std::string log;
  std::string answer;
};

// The one player shared by the table functions and the exported ones, made at the first call.
FakePlayer& Player() {
  static FakePlayer player;
  return player;
}

// Each note ends in a semicolon, so a load followed by a play reads "load;play;" and a test can
// match both calls and their order.
void Note(const std::string& text) { Player().log += text + ";"; }

// Function must be the exact signature the host stored under that number; the cast hides a
// mismatch from the compiler. ExternalPlayer_Initialize has to run first, since it sets the host
// table.
template <typename Function>
Function HostEntry(int number) {
  return reinterpret_cast<Function>(Player().host->entries[number]);
}

// The comma notes the call and then yields 0, which the manager's Load takes as success; another
// value would make it drop the library.
int Load() { return Note("load"), 0; }
int Unload() { return Note("unload"), 0; }
// The record is kept so that the exported helpers can hand it back to the host later; Ended clears
// it again.
int Made(VyrelPlayerRecord* record, int size) {
  Player().record = record;
  return Note("made:" + std::to_string(size)), 0;
}
int Ended(VyrelPlayerRecord*) {
  Player().record = nullptr;
  return Note("ended"), 0;
}
int Event(VyrelPlayerRecord*, const VyrelPlayerEvent* event) {
  return Note("event:" + std::to_string(event->kind) + "," + std::to_string(event->first) + "," +
              std::to_string(event->second)),
         0;
}
// An empty address is the way to get a failing load: it is noted as "movie:" and answered with 1.
// The address must not be null, since it is joined to a string.
int LoadMovie(VyrelPlayerRecord*, int, const char* address, int) {
  Note(std::string("movie:") + address);
  return address[0] ? 0 : 1;
}
// Each movie measures 120 by 90, whatever its address, and the question leaves no note in the log.
int MovieSize(VyrelPlayerRecord*, int* width, int* height) {
  *width = 120;
  *height = 90;
  return 0;
}
int Created(VyrelPlayerRecord*, int value) { return Note("created:" + std::to_string(value)), 0; }
int AfterLoad(VyrelPlayerRecord*, int first, int second) {
  return Note("after:" + std::to_string(first) + "," + std::to_string(second)), 0;
}
int FrameBuffer(VyrelPlayerRecord*, const VyrelFrameBuffer* buffer) {
  // The descriptor is copied but its pixels are not: bits still points at the host's memory and
  // goes stale when the host frees that buffer.
  Player().buffer = *buffer;
  return Note("buffer:" + std::to_string(buffer->width) + "x" + std::to_string(buffer->height) + "," +
              std::to_string(buffer->bitsPerPixel) + "," + std::to_string(buffer->stride) + "," +
              std::to_string(buffer->depthIndex)),
         0;
}
// Paints the area red in the frame buffer and has the host show it.
int Paint(VyrelPlayerRecord* record, int top, int left, int bottom, int right) {
  const VyrelFrameBuffer& buffer = Player().buffer;
  if (buffer.bits) {
    // The area is clipped to the buffer, so rows -5 to 200 of a 90-row buffer paint rows 0 to 89.
    // Bottom and right are exclusive.
    for (int y = std::max(top, 0); y < std::min(bottom, buffer.height); ++y) {
      // The stride counts bytes, so the row is found with char arithmetic before the cast to
      // 32-bit pixels.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<char*>(buffer.bits) + y * buffer.stride);
      for (int x = std::max(left, 0); x < std::min(right, buffer.width); ++x) row[x] = 0x00FF0000;
    }
  }
  // Paint gets edges while the host's blit wants a corner and a size: top 10, left 20, bottom 40,
  // right 70 goes out as 20, 10, 50, 30. The area is passed on unclipped.
  HostEntry<int (*)(VyrelPlayerRecord*, int, int, int, int)>(3)(record, left, top, right - left, bottom - top);
  return Note("paint"), 0;
}
int Play(VyrelPlayerRecord*) { return Note("play"), 0; }
int Stop(VyrelPlayerRecord*) { return Note("stop"), 0; }
int BeforeBuffer(VyrelPlayerRecord*) { return Note("before"), 0; }
int ModuleInstance(VyrelPlayerRecord*, HINSTANCE__*) { return Note("module"), 0; }
int CaptureLost(VyrelPlayerRecord*, int) { return Note("lost"), 0; }
int SetCursor(VyrelPlayerRecord*) { return Note("cursor"), 0; }
int Unused() { return Note("unused"), 0; }

template <typename Function>
VyrelFunction As(Function function) {
  return reinterpret_cast<VyrelFunction>(function);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int ExternalPlayer_Initialize(const VyrelHostTable* host,
                                                                     VyrelPlayerTable* table) {
  FakePlayer& player = Player();
  player.host = host;
  player.table = table;
  // This fill has to come before the named entries, which overwrite it. An entry without a
  // function of its own then notes "unused" when it is called.
  for (VyrelFunction& entry : table->entries) entry = As(&Unused);
  table->entries[kVyrelLoad] = As(&Load);
  table->entries[kVyrelUnload] = As(&Unload);
  table->entries[kVyrelInstanceMade] = As(&Made);
  table->entries[kVyrelInstanceEnded] = As(&Ended);
  table->entries[kVyrelInputEvent] = As(&Event);
  table->entries[kVyrelLoadMovie] = As(&LoadMovie);
  table->entries[kVyrelMovieSize] = As(&MovieSize);
  table->entries[kVyrelWindowCreated] = As(&Created);
  table->entries[kVyrelAfterLoad] = As(&AfterLoad);
  table->entries[kVyrelFrameBufferMade] = As(&FrameBuffer);
  table->entries[kVyrelPaint] = As(&Paint);
  table->entries[kVyrelPlay] = As(&Play);
  table->entries[kVyrelStop] = As(&Stop);
  table->entries[kVyrelBeforeFrameBuffer] = As(&BeforeBuffer);
  table->entries[kVyrelModuleInstance] = As(&ModuleInstance);
  table->entries[kVyrelCaptureLost] = As(&CaptureLost);
  table->entries[kVyrelSetCursor] = As(&SetCursor);
  return 0;
}

__attribute__((visibility("default"))) void SetQVExecuteCallbacks(VyrelScriptCallback script, VyrelHostCallback, void*,
                                                                  void*, void*) {
  // Just the script callback is kept; the host's second callback and the three pointers are
  // ignored.
  Player().script = script;
}

// The tests' view of the player.
__attribute__((visibility("default"))) const char* FakePlayerLog() { return Player().log.c_str(); }
// This changes the string behind a pointer got earlier from FakePlayerLog, so tests should copy
// the text first if they still need it.
__attribute__((visibility("default"))) void FakePlayerClearLog() { Player().log.clear(); }
// Runs script through the host's callback; the answer, or "(none)".
__attribute__((visibility("default"))) const char* FakePlayerRunScript(const char* text) {
  FakePlayer& player = Player();
  char* result = nullptr;
  player.script(text, &result);
  // The answer is copied before the host's memory is freed on the next line. The returned text
  // holds until the next script is run.
  player.answer = result ? result : "(none)";
  if (result) HostEntry<int (*)(void*)>(1)(result);
  return player.answer.c_str();
}
__attribute__((visibility("default"))) int FakePlayerBlit(int x, int y, int width, int height) {
  // After the instance has ended the record is null, and the host's table then answers 2 without
  // reaching a window.
  return HostEntry<int (*)(VyrelPlayerRecord*, int, int, int, int)>(3)(Player().record, x, y, width, height);
}
__attribute__((visibility("default"))) int FakePlayerLock(void** bits) {
  return HostEntry<int (*)(VyrelPlayerRecord*, void**)>(13)(Player().record, bits);
}
__attribute__((visibility("default"))) int FakePlayerUnlock() {
  return HostEntry<int (*)(VyrelPlayerRecord*)>(14)(Player().record);
}
// Calls any of the host's entries with a null record, as a careless player
// could through the C table; each entry must refuse it before reading more.
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
__attribute__((visibility("default"))) int
FakePlayerHostCall(int entry) {
  // The entry is called through a type that need not match its own, which is why the function
  // sanitizer is switched off here.
  return HostEntry<int (*)(VyrelPlayerRecord*)>(entry)(nullptr);
}
}
