/*
 * Assembles the bundle of online services a game runs on, as a desktop set or a scratch set; a
 * browser switch replaces all but the analytics of either with unavailable layers. Each factory
 * builds in dependency order: the shared credentials, the game services and authentication that
 * use them, the PVP record store, then the database client. The bundle owns the layers through
 * base pointers and keeps raw pointers to some concrete ones beside them. The desktop's local
 * database server stays unstarted until a request needs it.
 */
#include "platform/services/Services.h"

#include <utility>

#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/files/DiskFileStore.h"
#include "platform/files/MemoryFileStore.h"
#include "platform/services/LocalPvpServer.h"

namespace fw {

ServicesSettings ServicesSettings::forApp(const AppSettings& app) {
  ServicesSettings settings;
  settings.browserBuild = app.isBrowserBuild();
  return settings;
}

// Defined here because the header only forward-declares FileStore and LocalPvpServer, and a
// unique_ptr needs the complete type to destroy what it holds. Moving a bundle leaves the layers
// where they are on the heap, so the raw control pointers stay valid in the new bundle.
OnlineServices::OnlineServices() = default;
OnlineServices::OnlineServices(OnlineServices&&) noexcept = default;
OnlineServices& OnlineServices::operator=(OnlineServices&&) noexcept = default;
OnlineServices::~OnlineServices() = default;

namespace {

// The browser build: no online services, analytics as given.
void fillUnavailable(OnlineServices& s, Dispatcher& dispatcher) {
  s.browserBuild = true;
  s.games = std::make_unique<UnavailableGameServices>(dispatcher);
  s.auth = std::make_unique<UnavailableAuth>(dispatcher);
  s.rest = std::make_unique<UnavailableRestClient>(dispatcher);
  s.adverts = std::make_unique<UnavailableAdverts>(dispatcher);
}

// Game services and authentication over shared credentials.
void fillLocalAccounts(OnlineServices& s, FileStore& files, Dispatcher& dispatcher, const LeaderboardIds& boards,
                       Log* log, LocalAuth::Threading threading) {
  s.credentials = std::make_shared<LocalCredentials>();
  auto games = std::make_unique<LocalGameServices>(files, dispatcher, s.credentials, boards.all(), log);
  auto auth = std::make_unique<LocalAuth>(dispatcher, s.credentials, log, threading);
  // Taken before the moves below, which leave the local games and auth null.
  s.localGames = games.get();
  s.localAuth = auth.get();
  s.games = std::move(games);
  s.auth = std::move(auth);
  s.pvpStore = std::make_shared<PvpRecordStore>(files, s.credentials, log);
}

// The database client of the local PVP store. The store's server and the
// client's worker start with the first request, so a run that never reaches
// the database starts neither.
class LocalStoreRestClient final : public RestClient {
 public:
  LocalStoreRestClient(LocalPvpServer& server, Dispatcher& dispatcher, RestSettings settings, Log* log)
      : server_(server), dispatcher_(dispatcher), settings_(std::move(settings)), log_(log) {}

  void get(const std::string& path, const std::string& token, RestAnswer onAnswer, RestFailed onFailure) override {
    client().get(path, token, std::move(onAnswer), std::move(onFailure));
  }
  void put(const std::string& path, const std::string& jsonBody, const std::string& token, RestAnswer onAnswer,
           RestFailed onFailure) override {
    client().put(path, jsonBody, token, std::move(onAnswer), std::move(onFailure));
  }

 private:
  RestClient& client() {
    // The test is on client_, not on the server, so start() is tried once: after a failure the
    // client with its empty address is kept, and later calls do not try again.
    if (!client_) {
      // A server that cannot start leaves the address empty: every call then
      // fails, and the log says why.
      if (server_.start()) {
        const RestSettings local = server_.restSettings();
        settings_.baseUrl = local.baseUrl;
        settings_.unixSocketPath = local.unixSocketPath;
      }
      client_ = std::make_unique<CurlRestClient>(dispatcher_, settings_, log_);
    }
    return *client_;
  }

  // Must outlive this client. In OnlineServices pvpServer is declared before rest, so it is
  // destroyed after it.
  LocalPvpServer& server_;
  Dispatcher& dispatcher_;
  RestSettings settings_;
  Log* log_;
  std::unique_ptr<CurlRestClient> client_;
};

}  // namespace

OnlineServices makeDesktopServices(const ServicesSettings& settings, FileStore& files, Dispatcher& dispatcher,
                                   Log& log) {
  OnlineServices s;
  s.analytics = std::make_unique<FileAnalytics>(files, &log);
  if (settings.browserBuild) {
    fillUnavailable(s, dispatcher);
    return s;
  }
  fillLocalAccounts(s, files, dispatcher, settings.boards, &log, LocalAuth::Threading::Worker);

  RestSettings rest;
  rest.baseUrl = settings.databaseUrl;
  rest.connectTimeoutMs = settings.connectTimeoutMs;
  rest.totalTimeoutMs = settings.totalTimeoutMs;
  // The pointer form of the cast gives null for any other kind of store. The local server is
  // therefore used only for an empty address with a disk store; the plain client takes the other
  // cases.
  auto* disk = dynamic_cast<DiskFileStore*>(&files);
  if (rest.baseUrl.empty() && disk) {
    PvpServerLimits limits;
    if (settings.pvpConnectionLimit) limits.connections = *settings.pvpConnectionLimit;
    s.pvpServer = std::make_unique<LocalPvpServer>(s.pvpStore, *disk, &log, limits);
    s.rest = std::make_unique<LocalStoreRestClient>(*s.pvpServer, dispatcher, rest, &log);
  } else {
    // Files that are not a folder on disk have nowhere for the local
    // store's socket: the client fails every call, and says why.
    if (rest.baseUrl.empty()) log.failure("The local PVP store needs a data folder on disk.");
    s.rest = std::make_unique<CurlRestClient>(dispatcher, rest, &log);
  }

  auto adverts = std::make_unique<LocalAdverts>(dispatcher, &log);
  s.localAdverts = adverts.get();
  s.adverts = std::move(adverts);
  return s;
}

OnlineServices makeScratchServices(Dispatcher& dispatcher, Log* log, ScratchServicesOptions options) {
  OnlineServices s;
  auto analytics = std::make_unique<RecordingAnalytics>();
  // Set before the browser branch, so the recording can be reached in both variants, while
  // localGames and localAuth stay null in the browser one.
  s.recordedAnalytics = analytics.get();
  s.analytics = std::move(analytics);
  if (options.browserBuild) {
    fillUnavailable(s, dispatcher);
    return s;
  }
  // The layers work on this store by reference. It sits on the heap and the bundle owns it, so
  // moving the bundle does not change its address.
  s.ownedFiles = std::make_unique<MemoryFileStore>();
  fillLocalAccounts(s, *s.ownedFiles, dispatcher, options.boards, log, LocalAuth::Threading::Inline);

  auto rest = std::make_unique<ScriptedRestClient>(dispatcher, pvpStoreHandler(s.pvpStore));
  s.scriptedRest = rest.get();
  s.rest = std::move(rest);

  auto adverts = std::make_unique<LocalAdverts>(dispatcher, log);
  adverts->setAutomaticAnswer(options.advertAnswer);
  s.localAdverts = adverts.get();
  s.adverts = std::move(adverts);
  return s;
}

}  // namespace fw
