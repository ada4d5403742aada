// What a test needs to open pages as the program does: the code-page
// services, the server-markup delimiters, the XML parser and a scratch folder
// of real files.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/page_services_scope.h"
#include "engine/document/regions/doc_region_guard.h"
#include "engine/markup/parser/server_languages.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/xml/xml_parser_manager.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"

// Edits the page tests begin by opcode.
inline constexpr int kInsertText = 122;
inline constexpr int kPageUp = 284;  // a caret move: changes nothing an undo restores

// The page services, with XML pages read by the validating XML parser as the
// program reads them.
class DocumentTestServices : public PageServicesScope {
 public:
  DocumentTestServices() { InstallXmlPageParser(); }
  ~DocumentTestServices() { RemoveXmlPageParser(); }
  DocumentTestServices(const DocumentTestServices&) = delete;
  DocumentTestServices& operator=(const DocumentTestServices&) = delete;
};

class ScratchFolder {
 public:
  explicit ScratchFolder(const char* name)
      : dir_(std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(dir_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  CString Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return Path(name);
  }
  CString Path(const std::string& name) const { return CString(pl::FromUtf8((dir_ / name).string())); }

 private:
  std::filesystem::path dir_;
};

using pl::ReadFileBytes;

// The page as the writer writes it.
inline std::string SourceOf(CorvelDoc& doc) {
  CString text;
  EXPECT_TRUE(doc.WriteSource(text));
  return pl::ToUtf8(text.View());
}

// Removes the first paragraph of the body as one range edit.
inline void RemoveFirstParagraphOf(CorvelDoc& doc) {
  ::Run* paragraph = doc.GetBodyRun()->FirstChildRaw();
  while (paragraph && paragraph->tag != TAG_P) paragraph = paragraph->NextRaw();
  ASSERT_NE(paragraph, nullptr);
  RunRange range;
  range.SetRunSpan(paragraph, paragraph);
  ASSERT_EQ(doc.BeginRangeEdit(range), S_OK);
  paragraph->Unlink();
  doc.GetRunFactory().Free(paragraph);
  RunRange caret;
  caret.Set(doc.GetBodyRun(), kOffsetInsideStart, doc.GetBodyRun(), kOffsetInsideStart, 2);
  ASSERT_EQ(doc.CommitRangeEdit(caret, 1, 0), S_OK);
}

// Reports every change as touching a locked region, so that edits roll back.
class EverythingLocked final : public DocRegionGuard {
 public:
  void Rebuild(Run*) override {}
  bool HasLockedRegions() const override { return true; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  void CheckChanges(const RunRange&, LockedChangeFlags* flags) override { flags->regionChanged = true; }
  LockedRegionQueries* Regions() override { return nullptr; }
};
