#pragma once
// The bookmark store's web-address rule, for tests of code that is handed
// the test as a callable: a scheme prefix in any case, and no caret.

#include <string>

#include "store/TextCase.h"

inline bool IsWebAddressRule(const std::string& text) {
  const std::string upper = ToUpperUtf8(text);
  if (upper.find('^') != std::string::npos) return false;
  return upper.starts_with("HTTP://") || upper.starts_with("HTTPS://") || upper.starts_with("FTP://");
}
