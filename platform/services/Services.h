// platform/services offers the online services as interfaces, each with
// its desktop layer, its browser-build layer and its test layer: game
// services (GameServices.h), authentication, the database client (Rest.h)
// with the desktop's local PVP store behind it (PvpStore.h), adverts and
// analytics, bundled here. It never knows the game's rules or its screen; it keeps its own
// state through platform/files and completes on the frame through the
// dispatcher of platform/routines.
//
// The online services one game is given, as one bundle: game services,
// authentication, the database client, adverts and analytics.
//
// Three sets: the desktop's local layers (state under the data folder), the
// browser build's (no online services: never signed in, every call
// completes "unavailable"), and the scratch set of a game that tries a
// record (local layers on files of their own in memory, answers without
// threads or sockets).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/Adverts.h"
#include "platform/services/Analytics.h"
#include "platform/services/Auth.h"
#include "platform/services/GameServices.h"
#include "platform/services/PvpStore.h"
#include "platform/services/Rest.h"
#include "platform/services/ServicesBase.h"

namespace fw {

class AppSettings;
class FileStore;
class LocalPvpServer;
class Log;

// The game-services ids of the three boards.
struct LeaderboardIds {
  std::string world = "board-world";
  std::string tower = "board-tower";
  std::string pvp = "board-pvp";
  std::vector<std::string> all() const { return {world, tower, pvp}; }
};

struct ServicesSettings {
  // The browser build's behaviour; take it from AppSettings::isBrowserBuild().
  bool browserBuild = false;
  LeaderboardIds boards;
  // The PVP database. Empty: the game starts the local PVP store on a
  // socket in its data folder and talks to it.
  std::string databaseUrl;
  int connectTimeoutMs = 5000;
  int totalTimeoutMs = 15000;
  // The local PVP store's connection limit (LocalPvpServer): what the
  // process's open-file limit leaves beside the game's own files; none:
  // the store's own.
  std::optional<unsigned> pvpConnectionLimit;

  // Settings with the browser switch taken from the app.
  static ServicesSettings forApp(const AppSettings& app);
};

struct OnlineServices {
  OnlineServices();
  OnlineServices(OnlineServices&&) noexcept;
  OnlineServices& operator=(OnlineServices&&) noexcept;
  ~OnlineServices();

  // What the local layers share; declared first so that it outlives them.
  std::unique_ptr<FileStore> ownedFiles;  // the scratch set's files in memory
  std::shared_ptr<LocalCredentials> credentials;
  std::shared_ptr<PvpRecordStore> pvpStore;
  std::unique_ptr<LocalPvpServer> pvpServer;

  std::unique_ptr<GameServices> games;
  std::unique_ptr<Auth> auth;
  std::unique_ptr<RestClient> rest;
  std::unique_ptr<Adverts> adverts;
  std::unique_ptr<Analytics> analytics;

  // The local layers' own controls (profiles, shown boards, the advert
  // presenter); null in the browser set.
  LocalGameServices* localGames = nullptr;
  LocalAuth* localAuth = nullptr;
  LocalAdverts* localAdverts = nullptr;
  // The scratch set's database client, which answers on a later drain
  // (held or reordered at will), and its analytics, kept in memory.
  ScriptedRestClient* scriptedRest = nullptr;
  RecordingAnalytics* recordedAnalytics = nullptr;

  bool browserBuild = false;
};

// The folder of the data folder under which the desktop set keeps all its
// state; only the file store writes there.
inline constexpr const char* kLocalCloudFolder = "localcloud";

// The desktop set. State goes to `files` (under localcloud/); with no
// database address the local PVP store is started with the first database
// call, on a socket in the folder of `files` (a DiskFileStore); if it
// cannot start, database calls fail and the log says why.
OnlineServices makeDesktopServices(const ServicesSettings& settings, FileStore& files, Dispatcher& dispatcher,
                                   Log& log);

struct ScratchServicesOptions {
  bool browserBuild = false;
  LeaderboardIds boards;
  // How every advert ends; nullopt leaves it to a presenter.
  std::optional<AdResult> advertAnswer = AdResult::Finished;
};

// The scratch set: local game services and authentication on files of
// their own in memory (sign-ins complete on the next drain, no threads), the
// database served in process by a PVP store on the same files (through
// scriptedRest), adverts answered at once, analytics kept in memory. It
// reads and writes no file of the player's and reaches no network.
OnlineServices makeScratchServices(Dispatcher& dispatcher, Log* log = nullptr, ScratchServicesOptions options = {});

}  // namespace fw
