/*
 * Turns HTML source into a TDocument whose nodes sit in one vector, linked by index, each node
 * after its parent. TTreeBuilder reads the source once with a single cursor, at_. Build alternates
 * text runs with Markup, which skips comments and declarations or hands off to StartTag and
 * EndTag, and each of these moves at_ forward. A stack of open node indices, open_, with the root
 * first, supplies the parent of every appended node, and ImpliedEnds and EndTag truncate it to
 * close elements. Style sheets, the first title and the first refresh meta are stored on the
 * document, not as nodes.
 */
#include "dialogs/html/html_parser.h"

#include <algorithm>
#include <array>

#include "core/text_rules.h"

namespace corvane::html {

// Returns the first attribute with exactly this name. The parser lowercases names and drops later
// duplicates, so callers must ask in lowercase.
std::optional<std::string_view> TNode::Attribute(std::string_view name) const {
  for (const TAttribute& attribute : attributes) {
    if (attribute.name == name) return std::string_view(attribute.value);
  }
  return std::nullopt;
}

namespace {

// Deeper nesting than this is flattened: the tree stays walkable by
// recursion whatever the source.
constexpr std::size_t kDeepest = 200;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

template <std::size_t N>
bool OneOf(std::string_view tag, const std::array<std::string_view, N>& tags) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Elements that take no content: StartTag closes them as soon as they open, so text that follows
// becomes their sibling.
constexpr std::array<std::string_view, 15> kVoid = {"area",  "base",  "basefont", "br",    "col",
                                                    "embed", "hr",    "img",      "input", "link",
                                                    "meta",  "param", "source",   "wbr",   "frame"};
// Blocks that end an open paragraph.
constexpr std::array<std::string_view, 25> kClosesParagraph = {
    "p",     "div",        "h1",      "h2",     "h3",   "h4",       "h5",   "h6",  "ul", "ol", "dl", "pre",     "hr",
    "table", "blockquote", "address", "center", "form", "fieldset", "menu", "dir", "li", "dt", "dd", "noscript"};
// What an implied end does not look past.
constexpr std::array<std::string_view, 6> kScopes = {"#root", "table", "td", "th", "button", "object"};

// Drops leading and trailing whitespace and turns each inner run into one space, so "  a \n b  "
// gives "a b". The pending space is written only before a later non-space, and only once something
// has been kept.
std::string CollapseSpaces(std::string_view text) {
  std::string collapsed;
  bool space = false;
  for (char c : text) {
    if (IsSpace(c)) {
      space = !collapsed.empty();
      continue;
    }
    if (space) collapsed += ' ';
    space = false;
    collapsed += c;
  }
  return collapsed;
}

class TTreeBuilder {
public:
  // Node 0 is the synthetic #root and always stays at the bottom of open_. Every walk over open_
  // stops at index 1, so the root is never popped and Append always has a parent.
  explicit TTreeBuilder(std::string_view source) : source_(source) {
    TNode root;
    root.tag = "#root";
    document_.nodes.push_back(std::move(root));
    open_.push_back(0);
  }

  // Each pass emits the text before the next '<' and hands that '<' to Markup. Text after the last
  // '<' ends the loop. The document is moved out, so Build is called once per builder.
  TDocument Build() {
    while (at_ < source_.size()) {
      const std::size_t lt = source_.find('<', at_);
      if (lt == std::string_view::npos) {
        Text(source_.substr(at_));
        break;
      }
      Text(source_.substr(at_, lt - at_));
      at_ = lt;
      Markup();
    }
    return std::move(document_);
  }

private:
  // Chooses by what follows '<'. "<!--" skips to "-->", searching from the fourth character so
  // that "<!-->" does not close itself. Other "<!" and "<?" skip to '>'. "</" plus a letter is an
  // end tag, and '<' plus a letter is a start tag. Anything else, such as "< ", is kept as a
  // literal '<'. An unterminated comment or tag consumes the rest of the source.
  void Markup() {
    const std::string_view rest = source_.substr(at_);
    if (rest.starts_with("<!--")) {
      const std::size_t end = rest.find("-->", 4);
      at_ = end == std::string_view::npos ? source_.size() : at_ + end + 3;
    } else if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?')) {
      const std::size_t end = rest.find('>');
      at_ = end == std::string_view::npos ? source_.size() : at_ + end + 1;
    } else if (rest.size() > 2 && rest[1] == '/' && IsLetter(rest[2])) {
      // Skips "</". Anything between the name and '>' is ignored.
      at_ += 2;
      const std::string name = Name();
      const std::size_t end = source_.find('>', at_);
      at_ = end == std::string_view::npos ? source_.size() : end + 1;
      EndTag(name);
    } else if (rest.size() > 1 && IsLetter(rest[1])) {
      ++at_;
      StartTag();
    } else {
      Text("<");
      ++at_;
    }
  }

  // Lowercases the name and stops at whitespace, '>' or '/', so "<br/>" gives "br". At the end of
  // the source the result is empty.
  std::string Name() {
    std::string name;
    while (at_ < source_.size() && !IsSpace(source_[at_]) && source_[at_] != '>' && source_[at_] != '/')
      name += AsciiLower(source_[at_++]);
    return name;
  }

  void SkipSpaces() {
    while (at_ < source_.size() && IsSpace(source_[at_]))
      ++at_;
  }

  // Attributes up to the closing ">", which is consumed.
  std::vector<TAttribute> Attributes() {
    std::vector<TAttribute> attributes;
    while (true) {
      SkipSpaces();
      if (at_ >= source_.size()) return attributes;
      const char c = source_[at_];
      if (c == '>') {
        ++at_;
        return attributes;
      }
      // A '/' between attributes, as in "<img src=x />", is skipped, so self-closing syntax has no
      // effect. Only kVoid decides what closes at once.
      if (c == '/') {
        ++at_;
        continue;
      }
      TAttribute attribute;
      while (at_ < source_.size() && !IsSpace(source_[at_]) && source_[at_] != '>' && source_[at_] != '=' &&
             !(source_[at_] == '/' && attribute.name.size() > 0))
        attribute.name += AsciiLower(source_[at_++]);
      if (attribute.name.empty()) {  // a stray "="
        ++at_;
        continue;
      }
      SkipSpaces();
      // An attribute without '=' keeps an empty value, so its presence can still be tested.
      if (at_ < source_.size() && source_[at_] == '=') {
        ++at_;
        SkipSpaces();
        attribute.value = DecodeEntities(Value());
      }
      // A repeated name keeps its first value: in "<a href=x href=y>", href is x.
      const bool known = std::any_of(attributes.begin(), attributes.end(),
                                     [&](const TAttribute& a) { return a.name == attribute.name; });
      if (!known) attributes.push_back(std::move(attribute));
    }
  }

  // A quoted value runs to the same quote and may contain spaces and '>'; an unclosed quote takes
  // the rest of the source. An unquoted value stops at whitespace or '>', so a '/' stays in it, as
  // in href=a/b.
  std::string_view Value() {
    if (at_ >= source_.size()) return {};
    const char quote = source_[at_];
    if (quote == '"' || quote == '\'') {
      const std::size_t end = source_.find(quote, at_ + 1);
      const std::size_t stop = end == std::string_view::npos ? source_.size() : end;
      const std::string_view value = source_.substr(at_ + 1, stop - at_ - 1);
      at_ = std::min(stop + 1, source_.size());
      return value;
    }
    const std::size_t start = at_;
    while (at_ < source_.size() && !IsSpace(source_[at_]) && source_[at_] != '>')
      ++at_;
    return source_.substr(start, at_ - start);
  }

  // The text up to the element's end tag, which is consumed.
  std::string_view RawText(std::string_view tag) {
    // Matches "</" plus the tag in any case, followed by whitespace, '>' or the end of the source,
    // so "</scripts>" does not end a script. Any other "</" is stepped past. With no end tag, the
    // rest of the source is the text.
    std::size_t search = at_;
    while (true) {
      const std::size_t lt = source_.find("</", search);
      if (lt == std::string_view::npos) {
        const std::string_view text = source_.substr(at_);
        at_ = source_.size();
        return text;
      }
      const std::string_view candidate = source_.substr(lt + 2, tag.size());
      const std::size_t after = lt + 2 + tag.size();
      if (EqualIgnoringCase(candidate, tag) &&
          (after >= source_.size() || IsSpace(source_[after]) || source_[after] == '>')) {
        const std::string_view text = source_.substr(at_, lt - at_);
        const std::size_t end = source_.find('>', after);
        at_ = end == std::string_view::npos ? source_.size() : end + 1;
        return text;
      }
      search = lt + 2;
    }
  }

  void StartTag() {
    std::string tag = Name();
    std::vector<TAttribute> attributes = Attributes();
    // The content of these elements is read raw, with no tags recognised. script, style and title
    // add no node: style text is appended to the sheet, and only the first title is kept, decoded
    // and collapsed.
    if (tag == "script" || tag == "style" || tag == "title" || tag == "textarea" || tag == "xmp") {
      const std::string_view raw = RawText(tag);
      if (tag == "style") document_.styleSheet.append(raw).append("\n");
      if (tag == "title" && document_.title.empty()) document_.title = CollapseSpaces(DecodeEntities(raw));
      if (tag != "textarea" && tag != "xmp") return;
      // textarea and xmp become an element holding one text child and are closed at once. They
      // skip ImpliedEnds, so they do not close an open paragraph.
      const std::size_t element = Open(std::move(tag), std::move(attributes));
      AddText(tag == "xmp" ? std::string(raw) : DecodeEntities(raw));
      Close(element);
      return;
    }
    if (tag == "meta") Meta(attributes);
    ImpliedEnds(tag);
    // Taken before tag is moved into Open.
    const bool empty = OneOf(tag, kVoid);
    const std::size_t element = Open(std::move(tag), std::move(attributes));
    if (empty) Close(element);
  }

  // Wraps the attributes in a scratch node only to reuse TNode::Attribute. A content that
  // ParseRefresh rejects leaves refresh empty, so a later meta can still set it.
  void Meta(const std::vector<TAttribute>& attributes) {
    TNode meta;
    meta.attributes = attributes;
    const auto equiv = meta.Attribute("http-equiv");
    const auto content = meta.Attribute("content");
    if (equiv && content && EqualIgnoringCase(*equiv, "refresh") && !document_.refresh)
      document_.refresh = ParseRefresh(*content);
  }

  std::string_view Tag(std::size_t node) const { return document_.nodes[node].tag; }

  // Where in the open elements the nearest `tag` is, not looking past a scope.
  std::optional<std::size_t> OpenInScope(std::string_view tag, std::string_view stop = {}) const {
    // Returns a position in open_, not a node index, ready for PopTo, which closes that element
    // and everything inside it. The search never reaches the root and gives up at a kScopes
    // element or at stop, so a p inside a table cell cannot close a paragraph outside the table.
    for (std::size_t i = open_.size(); i-- > 1;) {
      if (Tag(open_[i]) == tag) return i;
      if (OneOf(Tag(open_[i]), kScopes) || Tag(open_[i]) == stop) return std::nullopt;
    }
    return std::nullopt;
  }

  // The open list item of the innermost list.
  std::optional<std::size_t> OpenItem() const {
    // Lets a new li close only an li of the same list. The search stops at the nearest list
    // element or scope, so an li inside a nested ul leaves the outer item open.
    for (std::size_t i = open_.size(); i-- > 1;) {
      const std::string_view open = Tag(open_[i]);
      if (open == "li") return i;
      if (open == "ul" || open == "ol" || open == "menu" || open == "dir" || OneOf(open, kScopes)) return std::nullopt;
    }
    return std::nullopt;
  }

  void PopTo(std::size_t depth) { open_.resize(depth); }

  void ImpliedEnds(std::string_view tag) {
    if (OneOf(tag, kClosesParagraph)) {
      if (auto p = OpenInScope("p")) PopTo(*p);
    }
    if (tag == "li") {
      if (auto li = OpenItem()) PopTo(*li);
    }
    if (tag == "dt" || tag == "dd") {
      // A dt or dd closes an open dt and an open dd, but not across a dl.
      for (std::string_view item : {"dt", "dd"}) {
        if (auto open = OpenInScope(item, "dl")) PopTo(*open);
      }
    }
    if (tag == "option") {
      if (auto open = OpenInScope("option")) PopTo(*open);
    }
    if (tag == "td" || tag == "th" || tag == "tr" || tag == "tbody" || tag == "thead" || tag == "tfoot") {
      // Cells end at the next cell, rows at the next row, within their table.
      const bool row = tag != "td" && tag != "th";
      const bool section = tag == "tbody" || tag == "thead" || tag == "tfoot";
      // With root, table, tr and td open and a new tr: the td at depth 3 is popped, then the tr at
      // depth 2, and the loop breaks at the table, so the new row opens under the table. A tr
      // leaves row groups open.
      for (std::size_t i = open_.size(); i-- > 1;) {
        const std::string_view open = Tag(open_[i]);
        if (open == "table") break;
        if (open == "td" || open == "th" || (row && open == "tr") ||
            (section && (open == "tbody" || open == "thead" || open == "tfoot"))) {
          PopTo(i);
        }
      }
    }
    // A heading closes another heading only when that heading is the innermost open element.
    if (IsHeading(tag)) {
      if (!open_.empty() && IsHeading(Tag(open_.back()))) PopTo(open_.size() - 1);
    }
  }

  static bool IsHeading(std::string_view tag) {
    return tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6';
  }

  // "</br>" becomes a br element, and "</p>" with no open paragraph becomes an empty one.
  // Otherwise the nearest open element of that name is closed along with everything inside it. Any
  // heading end tag closes any open heading. An end tag with no match is ignored.
  void EndTag(const std::string& tag) {
    if (tag == "br") {
      Close(Open("br", {}));
      return;
    }
    if (tag == "p" && !OpenInScope("p")) {
      Close(Open("p", {}));
      return;
    }
    for (std::size_t i = open_.size(); i-- > 1;) {
      const std::string_view open = Tag(open_[i]);
      if (open == tag || (IsHeading(tag) && IsHeading(open))) {
        PopTo(i);
        return;
      }
      // An end tag does not reach out of a table cell or a table.
      if ((open == "td" || open == "th" || open == "table") && tag != "table" && tag != "tr" && tag != "tbody" &&
          tag != "thead" && tag != "tfoot")
        return;
    }
  }

  // The node is always appended. Past kDeepest open elements it is not pushed, so its content goes
  // to the same parent and the tree's depth stays bounded. Returns the node index, not the depth.
  std::size_t Open(std::string tag, std::vector<TAttribute> attributes) {
    TNode node;
    node.tag = std::move(tag);
    node.attributes = std::move(attributes);
    const std::size_t index = Append(std::move(node));
    if (open_.size() < kDeepest) open_.push_back(index);
    return index;
  }

  // Pops only when the element is innermost, so a node left unpushed at the depth limit never pops
  // another.
  void Close(std::size_t element) {
    if (open_.back() == element) open_.pop_back();
  }

  // The parent is the innermost open element. The index is read before the push, so it names the
  // new node.
  std::size_t Append(TNode node) {
    const std::size_t index = document_.nodes.size();
    node.parent = open_.back();
    document_.nodes[node.parent].children.push_back(index);
    document_.nodes.push_back(std::move(node));
    return index;
  }

  void Text(std::string_view raw) {
    if (!raw.empty()) AddText(DecodeEntities(raw));
  }

  // Adjacent text merges into one node: "a < b" arrives as "a ", "<" and " b" and ends up as a
  // single child "a < b".
  void AddText(std::string text) {
    TNode& parent = document_.nodes[open_.back()];
    if (!parent.children.empty() && document_.nodes[parent.children.back()].IsText()) {
      document_.nodes[parent.children.back()].text += text;
      return;
    }
    TNode node;
    node.text = std::move(text);
    Append(std::move(node));
  }

  std::string_view source_;
  std::size_t at_ = 0;
  TDocument document_;
  std::vector<std::size_t> open_;  // the open elements, the root first
};

}  // namespace

TDocument ParseHtml(std::string_view source) { return TTreeBuilder(source).Build(); }

// For " 5; URL=page2.htm": the leading space is skipped and the delay is 5. At ';' the rest, "
// URL=page2.htm", is trimmed, and the url= prefix is removed in any case, giving page2.htm.
// Characters between the digits and the separator, such as ".5" in "5.5;x", are skipped.
std::optional<TRefresh> ParseRefresh(std::string_view content) {
  std::size_t at = 0;
  while (at < content.size() && IsSpace(content[at]))
    ++at;
  const std::size_t digits = at;
  int delay = 0;
  while (at < content.size() && content[at] >= '0' && content[at] <= '9') {
    // Clamped to one day at each digit, so a long run of digits cannot overflow int.
    delay = std::min(delay * 10 + (content[at] - '0'), 86400);
    ++at;
  }
  if (at == digits) return std::nullopt;
  while (at < content.size() && content[at] != ';' && content[at] != ',')
    ++at;
  // Without ';' or ',' the address is empty, but the delay still counts.
  std::string_view url = at < content.size() ? content.substr(at + 1) : std::string_view();
  while (!url.empty() && IsSpace(url.front()))
    url.remove_prefix(1);
  // "url" not followed by '=' stays part of the address.
  if (url.size() >= 3 && EqualIgnoringCase(url.substr(0, 3), "url")) {
    std::string_view after = url.substr(3);
    while (!after.empty() && IsSpace(after.front()))
      after.remove_prefix(1);
    if (!after.empty() && after.front() == '=') {
      after.remove_prefix(1);
      while (!after.empty() && IsSpace(after.front()))
        after.remove_prefix(1);
      url = after;
    }
  }
  while (!url.empty() && IsSpace(url.back()))
    url.remove_suffix(1);
  // One pair of matching single or double quotes around the whole address is removed.
  if (url.size() >= 2 && (url.front() == '\'' || url.front() == '"') && url.back() == url.front())
    url = url.substr(1, url.size() - 2);
  return TRefresh{delay, std::string(url)};
}

}  // namespace corvane::html
