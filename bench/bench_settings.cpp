// ReadSettings and SettingValue over a million bookmarks; each walks the
// whole list, since the winning line of a key may stand anywhere. Run by hand.

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "settings/SettingKeys.h"
#include "settings/Settings.h"

int main() {
  std::vector<std::string> texts;
  texts.reserve(1'000'000);
  texts.push_back("#1E1F22^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00");
  texts.push_back("12^-settings-Font-Size^0^23.04.01 10:00:00^23.04.01 10:00:00");
  while (texts.size() < 1'000'000)
    texts.push_back("https://example.org/page/" + std::to_string(texts.size()) +
                    "^some tag^3^23.01.01 12:00:00^23.02.02 13:00:00");
  LineList FavList;
  FavList.assign(std::move(texts));

  const auto start = std::chrono::steady_clock::now();
  const Settings s = ReadSettings(FavList, [](const std::string&) { return true; });
  const auto read = std::chrono::steady_clock::now();
  const std::string f1 = SettingValue(FavList, SettingKey::SearchF1);
  const auto lookup = std::chrono::steady_clock::now();

  using ms = std::chrono::duration<double, std::milli>;
  std::printf("ReadSettings: %.1f ms (FontSize %d)\n", ms(read - start).count(), s.FontSize);
  std::printf("SettingValue, missing key: %.1f ms (%zu bytes)\n", ms(lookup - read).count(), f1.size());
  return 0;
}
