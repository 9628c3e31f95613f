/*
 * Turns the argument list into an Options value or one error sentence, and holds the help text.
 * Options that take a value sit in a table pairing a setter with the words for a refused value;
 * plain flags are compared by name after the table has been searched. Parsing stops at the first
 * bad argument, and the rules about combinations run once the whole list is read, so the order of
 * arguments does not matter to them.
 */
#include "app/Options.h"

#include "platform/core/Caseless.h"
#include "platform/services/Rest.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>

namespace fw {

namespace {

// The whole text has to be the number: `p == end` turns down "5s", and the finite check turns down
// "inf" and "nan", which from_chars reads as numbers.
bool parseNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

// The sign test keeps "-1" out for signed types too, so callers need no check of their own for
// negative input. A number too large for Int makes from_chars report an error: 3000000000 fails
// for an int32_t and passes for a uint64_t.
template <class Int>
bool parseWhole(const std::string& text, Int& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// The screenshot is always a PNG, so another ending would name it wrongly.
bool endsWithPng(const std::string& name) {
  // Strictly longer than the ending, so a bare ".png" is refused.
  constexpr std::string_view kEnding = ".png";
  return name.size() > kEnding.size() && endsWithCaseless(name, kEnding);
}

}  // namespace

// The defaults of 60 seconds and 10 frames are typed into the text by hand; they have to follow
// kDefaultHeadlessSeconds and kDefaultScreenshotFrames when those change.
std::string usageText() {
  return "Usage: ferrowind [options]\n"
         "\n"
         "Opens the game in a window; without a display it runs headless.\n"
         "\n"
         "  --headless          run without a window, on the virtual clock, as fast as it goes\n"
         "  --seconds N         game seconds a headless run plays, counted from its first battle\n"
         "                      (default 60), in whole frames of 1/60 s\n"
         "  --speed X           game frames per frame shown, a whole number, 1 or more (default 1):\n"
         "                      the window plays X frames of game time for each frame it draws, so\n"
         "                      the game goes X times as fast and plays as it would at 1; a headless\n"
         "                      run is not paced, so there X changes nothing\n"
         "  --seed S            seed of the random source, a whole number\n"
         "  --data-dir D        folder of the save files and the log\n"
         "  --slot N            play character slot N (1 to 3): pick it, wait out the loading, close\n"
         "                      the welcome, slot the first skill; headless runs play slot 1 unless\n"
         "                      told\n"
         "  --screenshot FILE   write a PNG of the window after some frames, then end; FILE ends in\n"
         "                      .png\n"
         "  --frames N          frames before the screenshot (default 10)\n"
         "  --pvp-database URL  the PVP records' JSON database (https://...); default: a store on this\n"
         "                      machine\n"
         "  --demo-scene        show the demo screen with every kind of control\n"
         "  --title-scene       show the placeholder title panel instead of the game\n"
         "  --verbose           print every log line on the terminal, not only the failures\n"
         "  --help              print this text\n"
         "\n"
         "A headless run plays a slot as above and takes a loaded slot's welcome-back rewards; from\n"
         "then on it taps nothing: the normal world's battles run by themselves. It never starts a\n"
         "boss, raid, dungeon, tower or titan battle, never changes world, never spends ores or any\n"
         "other stock (stats, skills, gear, talents, perks, pets) and never ascends; what the game\n"
         "does by itself goes on. It ends with a summary of the run.\n"
         "\n"
         "Every log line goes to ferrowind.log in the data folder (at most 1 MiB a run; the last run's\n"
         "is kept as ferrowind.prev.log); the terminal shows only failures unless --verbose.\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  Options& o = r.options;
  // Needed for the check at the end: screenshotFrames has a default, so its value alone cannot
  // tell whether --frames was given.
  bool framesGiven = false;
  using Setter = std::function<bool(const std::string&)>;
  // Options with a value, and what a bad value is told.
  const std::map<std::string, std::pair<Setter, const char*>> valued = {
      {"--seconds",
       {[&](const std::string& v) {
          double d = 0;
          if (!parseNumber(v, d) || d < 0) return false;
          o.seconds = d;
          return true;
        },
        "a number of seconds, 0 or more"}},
      {"--speed",
       {[&](const std::string& v) { return parseWhole(v, o.speed) && o.speed >= 1; }, "a whole number, 1 or more"}},
      {"--seed",
       {[&](const std::string& v) {
          uint64_t s = 0;
          if (!parseWhole(v, s)) return false;
          o.seed = s;
          return true;
        },
        "a whole number from 0 to 18446744073709551615"}},
      {"--data-dir",
       {[&](const std::string& v) {
          // Stored before it is checked, as in some other setters here: after an error the options
          // may hold a refused value, so a caller reads them only when ok().
          o.dataDir = v;
          return !v.empty();
        },
        "a folder"}},
      {"--pvp-database",
       {[&](const std::string& v) {
          o.pvpDatabase = v;
          return baseUrlError(v).empty();
        },
        "an https:// address (http:// only to this machine)"}},
      {"--screenshot",
       {[&](const std::string& v) {
          o.screenshot = v;
          return endsWithPng(v);
        },
        "a file name ending in .png"}},
      {"--slot",
       {[&](const std::string& v) {
          int32_t n = 0;
          if (!parseWhole(v, n) || n < 1 || n > 3) return false;
          o.slot = n;
          return true;
        },
        "a character slot, 1, 2 or 3"}},
      {"--frames",
       {[&](const std::string& v) {
          framesGiven = true;
          return parseWhole(v, o.screenshotFrames) && o.screenshotFrames >= 1;
        },
        "a whole number of frames, 1 or more"}},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Only names that start with "--" are split, and at the first '=': "--data-dir=/a=b" gives the
    // value "/a=b". "--seed=" gives an empty value, which is not a missing one, so the setter
    // judges it.
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (auto it = valued.find(name); it != valued.end()) {
      if (!value) {
        if (i + 1 >= args.size()) {
          r.error = name + " needs a value: " + it->second.second;
          return r;
        }
        // The next argument is taken whatever it starts with, so in "--seconds -5" the "-5"
        // reaches the setter and is refused in that option's own words. The increment keeps the
        // loop from reading it again.
        value = args[++i];
      }
      if (!it->second.first(*value)) {
        r.error = name + " wants " + it->second.second + ", not \"" + *value + "\"";
        return r;
      }
      // A repeated option simply runs its setter again, so the last value wins.
      continue;
    }
    bool flag = name == "--headless" || name == "--demo-scene" || name == "--title-scene" || name == "--verbose" ||
                name == "--help" || name == "-h";
    if (flag && value) {
      r.error = name + " takes no value";
      return r;
    }
    if (name == "--headless") o.headless = true;
    else if (name == "--demo-scene") o.demoScene = true;
    else if (name == "--title-scene") o.titleScene = true;
    else if (name == "--verbose") o.verbose = true;
    else if (name == "--help" || name == "-h") o.help = true;
    else {
      // rfind with position 0 looks at the first character only, so it is a prefix test: "--foo"
      // is an unknown option, "foo" an unexpected argument.
      r.error = (name.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + name;
      return r;
    }
  }
  if (o.headless && !o.screenshot.empty()) r.error = "--screenshot needs the window; it cannot go with --headless";
  else if (framesGiven && o.screenshot.empty()) r.error = "--frames goes with --screenshot";
  return r;
}

}  // namespace fw
