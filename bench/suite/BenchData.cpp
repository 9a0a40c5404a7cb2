/*
 * Makes the input files of the benchmarks in one folder and keeps them for later runs.
 * PrepareBenchData sets the order: the starter list is copied first because its settings lines go
 * into both bookmark lists, and the photo comes before its turned copy. What is already there is
 * recognised by name, the big file by its size and a folder by its marker file, so a changed
 * generator takes effect only after the old data is deleted. Lists, photos and the big file are
 * written under a ".part" name and then renamed. The random generators have fixed seeds.
 */
#include "BenchData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRadialGradient>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "../../tests/support/PhotoFixture.h"

namespace {

// Words of page addresses, titles and tags; the searches of the suite type
// some of them.
const char* const kWords[] = {
    "release",  "notes",    "kernel",   "build",    "layout",   "search",   "widgets",  "tutorial", "history",
    "index",    "draft",    "guide",    "linux",    "desktop",  "manual",   "reference", "python",  "recipe",
    "garden",   "travel",   "music",    "concert",  "review",   "compare",  "install",  "config",   "server",
    "network",  "security", "privacy",  "design",   "pattern",  "article",  "journal",  "science",  "physics",
    "history",  "archive",  "weekly",   "monthly",  "report",   "budget",   "invoice",  "account",  "profile",
    "settings", "download", "upload",   "mirror",   "package",  "library",  "toolkit",  "graphics", "shader",
    "vulkan",   "wayland",  "firefox",  "chromium", "browser",  "extension", "bookmark", "keyboard", "shortcut",
    "terminal", "editor",   "compiler", "debugger", "profiler", "benchmark", "memory",  "storage",  "backup",
    "restore",  "photo",    "camera",   "lens",     "portrait", "landscape", "weather", "forecast", "climate",
    "energy",   "solar",    "battery",  "electric", "bicycle",  "running",  "football", "chess",    "puzzle",
    "movie",    "series",   "episode",  "podcast",  "interview", "lecture", "course",   "lesson",   "exercise",
    "question", "answer",   "forum",    "thread",   "comment",  "discussion", "issue",  "feature",  "roadmap"};
const char* const kHosts[] = {
    "github.com",          "en.wikipedia.org",    "news.ycombinator.com", "stackoverflow.com", "docs.qt.io",
    "www.youtube.com",     "lwn.net",             "www.reddit.com",       "medium.com",        "arxiv.org",
    "www.bbc.co.uk",       "www.spiegel.de",      "www.lemonde.fr",       "www.nytimes.com",   "gitlab.com",
    "developer.mozilla.org", "www.debian.org",    "wiki.archlinux.org",   "www.heise.de",      "www.nature.com",
    "store.steampowered.com", "www.imdb.com",     "open.spotify.com",     "www.amazon.de",     "www.ebay.com",
    "maps.google.com",     "www.booking.com",     "www.zeit.de",          "blog.example.org",  "www.cnn.com"};
const char* const kTags[] = {"tag1",   "news",   "dev",     "qt",     "linux", "music", "reading", "work",
                             "later",  "recipes", "travel", "photos", "video", "docs",  "shopping", "home",
                             "science", "games", "finance", "health", "tools", "learn"};
// Words beyond ASCII: letters with a case (café, Müller), letters without
// one (日本), and ß, whose upper-case form is longer.
const char* const kForeign[] = {"caf\xC3\xA9",
                                "M\xC3\xBCller",
                                "\xE6\x97\xA5\xE6\x9C\xAC",
                                "Stra\xC3\x9F"
                                "e",
                                "Z\xC3\xBCrich",
                                "na\xC3\xAFve",
                                "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
                                "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1",
                                "S\xC3\xA3o Paulo",
                                "\xE6\x9D\xB1\xE4\xBA\xAC"};

// Taking the array by reference lets the compiler deduce N, so words can be added to a table
// without changing a count. The remainder is always a valid index.
template <typename T, size_t N>
const char* Pick(const T (&items)[N], std::mt19937& random) {
  return items[random() % N];
}

// 0 .. 99 as two digits.
std::string TwoDigits(int v) {
  // The braces build the string from a list of two characters. The outer remainder keeps the tens
  // to one digit: 7 gives "07" and 123 would give "23".
  return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// The date of day `dayNumber` counted from 2015 (months of 28 days), at a
// random time of day.
std::string DateText(std::mt19937& random, int dayNumber) {
  // A year here has 12 x 28 = 336 days. Day 1000 gives year 15 + 2, month 1 + 35 % 12 = 12 and day
  // 1 + 20, so "17.12.21".
  const int year = 15 + dayNumber / 336;
  const int month = 1 + dayNumber / 28 % 12;
  const int day = 1 + dayNumber % 28;
  return TwoDigits(year) + "." + TwoDigits(month) + "." + TwoDigits(day) + " " +
         TwoDigits(static_cast<int>(random() % 24)) + ":" + TwoDigits(static_cast<int>(random() % 60)) + ":" +
         TwoDigits(static_cast<int>(random() % 60));
}

// The words are drawn independently, so one can occur twice; the hyphen goes only between words.
std::string Slug(std::mt19937& random, int words) {
  std::string slug;
  for (int i = 0; i < words; ++i) {
    if (i > 0) slug += '-';
    slug += Pick(kWords, random);
  }
  return slug;
}

std::string WebAddress(std::mt19937& random, const char* scheme) {
  std::string path = std::string(scheme) + Pick(kHosts, random) + "/";
  // Four address shapes, equally likely. None of their parts contains '^', which would end the
  // path field too early.
  switch (random() % 4) {
    case 0:
      path += Slug(random, 1) + "/" + std::to_string(random() % 1000000) + "/" + Slug(random, 3);
      break;
    case 1:
      path += "watch?v=" + std::to_string(random() % 100000000) + "&list=" + Slug(random, 2);
      break;
    case 2:
      path += "wiki/" + Slug(random, 2) + "_(" + Pick(kWords, random) + ")";
      break;
    default:
      path += Slug(random, 2) + "/" + Slug(random, 2) + ".html?id=" + std::to_string(random() % 100000);
      break;
  }
  return path;
}

std::string TagText(std::mt19937& random) {
  std::string tag = Pick(kTags, random);
  // One tag in three gets a second word, which may repeat the first.
  if (random() % 3 == 0) tag += std::string(" ") + Pick(kTags, random);
  return tag;
}

// Grows or cuts the path so that the whole line is 100 to 150 bytes; a cut
// never splits a character.
void FitLength(std::string& path, size_t rest, std::mt19937& random) {
  // The target for the whole line, 100 to 150 bytes. With a rest of 50 and a target of 120, words
  // are added until the path has at least 70 bytes, and the surplus is then cut.
  const size_t want = 100 + random() % 51;
  while (path.size() + rest < want) path += std::string("-") + Pick(kWords, random);
  // The second condition keeps the unsigned subtraction below from wrapping round when the rest
  // alone reaches the target.
  if (path.size() + rest > want && want > rest) {
    // The byte at the cut is the first one dropped. If it is a UTF-8 continuation byte, the cut
    // moves back to the start of that character: a cut between the two bytes of "é" drops both,
    // and the line ends a byte short of the target.
    size_t cut = want - rest;
    while (cut > 0 && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) --cut;
    path.resize(cut);
  }
}

std::string BookmarkLine(std::mt19937& random) {
  // Shares in percent: 82 https, 5 http, 5 folders, 4 PDF documents and 4 notes.
  const int kind = static_cast<int>(random() % 100);
  std::string path;
  std::string tag;
  if (kind < 82) {
    path = WebAddress(random, "https://");
    tag = TagText(random);
  } else if (kind < 87) {
    path = WebAddress(random, "http://");
    tag = TagText(random);
  } else if (kind < 92) {
    path = std::string("/home/user/") + Pick(kWords, random) + "/" + Slug(random, 2) + "/" + Pick(kWords, random);
    tag = ".dir";
  } else if (kind < 96) {
    path = std::string("/home/user/Documents/") + Slug(random, 3) + ".pdf";
    tag = TagText(random);
  } else {
    path = std::string("Note: ") + Pick(kWords, random) + " " + Pick(kWords, random) + " for the " +
           Pick(kWords, random) + " meeting with " + Pick(kWords, random);
    tag = ".text";
  }
  if (random() % 10 == 0) {
    const std::string word = Pick(kForeign, random);
    // Folders and notes take the foreign word in the path, because their tag must stay exactly
    // ".dir" or ".text" for the test before FitLength. The other lines put it in the path or the
    // tag with equal chance.
    if (tag == ".dir" || tag == ".text" || random() % 2 == 0)
      path += (tag == ".text" ? " " : "/") + word;
    else
      tag += " " + word;
  }
  const int added = static_cast<int>(random() % 3000);
  // The day of change lies between the day added and day 3000, never before it: added on day 2990,
  // the remainder is 0 to 10.
  const int changed = added + static_cast<int>(random() % (3000 - added + 1));
  // One line in four has a count up to 499, the others 0 to 3, so many lines share a count.
  const int count = random() % 4 == 0 ? static_cast<int>(random() % 500) : static_cast<int>(random() % 4);
  // All that follows the path is built first, since FitLength needs its size to know how many
  // bytes are left for the path.
  const std::string rest = "^" + tag + "^" + std::to_string(count) + "^" + DateText(random, added) + "^" +
                           DateText(random, changed);
  // Notes and folders keep their words whole; addresses are cut to length.
  if (tag != ".text" && tag != ".dir") FitLength(path, rest.size(), random);
  return path + rest;
}

bool WriteText(const std::string& path, const std::vector<std::string>& lines) {
  const std::string part = path + ".part";
  std::ofstream out(part, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
  // Closing writes out what is still buffered, and a failure there marks the stream. It must come
  // before the test below, or a full disk could go unnoticed.
  out.close();
  // The rename happens only after a clean write; otherwise the target keeps its former state and
  // the partial file stays behind.
  return out && std::rename(part.c_str(), path.c_str()) == 0;
}

// Line ends are removed, and a file that cannot be opened gives an empty list.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Tests only that the name exists, not what is in it; an empty file counts too.
bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

void MakeLinks(const std::string& path, int count, const std::vector<std::string>& starter) {
  if (Exists(path)) return;
  std::printf("making %s\n", path.c_str());
  // Flushed so that the message appears before the long work even when the output goes to a pipe
  // or file.
  std::fflush(stdout);
  if (!WriteText(path, BookmarkLines(count, starter))) std::perror(path.c_str());
}

// Names like a camera folder, a download folder and a source tree mixed;
// sizes as holes, so the folder costs no disk space. One folder per hundred
// files. A marker file, written last, says the folder is complete.
void MakeFolder(const std::string& folder, int files) {
  // The marker stands beside the folder, as in "files-10k.complete", so it does not turn up in the
  // folder's listing. This needs a folder name without a slash at its end.
  const std::string done = folder + ".complete";
  if (Exists(done)) return;
  std::printf("making %s\n", folder.c_str());
  std::fflush(stdout);
  ::mkdir(folder.c_str(), 0755);
  static const char* const stems[] = {"IMG_", "DSC", "report-", "Track ", "notes_", "build.", "data-"};
  static const char* const exts[] = {".jpg", ".png", ".pdf", ".mp3", ".txt", ".o", ".json", ""};
  // Seeded with the number of files, so a run that was interrupted starts over with the same names
  // and reuses the files already there.
  std::mt19937 random(static_cast<unsigned>(files));
  for (int i = 0; i < files; ++i) {
    // The running number keeps names apart when the random parts agree, as in "IMG_4821-17.jpg".
    const std::string name =
        folder + "/" + stems[random() % 7] + std::to_string(random() % 1000000) + "-" + std::to_string(i) + exts[random() % 8];
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) continue;
    // Extends the empty file to a length of 0 to 4999999 bytes without writing data.
    if (::ftruncate(fd, static_cast<off_t>(random() % 5000000)) != 0) std::perror("ftruncate");
    ::close(fd);
  }
  // 10000 files give "folder 0" to "folder 99". A folder left by an earlier run just makes mkdir
  // fail, which does no harm.
  for (int i = 0; i < files / 100; ++i) ::mkdir((folder + "/folder " + std::to_string(i)).c_str(), 0755);
  std::ofstream(done) << files << '\n';
}

// Bytes from a fixed seed, written in large pieces.
void MakeBigFile(const std::string& path, std::int64_t bytes) {
  // A missing file has the size -1 and so never matches; a file of any other size is made again.
  if (FileBytes(path) == bytes) return;
  std::printf("making %s\n", path.c_str());
  std::fflush(stdout);
  const std::string part = path + ".part";
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    std::perror(part.c_str());
    return;
  }
  // 1048576 words of 8 bytes make a block of 8 MiB, so 1 GiB takes 128 writes.
  std::vector<std::uint64_t> block(1 << 20);
  // The state runs on from block to block, so the file is not one block repeated.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (std::int64_t written = 0; written < bytes;) {
    for (std::uint64_t& word : block) {
      // splitmix64
      std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
    // The last piece is only what remains: 10 MiB would be written as 8 and then 2.
    const size_t size = std::min<std::int64_t>(bytes - written, static_cast<std::int64_t>(block.size() * 8));
    // A write that takes fewer bytes than asked counts as a failure too.
    if (::write(fd, block.data(), size) != static_cast<ssize_t>(size)) {
      std::perror("write");
      break;
    }
    written += static_cast<std::int64_t>(size);
  }
  ::close(fd);
  std::rename(part.c_str(), path.c_str());
}

// Sky, hills and a sun drawn smooth, then grain on every pixel, as a camera
// leaves it: the encoder and decoder see the detail of a real photo.
void MakePhoto(const std::string& path) {
  if (Exists(path)) return;
  std::printf("making %s\n", path.c_str());
  std::fflush(stdout);
  const int w = 6000;
  const int h = 4000;
  // This format stores each pixel in 32 bits, which is what lets the grain loop treat a scan line
  // as an array of QRgb.
  QImage image(w, h, QImage::Format_RGB32);
  {
    // The painter lives in its own block so that it has finished with the image before the pixels
    // are changed directly.
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(40, 90, 170));
    // 0.55 of 4000 puts the brightest band at row 2200; below it the colour runs into green.
    sky.setColorAt(0.55, QColor(190, 210, 230));
    sky.setColorAt(1, QColor(60, 110, 40));
    painter.fillRect(image.rect(), sky);
    QRadialGradient sun(4500, 900, 500);
    sun.setColorAt(0, QColor(255, 250, 220));
    // The outer colour is fully transparent and continues beyond the radius, so filling the whole
    // picture leaves everything outside the sun as it was.
    sun.setColorAt(1, QColor(255, 250, 220, 0));
    painter.fillRect(image.rect(), sun);
    std::mt19937 random(24);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 400; ++i) {
      // The last value is the opacity, 80 to 229 of 255, so overlapping hills show through each
      // other.
      painter.setBrush(QColor(static_cast<int>(random() % 120), static_cast<int>(60 + random() % 120),
                              static_cast<int>(random() % 80), static_cast<int>(80 + random() % 150)));
      const int x = static_cast<int>(random() % w);
      // Centres lie in the lower half only, rows 2000 to 3999; the ellipses may reach beyond it.
      const int y = 2000 + static_cast<int>(random() % 2000);
      painter.drawEllipse(QPoint(x, y), static_cast<int>(50 + random() % 400), static_cast<int>(20 + random() % 200));
    }
  }
  // Grain has its own generator, so a change to the hills does not shift it.
  std::mt19937 random(6000);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // From -12 to 12, the same for all three colours, so it changes mainly the brightness.
      const int grain = static_cast<int>(random() % 25) - 12;
      const QRgb p = row[x];
      // Without the clamp a bright value would wrap, since qRgb keeps only the low 8 bits: 250 +
      // 12 = 262 would become 6, a dark speck.
      row[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                    std::clamp(qBlue(p) + grain, 0, 255));
    }
  }
  const QString part = QString::fromStdString(path + ".part");
  // The format is named because the ".part" ending does not tell it.
  QImageWriter writer(part, "jpeg");
  writer.setQuality(90);
  if (!writer.write(image)) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return;
  }
  std::rename((path + ".part").c_str(), path.c_str());
}

// The photo as a phone stores a portrait: the same pixels, with an EXIF
// note to turn them a quarter clockwise (upright 4000 x 6000).
void MakeTurnedPhoto(const std::string& photo, const std::string& path) {
  if (Exists(path)) return;
  QFile in(QString::fromStdString(photo));
  QFile out(QString::fromStdString(path + ".part"));
  // The tests run from left to right, so the photo is read only once both files are open.
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
      out.write(WithOrientation(in.readAll(), 6)) < 0) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return;
  }
  // Writes out the buffered bytes before the file gets its final name.
  out.close();
  std::rename((path + ".part").c_str(), path.c_str());
}

void CopyFile(const std::string& from, const std::string& to) {
  // A copy already there is kept, so later edits to the source do not reach it.
  if (Exists(to)) return;
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
}

}  // namespace

// The starter's settings lines come first and count towards the total: with 3 of them and a count
// of 100000, 99997 lines are generated.
std::vector<std::string> BookmarkLines(int count, const std::vector<std::string>& starter) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(count));
  for (const std::string& line : starter)
    if (line.find("^-settings-") != std::string::npos && static_cast<int>(lines.size()) < count) lines.push_back(line);
  // The seed is the count, so the shorter list is not simply the beginning of the longer one.
  std::mt19937 random(static_cast<unsigned>(count));
  while (static_cast<int>(lines.size()) < count) lines.push_back(BookmarkLine(random));
  return lines;
}

BenchData PrepareBenchData(const std::string& folder, const std::string& sourceDir) {
  BenchData data;
  // The names below are appended directly, so the folder must end in exactly one slash whether or
  // not the caller gave it.
  data.folder = folder.ends_with('/') ? folder : folder + "/";
  ::mkdir(data.folder.c_str(), 0755);
  data.language = data.folder + "language.txt";
  data.starter = data.folder + "starter-links.txt";
  CopyFile(sourceDir + "/data/language.txt", data.language);
  CopyFile(sourceDir + "/data/links.txt", data.starter);
  // Read from the copy, so the lists match the starter file handed to the benchmarks.
  const std::vector<std::string> starter = ReadLines(data.starter);

  data.links100k = data.folder + "links-100k.txt";
  data.links1m = data.folder + "links-1m.txt";
  data.files10k = data.folder + "files-10k";
  data.files100k = data.folder + "files-100k";
  data.big = data.folder + "big-1g.bin";
  data.photo = data.folder + "photo-24mp.jpg";
  MakeLinks(data.links100k, 100000, starter);
  MakeLinks(data.links1m, 1000000, starter);
  MakeFolder(data.files10k, 10000);
  MakeFolder(data.files100k, 100000);
  MakeBigFile(data.big, std::int64_t{1} << 30);
  MakePhoto(data.photo);
  data.photoTurned = data.folder + "photo-24mp-turned.jpg";
  // Needs the photo in place, since it copies that file's bytes rather than drawing again.
  MakeTurnedPhoto(data.photo, data.photoTurned);
  return data;
}

std::string SomeBookmarkedAddress(const std::string& linksFile) {
  std::ifstream in(linksFile, std::ios::binary);
  int seen = 0;
  for (std::string line; std::getline(in, line);) {
    // The counter advances only on https lines, because the second test is not reached for others.
    // The first 999 are passed over and the 1000th gives the result, its path up to the first '^'.
    if (!line.starts_with("https://") || ++seen < 1000) continue;
    return line.substr(0, line.find('^'));
  }
  // Reached when the file cannot be read or has fewer than 1000 https lines.
  return {};
}

std::int64_t FileBytes(const std::string& path) {
  struct stat st {};
  // -1 tells a file that cannot be examined from an empty one, which gives 0.
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}
