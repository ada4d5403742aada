//v1.0
// Writes an SWF movie as an OBJECT with an EMBED inside, from the movie's
// address and pairs of attribute names and values.
function QY_WriteMovie(source) {
  var attributes = "";
  var params = '<param name="movie" value="' + source + '">';
  for (var i = 1; i + 1 < arguments.length; i += 2) {
    attributes += " " + arguments[i] + '="' + arguments[i + 1] + '"';
    if (arguments[i] == "quality" || arguments[i] == "bgcolor")
      params += '<param name="' + arguments[i] + '" value="' + arguments[i + 1] + '">';
  }
  document.write('<object type="application/x-swf" data="' + source + '"' + attributes + ">" + params +
                 '<embed src="' + source + '" type="application/x-swf"' + attributes + "></embed></object>");
}
