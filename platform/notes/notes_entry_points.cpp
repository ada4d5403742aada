/*
 * Holds the process's table of notes functions and fills it with the built-in ones when nothing
 * else was bound.
 */
#include "platform/notes/notes_entry_points.h"

#include "platform/notes/design_notes.h"

NotesLibraryEntryPoints& BoundNotesLibrary() {
  // Built on first use, so it is ready whenever a caller asks.
  static NotesLibraryEntryPoints table;
  return table;
}

void BindBuiltInNotesLibrary() {
  NotesLibraryEntryPoints& table = BoundNotesLibrary();
  // The open function stands for the whole table: once it is bound, other entries left null stay
  // null, so two libraries are never mixed.
  if (table.OpenNotesFileWithOpenFlagsW) return;
  table.OpenNotesFileWithOpenFlagsW = OpenNotesFileWithOpenFlagsW;
  table.CloseNotesFileW = CloseNotesFileW;
  table.SetNoteW = SetNoteW;
  table.RemoveNoteW = RemoveNoteW;
  table.GetNoteLengthW = GetNoteLengthW;
  table.GetNoteW = GetNoteW;
  table.GetNotesKeyCountW = GetNotesKeyCountW;
  table.GetNotesKeysW = GetNotesKeysW;
}
