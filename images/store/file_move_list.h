// Pending file moves of round-trip edits, collected by the store's change
// check and performed together by the site file operations.
#pragma once

#include <vector>

#include "images/store/store_host.h"

class FileMoveList {
 public:
  void Add(const FileMove& move) { moves_.push_back(move); }
  bool IsEmpty() const { return moves_.empty(); }
  const std::vector<FileMove>& Moves() const { return moves_; }
  // Hands the moves, in order, to the program's file operations.
  void Execute() const { GetURLObjectStoreHost().ExecuteFileMoves(moves_); }

 private:
  std::vector<FileMove> moves_;
};
