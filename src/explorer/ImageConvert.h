#pragma once
// The plain half of turning an image into a scaled JPEG or PNG copy: what
// the prompt's answer asks for, the copy's size and the copy's name.

#include <string>
#include <string_view>

// The prompts' pre-filled answers.
inline constexpr std::string_view kJpegPromptValue = "100,92";
inline constexpr std::string_view kPngPromptValue = "100";

struct ConvertRequest {
  enum class Outcome {
    Convert,     // write the copy with `percent` and `quality`
    OutOfRange,  // a number outside its range: show "Error!", write nothing
    Malformed,   // not of the asked shape: write nothing, say nothing
  };
  Outcome outcome = Outcome::Malformed;
  int percent = 100;
  int quality = 92;  // JPEG only
};

// "percent,quality": exactly one comma, else Malformed. A piece that is not
// a whole number (spaces around it allowed) takes its default, 100 percent
// and quality 92. Percent 2 to 200 and quality 10 to 100 are accepted.
ConvertRequest ParseJpegPrompt(std::string_view answer);

// "percent": a whole number from 3 to 200; anything that is not a number
// means 100. Never Malformed.
ConvertRequest ParsePngPrompt(std::string_view answer);

// A side of the copy: length × percent / 100 rounded to nearest, halves to
// even (333 at 50 percent gives 166), and at least 1 pixel, so that a tiny
// picture at a low percentage still makes a picture.
int ScaledLength(int length, int percent);

inline constexpr std::string_view kJpegCopySuffix = "-j1.jpg";
inline constexpr std::string_view kPngCopySuffix = "-p1.png";

// The copy's path: in the source's folder, the source's file name without
// its last extension, then `suffix`. "photo.jpeg" gives "photo-j1.jpg" and
// "photo-j1.jpg" gives "photo-j1-j1.jpg"; a name whose only dot opens it
// (".hidden") keeps its whole name.
std::string ScaledCopyPath(std::string_view source, std::string_view suffix);
