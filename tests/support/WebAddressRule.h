#pragma once
// The bookmark store's web-address rule, for tests of code that is handed
// the test as a callable: a scheme prefix in any case, and no caret.

#include <string>

bool IsWebAddressRule(const std::string& text);
