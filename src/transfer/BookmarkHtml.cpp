/*
 * Scans the HTML once from front to back, building no tree, and calls back for each link with its
 * title, dates, tags and enclosing folders. run() gathers text while a link or folder title is
 * open and hands each "<" to readTag, which passes tag names on to startTag and endTag. A finished
 * folder title waits in pending_ until the next list opens and takes its name into folders_.
 * finishCapture completes titles and reports links, so the tag handlers call it before they change
 * the folders or begin another capture.
 */
#include "transfer/BookmarkHtml.h"

#include <array>

#include "transfer/HtmlText.h"

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Top-level folders that Firefox, Chromium and Edge make themselves. Their
// names say where a bookmark sat in the browser, not what it is about.
constexpr std::array<std::string_view, 11> kRootNames{
    "bookmarks toolbar",  "bookmarks menu",   "other bookmarks", "mobile bookmarks",
    "unsorted bookmarks", "bookmarks bar",    "favorites bar",   "favourites bar",
    "other favorites",    "other favourites", "mobile favorites"};

bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(char c) { return IsLetter(c) || (c >= '0' && c <= '9'); }
// Bytes outside A-Z, those of UTF-8 sequences included, pass through unchanged.
char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// `lower` is in lower case.
bool EqualsNoCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (ToLowerAscii(text[i]) != lower[i]) return false;
  return true;
}

bool IsRootName(std::string_view name) {
  for (std::string_view root : kRootNames)
    if (EqualsNoCase(name, root)) return true;
  return false;
}

// An attribute without a value counts as a mark, since its value is empty and so differs from
// "false".
bool MarksRoot(bool present, std::string_view value) { return present && !EqualsNoCase(value, "false"); }

// The inside of "<!DOCTYPE NETSCAPE-Bookmark-file-1>", in any letter case.
bool IsBookmarkDoctype(std::string_view declaration) {
  constexpr std::string_view kDoctype = "doctype";
  constexpr std::string_view kBookmarkFile = "netscape-bookmark-file";
  if (declaration.size() < kDoctype.size() || !EqualsNoCase(declaration.substr(0, kDoctype.size()), kDoctype))
    return false;
  size_t i = kDoctype.size();
  while (i < declaration.size() && IsHtmlSpace(declaration[i])) ++i;
  // substr cuts at the end of the text, so a short declaration gives a short name, which the size
  // test rejects. What follows the matched part, such as "-1", is not looked at.
  const std::string_view name = declaration.substr(i, kBookmarkFile.size());
  return name.size() == kBookmarkFile.size() && EqualsNoCase(name, kBookmarkFile);
}

// The raw text between the tags of a title: trimmed, each run of white space
// that breaks a line made one space, then character references decoded into
// `out`. `text` is room to work in.
void CleanText(std::string_view raw, std::string& text, std::string& out) {
  raw = TrimHtmlSpace(raw);
  // `raw` must not point into `text`, which is emptied here while `raw` is still to be read.
  text.clear();
  size_t i = 0;
  while (i < raw.size()) {
    // Text up to the next white space, as one piece.
    size_t end = i;
    while (end < raw.size() && !IsHtmlSpace(raw[end])) ++end;
    text.append(raw.substr(i, end - i));
    i = end;
    if (i == raw.size()) break;
    bool breaksLine = false;
    for (; end < raw.size() && IsHtmlSpace(raw[end]); ++end)
      breaksLine |= raw[end] == '\n' || raw[end] == '\r';
    // "a \n  b" becomes "a b", while "a  b" keeps both its spaces.
    if (breaksLine)
      text += ' ';
    else
      text.append(raw.substr(i, end - i));
    i = end;
  }
  // Decoding comes last, so that white space written as a character reference is neither trimmed
  // nor merged.
  out.clear();
  AppendDecodedHtmlText(out, text);
}

struct Attributes {
  std::string_view href, addDate, lastModified, tags, toolbarFolder, unfiledFolder;
  bool hasHref = false;
  bool hasToolbarFolder = false;
  bool hasUnfiledFolder = false;

  // Names not listed are ignored. When an attribute is repeated, the later value replaces the
  // earlier one.
  void set(std::string_view name, std::string_view value) {
    if (EqualsNoCase(name, "href")) {
      hasHref = true;
      href = value;
    } else if (EqualsNoCase(name, "add_date")) {
      addDate = value;
    } else if (EqualsNoCase(name, "last_modified")) {
      lastModified = value;
    } else if (EqualsNoCase(name, "tags")) {
      tags = value;
    } else if (EqualsNoCase(name, "personal_toolbar_folder")) {
      hasToolbarFolder = true;
      toolbarFolder = value;
    } else if (EqualsNoCase(name, "unfiled_bookmarks_folder")) {
      hasUnfiledFolder = true;
      unfiledFolder = value;
    }
  }
};

class Reader {
 public:
  Reader(std::string_view html, const std::function<void(const HtmlBookmark&)>& onBookmark)
      : html_(html), onBookmark_(onBookmark) {}

  bool run() {
    size_t pos = html_.starts_with(kBom) ? kBom.size() : 0;
    while (pos < html_.size()) {
      const size_t lt = html_.find('<', pos);
      // Appends rather than assigns, because other tags may split a title: "foo <b>bar</b>"
      // arrives in two pieces and becomes "foo bar". Without a further "<", the count is npos and
      // the rest of the text is taken.
      if (capture_ != Capture::None)
        text_.append(html_.substr(pos, lt == std::string_view::npos ? lt : lt - pos));
      if (lt == std::string_view::npos) break;
      pos = readTag(lt);
    }
    // A link still open when the text ends is reported too.
    finishCapture();
    return bookmarkMarkup_;
  }

 private:
  enum class Capture { None, Link, FolderTitle };
  struct Level {
    bool named = false;  // stands for a folder whose name goes into tags
  };
  // A folder title read, waiting for its <DL>.
  struct PendingFolder {
    bool set = false;
    bool root = false;
    std::string name;
  };

  // Reads the markup that starts at html_[lt] == '<'; returns where the
  // text after it starts.
  size_t readTag(size_t lt) {
    const size_t n = html_.size();
    size_t i = lt + 1;
    if (html_.substr(i, 3) == "!--") {
      // The search starts behind "<!--", so the dashes of "<!-->" do not close the comment they
      // open. A comment without an end takes the rest of the text.
      const size_t end = html_.find("-->", i + 3);
      return end == std::string_view::npos ? n : end + 3;
    }
    if (i < n && (html_[i] == '!' || html_[i] == '?')) {
      const size_t end = html_.find('>', i);
      const size_t stop = end == std::string_view::npos ? n : end;
      if (!bookmarkMarkup_ && IsBookmarkDoctype(html_.substr(i + 1, stop - i - 1))) bookmarkMarkup_ = true;
      return end == std::string_view::npos ? n : end + 1;
    }
    const bool closing = i < n && html_[i] == '/';
    if (closing) ++i;
    if (i >= n || !IsLetter(html_[i])) {
      // Not markup: a "<" in the text.
      if (capture_ != Capture::None) text_ += '<';
      // Going on right behind the "<" lets the following characters be read again as text: "a < b"
      // keeps all of them, and so does "</" before a non-letter.
      return lt + 1;
    }
    const size_t nameStart = i;
    while (i < n && IsAlnum(html_[i])) ++i;
    const std::string_view name = html_.substr(nameStart, i - nameStart);
    Attributes attributes;
    // Closing tags go through this as well, to find where they end; their attributes are then
    // dropped.
    i = readAttributes(i, attributes);
    if (closing)
      endTag(name);
    else
      startTag(name, attributes);
    return i;
  }

  size_t readAttributes(size_t i, Attributes& attributes) const {
    const size_t n = html_.size();
    for (;;) {
      while (i < n && (IsHtmlSpace(html_[i]) || html_[i] == '/')) ++i;
      if (i >= n) return n;
      if (html_[i] == '>') return i + 1;
      const size_t nameStart = i;
      while (i < n && !IsHtmlSpace(html_[i]) && html_[i] != '=' && html_[i] != '>' && html_[i] != '/') ++i;
      // Without this step the loop would stay at the "=" forever, as the name scan stops there
      // without moving.
      if (i == nameStart) ++i;  // a stray "="
      const std::string_view name = html_.substr(nameStart, i - nameStart);
      // `j` looks ahead past spaces for a "=", so HREF = "x" is read as one attribute. If there is
      // none, `i` stays behind the name and the value is empty.
      size_t j = i;
      while (j < n && IsHtmlSpace(html_[j])) ++j;
      std::string_view value;
      if (j < n && html_[j] == '=') {
        ++j;
        while (j < n && IsHtmlSpace(html_[j])) ++j;
        if (j < n && (html_[j] == '"' || html_[j] == '\'')) {
          // A ">" inside quotes does not end the tag. If the closing quote is missing, the value
          // runs to the end of the text.
          const size_t close = html_.find(html_[j], j + 1);
          const size_t end = close == std::string_view::npos ? n : close;
          value = html_.substr(j + 1, end - j - 1);
          i = close == std::string_view::npos ? n : close + 1;
        } else {
          const size_t start = j;
          while (j < n && !IsHtmlSpace(html_[j]) && html_[j] != '>') ++j;
          value = html_.substr(start, j - start);
          i = j;
        }
      }
      attributes.set(name, value);
    }
  }

  void startTag(std::string_view name, const Attributes& attributes) {
    if (EqualsNoCase(name, "a")) {
      // An earlier link without its </A> must be reported before link_ is filled anew.
      finishCapture();
      bookmarkMarkup_ |= attributes.hasHref;
      // A link between a folder title and a list breaks their connection: that list then opens
      // without a name.
      pending_ = {};
      capture_ = Capture::Link;
      text_.clear();
      link_.href.clear();
      AppendDecodedHtmlText(link_.href, TrimHtmlSpace(attributes.href));
      link_.tags.clear();
      AppendDecodedHtmlText(link_.tags, attributes.tags);
      // The dates stay views into html_, unlike the decoded texts, which need strings of their
      // own.
      link_.addDate = TrimHtmlSpace(attributes.addDate);
      link_.lastModified = TrimHtmlSpace(attributes.lastModified);
    } else if (EqualsNoCase(name, "h3")) {
      finishCapture();
      pending_ = {};
      capture_ = Capture::FolderTitle;
      text_.clear();
      // Kept in a member because the attributes are gone by the time the title is complete.
      folderMarkedRoot_ = MarksRoot(attributes.hasToolbarFolder, attributes.toolbarFolder) ||
                          MarksRoot(attributes.hasUnfiledFolder, attributes.unfiledFolder);
    } else if (EqualsNoCase(name, "dl")) {
      finishCapture();
      // A folder without a name gives no word: it is not kept at all, so that
      // thousands of them nested cost nothing per link.
      const bool named = pending_.set && !pending_.root && !pending_.name.empty();
      if (named) folders_.push_back(std::move(pending_.name));
      // Unnamed lists get a level too, so that each </DL> undoes its own <DL>. The number of named
      // levels equals the size of folders_.
      levels_.push_back(Level{named});
      pending_ = {};
    } else if (EqualsNoCase(name, "dt") || EqualsNoCase(name, "hr")) {
      // A new entry: a folder title not followed by its list was an empty
      // folder.
      finishCapture();
      pending_ = {};
    } else if (EqualsNoCase(name, "dd") || EqualsNoCase(name, "h1") || EqualsNoCase(name, "title")) {
      // A description may stand between a folder title and its list.
      finishCapture();
    }
  }

  void endTag(std::string_view name) {
    if (EqualsNoCase(name, "a")) {
      // An </A> inside a folder title is ignored, and likewise an </H3> inside a link.
      if (capture_ == Capture::Link) finishCapture();
    } else if (EqualsNoCase(name, "h3")) {
      if (capture_ == Capture::FolderTitle) finishCapture();
    } else if (EqualsNoCase(name, "dl")) {
      // Must come before the folder is removed, so that a link left open is reported with the
      // folder it stands in.
      finishCapture();
      pending_ = {};
      // A </DL> without a matching <DL> changes nothing here.
      if (!levels_.empty()) {
        if (levels_.back().named) folders_.pop_back();
        levels_.pop_back();
      }
    }
  }

  void finishCapture() {
    if (capture_ == Capture::Link) {
      CleanText(text_, scratch_, link_.title);
      // Points at the live list, not a copy: later tags change it, so a callback that wants to
      // keep the names must copy them.
      link_.folders = &folders_;
      onBookmark_(link_);
    } else if (capture_ == Capture::FolderTitle) {
      pending_.set = true;
      CleanText(text_, scratch_, pending_.name);
      // One open list is the document's outermost. "Bookmarks bar" directly in it is a root;
      // inside a further folder two lists are open, and the same name is kept as an ordinary
      // folder.
      const bool topLevel = levels_.size() <= 1;
      pending_.root = folderMarkedRoot_ || (topLevel && IsRootName(pending_.name));
    }
    // With no capture open, another call does nothing, which lets the handlers call this without
    // checking.
    capture_ = Capture::None;
  }

  std::string_view html_;
  // A reference, so the callback must outlive the reader, as must the text behind html_.
  const std::function<void(const HtmlBookmark&)>& onBookmark_;
  Capture capture_ = Capture::None;
  std::string text_;  // raw text of the open link or folder title
  std::string scratch_;
  // One record refilled for each link, so its strings can reuse their room.
  HtmlBookmark link_;
  bool folderMarkedRoot_ = false;
  bool bookmarkMarkup_ = false;
  PendingFolder pending_;
  std::vector<Level> levels_;
  std::vector<std::string> folders_;
};
}  // namespace

bool ReadBookmarkHtml(std::string_view html, const std::function<void(const HtmlBookmark&)>& onBookmark) {
  return Reader(html, onBookmark).run();
}
