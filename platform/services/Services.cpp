#include "platform/services/Services.h"

#include <utility>

#include "platform/core/App.h"
#include "platform/files/FileStore.h"
#include "platform/core/Log.h"

namespace fw {

ServicesSettings ServicesSettings::forApp(const AppSettings& app) {
  ServicesSettings settings;
  settings.browserBuild = app.isBrowserBuild();
  return settings;
}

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
  s.localGames = games.get();
  s.localAuth = auth.get();
  s.games = std::move(games);
  s.auth = std::move(auth);
  s.pvpStore = std::make_shared<PvpRecordStore>(files, s.credentials, log);
}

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
  if (rest.baseUrl.empty()) {
    s.pvpServer = std::make_unique<LocalPvpServer>(s.pvpStore, &log);
    if (s.pvpServer->start()) rest.baseUrl = s.pvpServer->baseUrl();
  }
  s.rest = std::make_unique<CurlRestClient>(dispatcher, rest, &log);

  auto adverts = std::make_unique<LocalAdverts>(dispatcher, &log);
  s.localAdverts = adverts.get();
  s.adverts = std::move(adverts);
  return s;
}

OnlineServices makeTestServices(Dispatcher& dispatcher, Log* log, TestServicesOptions options) {
  OnlineServices s;
  auto analytics = std::make_unique<RecordingAnalytics>();
  s.recordedAnalytics = analytics.get();
  s.analytics = std::move(analytics);
  if (options.browserBuild) {
    fillUnavailable(s, dispatcher);
    return s;
  }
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
