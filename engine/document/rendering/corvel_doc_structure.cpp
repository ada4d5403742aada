// The structure cache of a page and the DOCTYPE walk that precedes it.
#include <string_view>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/text_run_queries.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/declared_encoding.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/markup_lexing/server_markup_scan.h"
#include "platform/base/strings/ascii_case.h"

namespace {

// Walks the tree in document order, telling the visitor of every run on
// entering it and of every container again on leaving it; the visitor stops
// the walk by answering false.
template <class Visitor>
void WalkRuns(Run* top, Visitor&& visit) {
  Run* run = top->FirstChildRaw();
  while (run) {
    if (!visit(run, true)) return;
    if (Run* child = run->FirstChildRaw()) {
      run = child;
      continue;
    }
    if (run->IsContainer() && !visit(run, false)) return;
    while (run != top && !run->NextRaw()) {
      run = run->parent;
      if (run != top && !visit(run, false)) return;
    }
    run = run == top ? nullptr : run->NextRaw();
  }
}

// Markup the DOCTYPE walk passes over as if it were not there: the lock and
// decoration markers of templates and the program's invisible tags.
bool IsTransparentToDocType(const Run* run) {
  const char16_t* name = TagIdToName(run->tag);
  const std::u16string_view tag = name ? name : u"";
  return StartsWithAsciiNoCase(tag, u"QV:BEGINLOCK") || StartsWithAsciiNoCase(tag, u"QV:ENDLOCK") ||
         StartsWithAsciiNoCase(tag, u"QV:DECORATION") || StartsWithAsciiNoCase(tag, u"QV_") ||
         StartsWithAsciiNoCase(tag, u"QV:INVISIBLE");
}

// The parser keeps a processing instruction without its "<?".
bool IsXmlDeclaration(const Run* run) {
  const std::u16string_view text = run->AsDirective()->markup.View();
  if (text.starts_with(u"?xml") || text.starts_with(u"<?xml")) return true;
  return run->tag == 2 && text.starts_with(u"xml") && (text.size() == 3 || text[3] == u' ' || text[3] == u'\t');
}

// A fragment (a server-side include) has its content after the HTML made
// for it; a browser shows that content as the page's body. Comments and
// declarations that lead the file stay before the page.
void AdoptFragmentContent(Run* html, Run* body) {
  Run* content = html->NextRaw();
  while (content && (content->kind == RUN_DIRECTIVE || IsBlankTaggedText(content))) content = content->NextRaw();
  if (!content) return;
  html->Unlink();
  html->InsertBeforeSibling(content);
  while ((content = html->NextRaw())) {
    content->Unlink();
    body->AppendChild(content);
  }
}

}  // namespace

void CorvelDoc::ClearStructureCache() {
  html_ = head_ = title_ = body_ = frameset_ = noFrames_ = base_ = charsetMeta_ = xmlDeclaration_ = nullptr;
  template_ = templateInfo_ = nullptr;
  xmlDeclarationFirst_ = false;
  docTypeRun_ = nullptr;
}

void CorvelDoc::RunDocTypeWalk() {
  docTypeRun_ = nullptr;
  WalkRuns(root_, [&](Run* run, bool entering) {
    if (!entering) return true;
    if (run->kind == RUN_DIRECTIVE) {
      const std::u16string_view text = run->AsDirective()->markup.View();
      if (StartsWithAsciiNoCase(text, u"doctype")) {
        docTypeRun_ = run;
        return false;
      }
      // A "---...---" comment is the program's own marker, not page content.
      const bool ownMarker = text.size() >= 6 && text.starts_with(u"---") && text.ends_with(u"---");
      CString server;
      if (!ownMarker && ScanRegisteredMarkupAt(text, server, 0, -1) == -1) commentBeforeDocType_ = true;
      return true;
    }
    if (run->IsTagged() && !IsTransparentToDocType(run)) return false;
    return true;
  });
  // Also without a DOCTYPE: the record must not keep a run of an earlier tree.
  OnDocTypeFound(docTypeRun_);
}

Run* CorvelDoc::MakeOmittedElement(int tag) {
  Run* element = factory_.CreateElement(tag, nullptr, nullptr);
  if (!element) AfxThrowMemoryException();
  element->internalAttrs.SetString(ATTR_OMIT_START_TAG, u"1");
  element->internalAttrs.SetString(ATTR_OMIT_END_TAG, u"1");
  if (IsXmlDocument()) element->internalAttrs.SetString(ATTR_XML_DUMMY_TAG, u"1");
  return element;
}

void CorvelDoc::ApplyEncoding(int codePage) {
  codePage_ = codePage;
  writingEncoder_.SetCodePage(codePage);
  parsingEncoder_.SetCodePage(codePage);
}

void CorvelDoc::RebuildAll() {
  RebuildStructureCache(0);
  regions_->Rebuild(root_);
  ReapplyDefaultTitle(0);
}

void CorvelDoc::RebuildStructureCache(int mode) {
  ClearStructureCache();
  if ((mode & 4) && forcedCodePage_ != -1) codePage_ = forcedCodePage_;
  commentBeforeDocType_ = false;
  RunDocTypeWalk();

  const bool xml = IsXmlDocument();
  WalkRuns(root_, [&](Run* run, bool entering) {
    if (run->kind == RUN_DIRECTIVE) {
      if (!xmlDeclaration_ && IsXmlDeclaration(run)) {
        xmlDeclaration_ = run;
        xmlDeclarationFirst_ = !charsetMeta_;
      }
      return true;
    }
    if (!run->IsTagged()) return true;
    if (!entering) {
      // An XML page's own elements of these names are not the page structure.
      if (xml && !run->internalAttrs.GetValue(ATTR_XML_DUMMY_TAG, nullptr)) return true;
      if (run->tag == TAG_BODY && !body_) {
        body_ = run;
        html_ = nullptr;  // the HTML that holds the BODY is the one kept
      } else if (run->tag == TAG_HTML && !html_) {
        html_ = run;
      } else if (run->tag == TAG_HEAD && !head_) {
        head_ = run;
      } else if (run->tag == TAG_TITLE && !title_) {
        title_ = run;
      }
      return true;
    }
    if (run->tag == TAG_FRAMESET && !frameset_) {
      frameset_ = run;
    } else if (run->tag == TAG_NOFRAMES && !noFrames_) {
      noFrames_ = run;
    } else if ((run->tag == TAG_QV_TEMPLATE || run->tag == TAG_QVTINSTANCE_FILEINSTANCE) && !template_) {
      template_ = run;
    } else if (run->tag == TAG_QVTEMPLATE_INFO && !templateInfo_) {
      templateInfo_ = run;
    } else if (run->tag == TAG_BASE && !base_) {
      base_ = run;
    } else if (run->tag == TAG_META && !charsetMeta_) {
      const char16_t* equiv = AttrList::GetStringValue(&run->attrs, ATTR_HTTP_EQUIV, nullptr);
      if (equiv && StartsWithAsciiNoCase(equiv, u"Content-Type") && std::u16string_view(equiv).size() == 12)
        charsetMeta_ = run;
    }
    return true;
  });

  // An HTML that closes after the BODY without holding it is not the page's.
  if (body_ && html_ && body_->AncestorDistance(html_) == 0) html_ = body_->FindAncestorWithTag(TAG_HTML);
  const bool htmlMade = !html_;
  if (htmlMade) {
    html_ = MakeOmittedElement(TAG_HTML);
    root_->InsertFirstChild(html_);
  }
  if (!head_) {
    head_ = MakeOmittedElement(TAG_HEAD);
    html_->InsertFirstChild(head_);
  }

  if (!(mode & 2)) {
    int codePage = 0;
    CString name;
    if (charsetMeta_ && !xmlDeclarationFirst_) {
      const CString content(AttrList::GetStringValue(&charsetMeta_->attrs, ATTR_CONTENT, u""));
      if (!SniffCharsetDeclaration(content, name, codePage)) codePage = 0;
    } else if (xmlDeclaration_) {
      if (!SniffXmlDeclEncoding(CString(xmlDeclaration_->AsDirective()->markup.View()), name, codePage)) codePage = 0;
    } else if ((mode & 4) && forcedCodePage_ != -1) {
      codePage = forcedCodePage_;
    }
    // A Unicode byte-order mark says how the file was written; a declaration
    // that disagrees with it is wrong.
    const bool markedUnicode = hasBOM_ && IsUnicodeCodePage(codePage_);
    const bool keepDecided = ((mode & 1) && codePage_ > 0) || markedUnicode;
    if (!keepDecided) {
      if (codePage > 0) {
        codePage_ = codePage;
      } else if (codePage_ <= 0) {
        codePage_ = GetEncodingTable().GetDefaultEncoding();
      }
    }
  }

  if (frameset_ && !noFrames_) {
    // Written only once it holds content, so an unchanged page saves as read.
    noFrames_ = MakeOmittedElement(TAG_NOFRAMES);
    noFrames_->InsertAfterSibling(frameset_);
  }
  if (!body_) {
    body_ = MakeOmittedElement(TAG_BODY);
    if (noFrames_) {
      noFrames_->AppendChild(body_);
    } else if (head_->parent == html_) {
      body_->InsertAfterSibling(head_);
    } else {
      html_->AppendChild(body_);
    }
    if (htmlMade && !noFrames_ && !xml) AdoptFragmentContent(html_, body_);
  }
  ApplyEncoding(codePage_);
}
