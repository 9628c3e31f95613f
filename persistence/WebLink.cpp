/*
 * Opens a web link through the platform, and does nothing while online services are unavailable.
 */
#include "persistence/SaveLoadController.h"
#include "platform/core/App.h"
#include "shell/Game.h"

namespace fw {

void SaveLoadController::openLink(const std::string& link) {
  AppSettings& app = game.app();
  if (app.onlineServicesAvailable()) app.OpenURL(link);
}

}  // namespace fw
