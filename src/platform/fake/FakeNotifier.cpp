/*
 * Appends each notice with its timeout to a list, in call order.
 */
#include "platform/fake/FakeNotifier.h"

void FakeNotifier::notify(const std::string& title, const std::string& text, int timeoutMs) {
  notices.push_back(Notice{title, text, timeoutMs});
}
