// How a label's text is broken into lines and sized in its box, with the game's font: nothing a
// box can hold runs out of it, and a word is only ever broken between whole letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/font.h"

namespace bg {
namespace {

using Lines = std::vector<std::string>;

struct Case {
  const char* what;
  std::string text;
  bool wrap, shrinkToFit;
  // The box's width, from the font's own measure of some text.
  std::function<float(Font&)> width;
  Lines lines;
  float size;  // expected size; the style's size is 24, and 0 stands for 24 shrunk in proportion
};

std::function<float(Font&)> WidthOf(std::string text, float extra = 0, float size = 24) {
  return [=](Font& f) { return f.Measure(text, size) + extra; };
}
std::function<float(Font&)> ShareOf(std::string text, float share) {
  return [=](Font& f) { return f.Measure(text, 24) * share; };
}

TEST(FontWrap, WordsTooWideForTheBoxBreakBetweenLetters) {
  const auto font = Font::Default();
  ASSERT_TRUE(font);
  const std::string path = "/home/player/.config/grove/ids.json";
  const std::vector<Case> cases = {
      {"text that fits stays whole", "Berry Grove", true, false, WidthOf("Berry Grove"), {"Berry Grove"}, 24},
      {"a word exactly the width",
       "Donaudampfschiff",
       true,
       false,
       WidthOf("Donaudampfschiff"),
       {"Donaudampfschiff"},
       24},
      {"a word a pixel too wide",
       "Donaudampfschiff",
       true,
       false,
       WidthOf("Donaudampfschiff", -1),
       {"Donaudampfschif", "f"},
       24},
      {"a long word in a narrow box moves down, then breaks",
       "Los Donaudampfschiff",
       true,
       false,
       WidthOf("Donau", 0.5f),
       {"Los", "Donau", "dampf", "schiff"},
       24},
      // The break falls after the last '/' that fits, not after "gr"; what follows fits whole.
      {"a path breaks after a slash",
       "Datei: " + path,
       true,
       false,
       WidthOf("/home/player/.config/gr", 0.5f),
       {"Datei:", "/home/player/.config/", "grove/ids.json"},
       24},
      {"a hyphen is a break point too",
       "Kirsch-Bonbon",
       true,
       false,
       WidthOf("Kirsch-Bo", 0.5f),
       {"Kirsch-", "Bonbon"},
       24},
      {"two-byte letters stay whole", "ЖЖЖЖЖЖ", true, false, WidthOf("ЖЖ", 0.5f), {"ЖЖ", "ЖЖ", "ЖЖ"}, 24},
      {"three-byte letters stay whole", "€€€€€", true, false, WidthOf("€€", 0.5f), {"€€", "€€", "€"}, 24},
      {"a letter wider than the box takes a line", "WW", true, false, WidthOf("W", -3), {"W", "W"}, 24},
      {"an empty text is one empty line", "", true, true, WidthOf("W"), {""}, 24},
      {"lines given stay lines", "a\nb", true, true, WidthOf("W"), {"a", "b"}, 24},
      // Drawn smaller to fit, nothing broken: in proportion where that fits, else at the next
      // whole pixel size down (at 18 px, rounded glyph advances make this line too wide).
      {"a line shrinks to fit",
       "Spielanleitung",
       false,
       true,
       ShareOf("Spielanleitung", 0.75f),
       {"Spielanleitung"},
       17},
      {"a line shrinks in proportion",
       "Spielanleitung",
       false,
       true,
       WidthOf("Spielanleitung", 0, 18),
       {"Spielanleitung"},
       0},
      {"a wrapped label shrinks a word too wide",
       "Ab Donaudampfschiff",
       true,
       true,
       ShareOf("Donaudampfschiff", 0.8f),
       {"Ab", "Donaudampfschiff"},
       18},
      // At half its size the line is still too wide: it is wrapped at its spaces, then its words
      // broken.
      {"a line too wide at half size breaks",
       "Mehr Leben Donaudampfschiff",
       false,
       true,
       WidthOf("Donaudampf", 0.5f, 12),
       {"Mehr Leben", "Donaudampf", "schiff"},
       12},
      // Without either choice a line stays whole, wider than its box (a score popping up).
      {"a label that neither wraps nor shrinks", "123456", false, false, WidthOf("12"), {"123456"}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextStyle style;
    style.size = 24;
    style.wrap = c.wrap;
    style.shrinkToFit = c.shrinkToFit;
    const float width = c.width(*font);
    const TextLines fit = font->Fit(c.text, width, style);
    EXPECT_EQ(fit.lines, c.lines);
    EXPECT_FLOAT_EQ(fit.size, c.size > 0 ? c.size : 24 * width / font->Measure(c.text, 24));
    if (c.wrap || c.shrinkToFit) {
      for (const std::string& line : fit.lines)
        EXPECT_TRUE(font->Measure(line, fit.size) <= width || DecodeUtf8(line).size() == 1) << line;
    }
  }
}

// A window scaled down to nothing (an offer flying into the coin) still lays its labels out: at
// the smallest pixel size the text cannot shrink further, whatever the style's half size says.
TEST(FontWrap, ALabelInABoxOfAFewPixelsStopsAtTheSmallestSize) {
  const auto font = Font::Default();
  ASSERT_TRUE(font);
  const std::string text = "Get it free";
  const float box = 12.5f;
  for (float size = 4; size <= 12; size += 0.25f) {
    for (const bool wrap : {false, true}) {
      SCOPED_TRACE(testing::Message() << "size " << size << (wrap ? ", wrapped" : ""));
      TextStyle style;
      style.size = size;
      style.wrap = wrap;
      style.shrinkToFit = true;
      const TextLines fit = font->Fit(text, box, style);
      ASSERT_FALSE(fit.lines.empty());
      EXPECT_GE(fit.size, size * 0.5f);
      bool fits = true;
      for (const std::string& line : fit.lines) fits = fits && font->Measure(line, fit.size) <= box;
      // Shrunk as far as it goes when it still does not fit: to half size or to the smallest pixels.
      EXPECT_TRUE(fits || fit.size <= std::max(4.5f, size * 0.5f)) << fit.size;
      EXPECT_TRUE(font->Layout(text, 0, 0, box, 3.25f, style));
    }
  }
}

TEST(FontWrap, ABrokenPathStaysInsideItsBoxWhenDrawn) {
  const auto font = Font::Default();
  ASSERT_TRUE(font);
  TextStyle style;
  style.size = 22;
  style.wrap = true;
  style.shrinkToFit = false;
  style.anchor = TextAnchor::UpperLeft;
  const std::string text = "Keine Konten in /var/lib/berrygrove/identities/accounts_of_this_device.json";
  const TextLayout* layout = font->Layout(text, 100, 50, 300, 400, style);
  ASSERT_TRUE(layout);
  EXPECT_GT(layout->lines.size(), 3u);
  // A letter's ink may reach a pixel or two past its advance.
  EXPECT_GE(layout->bounds.x0, 98);
  EXPECT_LE(layout->bounds.x1, 302);
  const TextLines fit = font->Fit(text, 200, style);
  EXPECT_EQ(fit.lines.size(), layout->lines.size());
  EXPECT_LE(layout->bounds.y1, 50 + fit.height + 2);
}

}  // namespace
}  // namespace bg
