#include "store/LineList.h"

#include "store/TextCase.h"

LineRef MakeLine(std::string text) {
  auto line = std::make_shared<StoredLine>();
  line->upper = ToUpperUtf8(text);
  line->text = std::move(text);
  return line;
}

void LineList::assign(std::vector<std::string> texts) {
  lines_.clear();
  lines_.reserve(texts.size());
  for (auto& text : texts) lines_.push_back(MakeLine(std::move(text)));
  ++version_;
}

int LineList::lastIndexOf(std::string_view text) const {
  for (int i = count() - 1; i >= 0; --i)
    if ((*this)[i] == text) return i;
  return -1;
}
