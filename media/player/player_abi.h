// What the host and the Vyrel player library hand each other: the record of
// one player instance, the input events, the frame-buffer descriptor and the
// two tables of plain functions. The record is laid out for this system's
// 64-bit pointers; the player is told its size.
#pragma once

#include <cstdint>

class PlayerInstance;

struct VyrelPlayerRecord {
  int32_t playerWord = 0;  // the player's own
  PlayerInstance* host = nullptr;
};

struct VyrelPlayerEvent {
  int32_t kind;
  int32_t first;
  int32_t second;
};

// Kinds of input events.
inline constexpr int32_t kVyrelEventLeftDown = 0;
inline constexpr int32_t kVyrelEventLeftUp = 1;
inline constexpr int32_t kVyrelEventMouseMove = 2;
inline constexpr int32_t kVyrelEventRightDown = 3;
inline constexpr int32_t kVyrelEventCommand = 4;
inline constexpr int32_t kVyrelEventKeyDown = 5;
inline constexpr int32_t kVyrelEventKeyUp = 6;
inline constexpr int32_t kVyrelEventCharacter = 7;

struct VyrelFrameBuffer {
  uint32_t* colours;  // four bytes an entry
  int32_t colourCount;
  void* bits;
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;
  int32_t stride;
  int32_t bottomUp;
  int32_t depthIndex;
};

// Index into the player's depth list 1, 2, 4, 8, 16, 16, 24, 32, 32, 32:
// the host always hands 32 bits a pixel.
inline constexpr int32_t kVyrelDepthIndex = 8;

using VyrelFunction = void (*)();

inline constexpr int kVyrelPlayerEntryCount = 82;
inline constexpr int kVyrelHostEntryCount = 20;

struct VyrelPlayerTable {
  VyrelFunction entries[kVyrelPlayerEntryCount];
};

struct VyrelHostTable {
  VyrelFunction entries[kVyrelHostEntryCount];
};

// The player's entries the host calls.
enum VyrelPlayerEntry : int {
  kVyrelLoad = 0,
  kVyrelUnload = 1,
  kVyrelInstanceMade = 2,
  kVyrelInstanceEnded = 3,
  kVyrelInputEvent = 4,
  kVyrelLoadMovie = 22,
  kVyrelMovieSize = 39,
  kVyrelWindowCreated = 44,
  kVyrelAfterLoad = 49,
  kVyrelFrameBufferMade = 51,
  kVyrelPaint = 52,
  kVyrelPlay = 60,
  kVyrelStop = 61,
  kVyrelBeforeFrameBuffer = 63,
  kVyrelModuleInstance = 66,
  kVyrelCaptureLost = 71,
  kVyrelSetCursor = 72,
};

// The library's exports.
using VyrelInitializeCall = int (*)(const VyrelHostTable* host, VyrelPlayerTable* player);
using VyrelScriptCallback = void (*)(const char* script, char** result);
using VyrelHostCallback = int (*)(VyrelPlayerRecord* record, int operation, void* argument);
using VyrelSetCallbacksCall = void (*)(VyrelScriptCallback script, VyrelHostCallback host, void*, void*, void*);
