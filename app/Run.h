// The `ferrowind` program: the window run, the headless run and the choice
// between them. main() only hands over its arguments and the environment, so
// tests run the whole program in-process.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/Options.h"

namespace fw {

class Game;
class SignalWatch;

struct Environment {
  // DISPLAY or WAYLAND_DISPLAY is set.
  bool hasDisplay = false;
  static Environment fromProcess();
};

// Exit codes: 0 done, 1 the run failed (the last save too), 2 bad
// arguments.
int runProgram(const std::vector<std::string>& args, const Environment& env, std::ostream& out, std::ostream& err);
// The headless run of runProgram on a game the caller made (tests give it
// a folder whose saves fail).
int runHeadlessGame(Game& game, const Options& o, SignalWatch& signals, std::ostream& out, std::ostream& err);

// What a headless run did, printed at its end. Counts are of this run,
// from its first battle on, unless a field says otherwise.
struct HeadlessSummary {
  // The game clock's seconds, and the frames of 1/60 s that made them.
  double gameSeconds = 0;
  int64_t frames = 0;
  double wallSeconds = 0;
  // The game's own speed at the first battle, its boosts included.
  float speed = 1;
  int64_t fought = 0;
  int64_t won = 0;
  int64_t lost = 0;
  int64_t timedOut = 0;
  double kills = 0;
  // Lost battles that cost a death: the first loss in the normal world or
  // the tower only calls the reaper.
  int64_t deaths = 0;
  int32_t heroLevel = 0;
  int32_t topEnemyLevel = 0;
  int32_t world = 0;         // counted from 1
  int32_t highestWorld = 0;  // the highest chosen, counted from 1
  int64_t bossKills = 0;
  int32_t topBossLevel = 1;
  // "normal, boss", or "none".
  std::string modesFought;
  // The mode controls shown: "surrender, raid, dungeon", or "none".
  std::string modesOpen;
  // The gear and jewel bags at the end, and what smelting made of the rest.
  int32_t gearBag = 0;
  int32_t jewelBag = 0;
  int64_t piecesSmelted = 0;
  int32_t piecesWorn = 0;
  double wornRating = 0;
  double partsGained = 0;
  // What the loot gave during the run: ores, essence, souls and astatine
  // (the locked astatine with the spendable), and unique item copies.
  double oresGained = 0, essenceGained = 0, soulsGained = 0, astatineGained = 0;
  int64_t uniqueItemsDropped = 0;
  // Maps dropped (traded ones with them), smelted and completed in the run.
  int64_t mapsDropped = 0, mapsSmelted = 0, mapsCompleted = 0;
  // The per-kill quests' counts at the end, "0 3 0 ...", and the claims made
  // during the run.
  std::string perKillCounts = "none";
  int64_t perKillClaims = 0;
  // Pet pieces dropped and pets captured during the run; titans open at
  // the end.
  int64_t petPiecesDropped = 0;
  int32_t petsCaptured = 0, titansUnlocked = 0;
  // The town bag's stocks that are not 0 at the end: "Ores 12, Gold 3".
  std::string stocks = "none";
  // The character slot played, counted from 1, whether the run made it a
  // new account rather than loading it, and whether it did so although the
  // account file called the slot used.
  int32_t slot = 1;
  bool newAccount = false;
  bool overUsedSlot = false;
  // The welcome-back report at the login, taken with its control: the
  // seconds credited, the battles won and what the credit added.
  bool offlineTaken = false;
  int32_t offlineSeconds = 0;
  int32_t offlineBattles = 0;
  double offlineOres = 0, offlineGold = 0, offlineExp = 0;
  // The game-services player signed in at the end, "" when signed out.
  std::string player;
  // The data folder, whole, and the save files the run wrote in it.
  std::string dataFolder;
  std::vector<std::string> filesWritten;
  // The files the last save did not write, each with its full path and
  // the system's reason once.
  std::vector<std::string> notSaved;
  // Whether the developer log reached its file in the data folder, that
  // file's name, and where the last run's log is: the last run's own file,
  // this run's when its lines follow the last run's, or another file the
  // run did not write. Empty names are the usual ones.
  bool logWritten = true;
  std::string logFile;
  std::string lastRunLog;
};
void printSummary(std::ostream& out, const HeadlessSummary& s);

// The frames of a headless run: game time per frame.
inline constexpr float kHeadlessFrameSeconds = 1.0f / 60;
// How often a headless run asks for SIGINT and SIGTERM: every 10 game
// seconds, well under a millisecond of its time (the window's loop asks
// every kWindowSignalFrames, app/WindowFrame.h).
inline constexpr int32_t kHeadlessSignalFrames = 600;
// The frames a headless run of `seconds` plays: the nearest whole number,
// counted up front so that the float clock's rounding never adds or drops
// one.
int64_t headlessFrames(double seconds);
// The most game time one window frame may advance. After a stall (a
// debugger, a suspended process, a slow disk) the game goes on from where
// it was instead of jumping ahead in one frame; the time in between is
// lost, as on a phone that stalls.
inline constexpr double kMaxFrameSeconds = 0.25;
// Real seconds since the last frame, as the game's dt.
float frameDelta(double realSeconds);
// The pause between frame starts for a target frame rate (60 when the
// rate is not above 0).
double frameInterval(int targetFrameRate);
// The same, never shorter than one refresh of a display of refreshRate
// frames a second (0: unknown, about 60 then): frames the display cannot
// show are not drawn.
double windowFrameInterval(int targetFrameRate, int refreshRate);

}  // namespace fw
