#include "platform/core/Platform.h"

#include <stdexcept>
#include <system_error>

#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/files/DiskFileStore.h"
#include "platform/files/MemoryFileStore.h"
#include "platform/routines/Dispatcher.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Screen.h"
#include "platform/services/Services.h"

namespace fw {

Platform::Platform() = default;
Platform::Platform(Platform&&) noexcept = default;
Platform& Platform::operator=(Platform&&) noexcept = default;
Platform::~Platform() = default;

namespace {

void fillCommon(Platform& p) {
  p.scheduler = std::make_unique<Scheduler>();
  p.screen = std::make_unique<Screen>();
  p.dispatcher = std::make_unique<Dispatcher>();
}

}  // namespace

Platform Platform::forScratch(bool browserBuild) {
  Platform p;
  fillCommon(p);
  p.random = std::make_unique<SeededRandom>(1);
  p.clock = std::make_unique<ManualClock>();
  p.files = std::make_unique<MemoryFileStore>();
  p.log = std::make_unique<Log>(Log::Sink::Capture);
  p.app = std::make_unique<AppSettings>();
  p.app->setBrowserBuild(browserBuild);
  ScratchServicesOptions options;
  options.browserBuild = browserBuild;
  p.services = std::make_unique<OnlineServices>(makeScratchServices(*p.dispatcher, p.log.get(), options));
  return p;
}

Platform Platform::forDesktop(const DesktopOptions& options) {
  std::filesystem::path folder = options.dataDir;
  if (folder.empty()) {
    auto found = DiskFileStore::defaultDataFolder();
    if (!found.ok()) throw std::runtime_error("No data folder for saves: " + found.error());
    folder = *found;
  }
  Platform p;
  fillCommon(p);
  if (options.seed) p.random = std::make_unique<SeededRandom>(*options.seed);
  else p.random = SeededRandom::fromEntropy();
  p.clock = std::make_unique<SystemClock>();
  auto disk = std::make_unique<DiskFileStore>(folder, options.diskOps);
  folder = disk->folder();
  // Another user's folder, one that others may write, or one reached
  // through another user's link could hand the player files that user
  // made, or take the saves where that user chose.
  if (!disk->folderRefusal().empty())
    throw std::runtime_error("The data folder is not used: " + disk->folderRefusal() +
                             "; or give the game another data folder (--data-dir)");
  if (int err = disk->folderError())
    throw std::runtime_error("Cannot create the data folder " + folder.string() + ": " +
                             std::error_code(err, std::generic_category()).message());
  // Two games on one folder would each save over the other's progress, and
  // the second would turn the first's log file over.
  if (FileResult lock = disk->lockFolder(); !lock)
    throw std::runtime_error(lock.error + (lock.failure == FileFailure::Locked
                                               ? ": quit that game first, or give this one another data folder"
                                               : ": give the game another data folder"));
  LogFile log;
  const DiskFileStore::FreshFile fresh = disk->openFresh(kLogFileName, kPreviousLogFileName);
  log.path = folder / (fresh.name.empty() ? kLogFileName : fresh.name);
  log.lastRun = folder / fresh.lastRun;
  log.fd = fresh.fd;
  log.openError = fresh.openError;
  log.verbose = options.verbose;
  p.log = std::make_unique<Log>(log);
  // The last run's log is kept either way; only its name or its durability
  // is in doubt.
  for (const std::string& problem : fresh.problems) p.log->warning("The log: " + problem);
  // The player looks for this run's lines in the usual file.
  if (!fresh.refused.empty()) p.log->notice("The log: " + fresh.refused);
  // Only now that no other game writes here are its temporaries surely dead.
  // One left behind is hidden from the game and costs only its space.
  const DiskFileStore::Cleared stale = disk->removeStaleTemporaries({kLocalCloudFolder});
  if (!stale.removed.empty())
    p.log->info("Removed " + std::to_string(stale.removed.size()) + " temporary files that an ended run left behind");
  for (const std::string& problem : stale.problems) p.log->warning("Starting up: " + problem);
  p.files = std::move(disk);
  p.app = std::make_unique<AppSettings>(std::make_unique<DesktopUrlOpener>("xdg-open", options.childOpenFileLimit));
  p.app->setLog(p.log.get());
  p.app->setBrowserBuild(options.browserBuild);
  ServicesSettings services = ServicesSettings::forApp(*p.app);
  services.databaseUrl = options.pvpDatabase;
  services.pvpConnectionLimit = options.pvpConnectionLimit;
  p.services = std::make_unique<OnlineServices>(makeDesktopServices(services, *p.files, *p.dispatcher, *p.log));
  return p;
}

}  // namespace fw
