// A parse into a fresh root for tests: the run factory, the root container,
// the context's results and the dump of what was built.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/markup/parser/held_text.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/run_tree_dump.h"
#include "engine/markup/parser/server_languages.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/value_pool.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"

// The parser's fix-ups, as the tests combine them.
inline constexpr DWORD kNesting = HTMLParserContext::kFixInvalidNesting;
inline constexpr DWORD kThrowAway = HTMLParserContext::kThrowAwayExtraEndTags;
inline constexpr DWORD kWarn = HTMLParserContext::kWarnWhenRewriting;
inline constexpr DWORD kUnclosed = HTMLParserContext::kFixUnclosedElements;
inline constexpr DWORD kDuplicates = HTMLParserContext::kFixDuplicateStructure;

// The code-page services charset declarations are read with.
class EncodingServices {
 public:
  EncodingServices() {
    InitCharSets();
    InitMultiLanguageService();
    GetEncodingTable().Fill();
  }
  ~EncodingServices() {
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
  }
  // A copy would release the services a second time in its destructor.
  EncodingServices(const EncodingServices&) = delete;
  EncodingServices& operator=(const EncodingServices&) = delete;
};

// The markup a tree stands for, as the tests read the parser's runs: what
// every character of a parse that rewrote nothing must add up to again.
inline std::u16string SourceOfRuns(const Run* top) {
  // A missing attribute and an empty one both read as empty here, which suits text that is only
  // appended. Where presence itself matters, the code below calls GetValue and tests the pointer.
  auto internal = [](const Run* run, int attrId) -> std::u16string_view {
    const char16_t* value = run->internalAttrs.GetValue(attrId, nullptr);
    return value ? value : u"";
  };
  auto tagName = [](int tag) -> std::u16string_view {
    const char16_t* name = TagIdToName(tag);
    return name ? name : u"";
  };
  auto startTag = [&](const Run* run, std::u16string& out) {
    if (run->internalAttrs.GetValue(ATTR_XML_CDATA_TAG, nullptr)) {
      out += u"<![CDATA[";
      return;
    }
    const std::u16string_view written = internal(run, ATTR_ORIG_START_TAG_NAME);
    out += u'<';
    // The name as written wins over the registry's, so a tag typed in capitals comes back in
    // capitals.
    out += written.empty() ? tagName(run->tag) : written;
    const AttrEntry* cursor = run->attrs.entries;
    int attrId, valueId, extraId;
    while (AttrList::NextEntryEx(cursor, &attrId, &valueId, &extraId)) {
      // The internal attribute with the same id holds how the attribute was written up to its
      // value, including the blank before it and the opening quote, since nothing else here adds
      // them. A form of ' class="' with the value 'a' gives ' class="a"': the closing quote
      // repeats the form's last character. An unquoted form gets none.
      const std::u16string_view form = internal(run, attrId);
      out += form;
      out += ValuePool::GetString(extraId, u"");
      if (!form.empty() && (form.back() == u'"' || form.back() == u'\'')) out += form.back();
    }
    out += internal(run, ATTR_START_TAG_TRAILER);
    out += u'>';
    // The writer puts the marker of an empty layout cell back.
    if (run->kind == RUN_ELEMENT && run->internalAttrs.GetValue(ATTR_LAYOUT_CELL, nullptr) && !run->FirstChildRaw())
      out += u"<!--TLLayoutEmptyCell-->";
  };
  auto endTag = [&](const Run* run, std::u16string& out) {
    if (run->internalAttrs.GetValue(ATTR_XML_CDATA_TAG, nullptr)) {
      if (!run->internalAttrs.GetValue(ATTR_UNCLOSED_DIRECTIVE, nullptr)) out += u"]]>";
      return;
    }
    // CloseImplicitly and CloseAbove set ATTR_OMIT_END_TAG on elements that ended without an end
    // tag of their own. Writing one here would add characters the page never had.
    if (run->kind == RUN_EMPTY_TAG || run->internalAttrs.GetValue(ATTR_OMIT_END_TAG, nullptr)) return;
    std::u16string_view written = internal(run, ATTR_ORIG_END_TAG_NAME);
    // CloseMatched stores an end tag name only when it differs from the start tag's, so an absent
    // one means the start tag's spelling.
    if (written.empty()) written = internal(run, ATTR_ORIG_START_TAG_NAME);
    out += u'<';
    // A name that begins with an exclamation mark is markup in comment form, which closes without
    // a slash.
    if (written.empty() || written.front() != u'!') out += u'/';
    out += written.empty() ? tagName(run->tag) : written;
    out += internal(run, ATTR_END_TAG_TRAILER);
    out += u'>';
  };
  auto leaf = [&](const Run* run, std::u16string& out) {
    if (run->kind == RUN_TEXT) {
      const TextRun* text = run->AsText();
      if (run->tag == TEXT_ENTITY) {
        // The reference is written as it was spelled, not as the character it stands for. The
        // stored name has to include the ampersand and any semicolon, as none are added here.
        out += internal(run, ATTR_TEXT_ENTITY_NAME);
      } else if (text->text) {
        out.append(text->text, static_cast<size_t>(text->length));
      }
    } else if (run->kind == RUN_VERBATIM) {
      out += static_cast<const VerbatimRun*>(run)->markup.View();
    } else if (run->kind == RUN_DIRECTIVE) {
      const bool unclosed = run->internalAttrs.GetValue(ATTR_UNCLOSED_DIRECTIVE, nullptr) != nullptr;
      const std::u16string_view markup = run->AsDirective()->markup.View();
      // Directives differ in how much of their delimiters the stored markup holds. Tags 0 and 1
      // lack both ends, tag 2 lacks them unless it already starts with "<?", and the others are
      // stored whole.
      if (run->tag == 0 || run->tag == 1) {
        out += u"<!";
        out += markup;
        if (!unclosed) out += u'>';
      } else if (run->tag == 2 && !markup.starts_with(u"<?")) {
        out += u"<?";
        out += markup;
        // Markup that already ends in a question mark needs only the bracket: 'xml version="1.0"?'
        // becomes '<?xml version="1.0"?>', while 'php x' gets both characters.
        if (!unclosed) out += markup.ends_with(u'?') ? u">" : u"?>";
      } else {
        out += markup;
      }
    }
  };
  std::u16string out;
  const Run* run = top->FirstChildRaw();
  // Walks the tree in document order by sibling and parent links instead of recursion, so deep
  // nesting cannot exhaust the call stack. A container without children gets its end tag at once.
  while (run) {
    if (run->IsContainer()) {
      startTag(run, out);
      if (const Run* child = run->FirstChildRaw()) {
        run = child;
        continue;
      }
      endTag(run, out);
    } else if (run->kind == RUN_EMPTY_TAG) {
      startTag(run, out);
    } else {
      leaf(run, out);
    }
    // After the last sibling, climbs until an ancestor has a next one, writing the end tag of each
    // element it leaves. For <p><b>x</b></p>, the text x is followed by </b> and then </p>.
    // Reaching top ends the walk, and top's own tags are never written.
    while (run != top && !run->NextRaw()) {
      run = run->parent;
      if (run != top) endTag(run, out);
    }
    run = run == top ? nullptr : run->NextRaw();
  }
  return out;
}

// The input as the parser holds it: line ends as LF, NUL as U+FFFD.
inline std::u16string NormalizedInput(std::u16string_view text) {
  std::u16string out;
  AppendHeldText(text, out);
  return out;
}

// Meant for one parse per object: each parse method makes a new context but builds into the same
// root. Context() and Problems() dereference that context, so they need a parse first.
class ParsedPage {
 public:
  ParsedPage() : factory_(65536), encoder_(nullptr, 1252) {
    // Pages read as with no tag specifications loaded, whatever ran before.
    ServerMarkupDelimiters().Clear();
    // The delimiters are shared beyond this object, so they are registered anew right after the
    // clearing, giving each page the same starting set.
    RegisterServerLanguageDelimiters(ServerMarkupDelimiters());
    ClearCustomTags();
    root_ = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  }
  ~ParsedPage() { factory_.Free(root_); }
  ParsedPage(const ParsedPage&) = delete;
  ParsedPage& operator=(const ParsedPage&) = delete;

  // Takes text that is already decoded, whereas ParseFile hands the parser the file itself. The
  // tests treat a result of 0 as success.
  int Parse(std::u16string_view text, DWORD fixUps = 0, DWORD flags = kParseMarkup) {
    context_ = std::make_unique<HTMLParserContext>(nullptr, nullptr, &encoder_, &factory_);
    context_->SetFixUps(fixUps);
    return context_->ParseString(text.data(), static_cast<int>(text.size()), root_, flags, 0, 1);
  }

  int ParseFile(TLFileWrapper* file, DWORD fixUps = 0, DWORD flags = kParseMarkup) {
    context_ = std::make_unique<HTMLParserContext>(nullptr, nullptr, &encoder_, &factory_);
    context_->SetFixUps(fixUps);
    return context_->ParseSource(file, root_, flags, 0, 1);
  }

  int ParseSource(ParserSource* source) {
    context_ = std::make_unique<HTMLParserContext>(nullptr, nullptr, &encoder_, &factory_);
    return context_->ParseSource(source, root_, kParseMarkup, 0, 1);
  }

  int ParseChunks(MarkupChunkSource* source) {
    context_ = std::make_unique<HTMLParserContext>(nullptr, nullptr, &encoder_, &factory_);
    return context_->ParseChunks(source, root_, kParseMarkup, 0, 1);
  }

  // The tree without the root line, and the problems the parse listed.
  std::string Dump() const {
    const std::string tree = DumpRunTree(root_);
    std::string out;
    // Starts after the root's line and drops two characters, one level of indentation, from each
    // line. A line at 10 whose LF is at 17 gives 6 characters from 12 on, LF included. Each line,
    // the last too, must end in LF, because the search moves on from there.
    for (size_t at = tree.find('\n') + 1; at < tree.size();) {
      const size_t end = tree.find('\n', at);
      out.append(tree, at + 2, end + 1 - at - 2);
      at = end + 1;
    }
    return out;
  }

  std::string Problems() const {
    std::string out;
    for (const ParseError& error : context_->GetErrors().Errors()) {
      out += (error.rewrite ? "rewrite " : "error ") + std::to_string(error.errorCode) + " " +
             pl::ToUtf8(error.operation.View()) + " line " + std::to_string(error.line);
      if (error.messageId) out += " #" + std::to_string(error.messageId);
      if (!error.messageKey.IsEmpty()) out += " " + pl::ToUtf8(error.messageKey.View());
      for (const CString& argument : error.arguments) out += " [" + pl::ToUtf8(argument.View()) + "]";
      out += '\n';
    }
    return out;
  }

  HTMLParserContext& Context() { return *context_; }
  // The page keeps ownership: the tree is freed with the ParsedPage, so the pointer must not
  // outlive it.
  Run* Root() const { return root_; }
  RunFactory& Factory() { return factory_; }
  EntityEncoder& Encoder() { return encoder_; }

 private:
  // The order matters: the context holds pointers to the encoder and the factory, and as the last
  // member it is destroyed before them.
  RunFactory factory_;
  EntityEncoder encoder_;
  Run* root_;
  std::unique_ptr<HTMLParserContext> context_;
};
