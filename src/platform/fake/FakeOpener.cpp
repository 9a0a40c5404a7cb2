/*
 * Logs each address or path, then returns the one scripted result.
 */
#include "platform/fake/FakeOpener.h"

bool FakeOpener::openUrl(const std::string& url) {
  urls.push_back(url);
  return result;
}

bool FakeOpener::openPath(const std::string& path) {
  paths.push_back(path);
  return result;
}
