// The Vyrel player library on the host's side: loaded from the
// configuration folder at the first player window, handed the host's table
// of window services and filled with the player's own, and unloaded as the
// program ends. Script the player asks to run (QVExecute) runs in a UI
// document of the manager's, and only while every movie playing comes from
// the configuration folder: a movie from anywhere else gets no script.
#pragma once

#include <vector>

#include "media/player/player_abi.h"
#include "platform/base/system/windef.h"

class JSMfcDoc;
class PlayerInstance;

class VyrelPlayerManager {
 public:
  VyrelPlayerManager();
  ~VyrelPlayerManager();
  VyrelPlayerManager(const VyrelPlayerManager&) = delete;
  VyrelPlayerManager& operator=(const VyrelPlayerManager&) = delete;

  bool Load();
  void Unload();
  bool IsLoaded() const { return module_ != nullptr; }
  // Loads the library when needed; null when it cannot be had.
  VyrelPlayerRecord* CreateInstance(PlayerInstance* host);
  void DestroyInstance(VyrelPlayerRecord* record);

  JSMfcDoc* ScriptDocument() const { return scriptDocument_; }
  // Whether the movies of the player windows allow their script to run.
  bool MoviesMayRunScript() const;

 private:
  VyrelPlayerTable player_{};
  VyrelHostTable host_{};
  HMODULE module_ = nullptr;
  JSMfcDoc* scriptDocument_ = nullptr;
  std::vector<PlayerInstance*> instances_;
};

// The manager, made when create is set and none exists; null otherwise.
VyrelPlayerManager* GetPlayerManager(bool create);
// The program's exit unloads the player.
void UnloadVyrelPlayer();

// The player runs script text (UTF-8) in the program; result receives the
// script's result text in memory the player frees through the host table,
// or null.
void QVExecute(const char* script, char** result);
