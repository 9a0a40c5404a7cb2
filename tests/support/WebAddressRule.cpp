/*
 * Upper-cases the whole text, then refuses any caret and looks for three scheme prefixes.
 */
#include "WebAddressRule.h"

#include "store/TextCase.h"

bool IsWebAddressRule(const std::string& text) {
  const std::string upper = ToUpperUtf8(text);
  if (upper.find('^') != std::string::npos) return false;
  return upper.starts_with("HTTP://") || upper.starts_with("HTTPS://") || upper.starts_with("FTP://");
}
