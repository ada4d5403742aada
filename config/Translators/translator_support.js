// Shared by the translators of this folder: scanning markup for server
// blocks, directives and expressions, and writing the placeholders the
// editor shows in their place. The delimiters are assembled from pieces so
// that the markup parser never takes this file's text for server markup.

var LT = "<";
var GT = ">";

var QV_ENTITY_MAP = { "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;", "'": "&#39;" };

function qvEscapeAttribute(text) {
  return String(text).replace(/[&<>"']/g, function (c) { return QV_ENTITY_MAP[c]; });
}

function qvEscapeText(text) {
  return String(text).replace(/[&<>]/g, function (c) { return QV_ENTITY_MAP[c]; });
}

// A short, single-line label for a placeholder.
function qvLabel(text, limit) {
  var line = String(text).replace(/\s+/g, " ");
  line = line.replace(/^\s+|\s+$/g, "");
  if (line.length > limit) line = line.substring(0, limit - 1) + "\u2026";
  return line;
}

// The placeholder element that stands for a piece of untranslated markup.
function qvPlaceholder(tag, kind, original, label, translator) {
  return LT + "qv:" + tag + " translator=\"" + translator + "\" kind=\"" + kind + "\" source=\"" +
         qvEscapeAttribute(original) + "\"" + GT + qvEscapeText(label) + LT + "/qv:" + tag + GT;
}

// A question, asked at positions that only grow, whether the position lies
// inside a tag (between "<" and its ">"), where no element can be put;
// quoted attribute values are taken into account. Each question reads on
// from where the one before stopped, so a page is read once however many
// places are asked about; a smaller position reads again from the start.
function qvTagScanner(markup) {
  var read = 0;
  var inTag = false;
  var quote = "";
  return function (position) {
    if (position < read) {
      read = 0;
      inTag = false;
      quote = "";
    }
    for (; read < position; read++) {
      var c = markup.charAt(read);
      if (quote) {
        if (c == quote) quote = "";
      } else if (inTag) {
        if (c == "\"" || c == "'") quote = c;
        else if (c == GT) inTag = false;
      } else if (c == LT && /[A-Za-z\/]/.test(markup.charAt(read + 1))) {
        inTag = true;
      }
    }
    return inTag;
  };
}

// The next place of a text at or after a position that only grows: found
// again only once the search has passed the one found before, and never
// again once the text is missing from the rest.
function qvNextFinder(markup, text) {
  var found = -2;
  return function (from) {
    if (found == -1) return -1;
    if (found < from) found = markup.indexOf(text, from);
    return found;
  };
}

// Every span from one of the openers to the closer, in order: objects with
// start, end (after the closer), opener and body. An unclosed span runs to
// the end of the markup and is left out.
function qvFindSpans(markup, openers, closer) {
  var spans = [];
  var from = 0;
  var finders = [];
  for (var f = 0; f < openers.length; f++) finders.push(qvNextFinder(markup, openers[f]));
  while (from < markup.length) {
    var best = -1;
    var bestOpener = "";
    for (var k = 0; k < openers.length; k++) {
      var at = finders[k](from);
      if (at >= 0 && (best < 0 || at < best || (at == best && openers[k].length > bestOpener.length))) {
        best = at;
        bestOpener = openers[k];
      }
    }
    if (best < 0) break;
    var close = markup.indexOf(closer, best + bestOpener.length);
    if (close < 0) break;
    spans.push({ start: best, end: close + closer.length, opener: bestOpener,
                 body: markup.substring(best + bestOpener.length, close) });
    from = close + closer.length;
  }
  return spans;
}

// Rebuilds the markup with each span that replace() answers for (a text, or
// null to keep it) replaced.
function qvReplaceSpans(markup, spans, replace) {
  var out = [];
  var last = 0;
  var changed = false;
  for (var i = 0; i < spans.length; i++) {
    var span = spans[i];
    var replacement = replace(span, markup);
    if (replacement == null) continue;
    out.push(markup.substring(last, span.start));
    out.push(replacement);
    last = span.end;
    changed = true;
  }
  if (!changed) return "";
  out.push(markup.substring(last));
  return out.join("");
}
