// The PVP record store: the game's only client of the cloud database. It
// puts the own PVP record under the player's name and reads other players'
// records by name for the opponent list. Answers arrive later on the main
// thread, in the order the database answers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/services/Auth.h"
#include "records/PvpStats.h"

namespace fw {

class Game;

class FireBaseController {
 public:
  explicit FireBaseController(Game& game);

  Game& game;

  // The authentication service's current user as last read here.
  std::optional<AuthUser> userSelf;
  // The last upload of the own PVP record was sent; its callers clear it
  // once they have posted the score.
  bool fireBasePosted = false;
  // The Firebase sign-in's saved ids.
  bool firebaseFirstTime = false;
  std::string firebaseID, firebaseUID;
  // The two records pullDatabase reads.
  std::string pullNameFirst = "Vaskor111";
  std::string pullNameSecond = "Quenby1";

  // Uploads the own PVP record under the signed-in player's name.
  void postToDatabase();
  // Downloads the record of PVP board row `slot` (checkDatabase) or of
  // entry `slot` of the PVP controller's fixed names (checkDatabaseNew) and
  // enters a usable one into the opponent tables.
  void checkDatabase(int32_t slot);
  void checkDatabaseNew(int32_t slot);
  // Downloads the record of board row `slot` and asks for a duel against it.
  void pullFromDatabase(int32_t slot);
  // Downloads the two fixed records into the chosen-opponent slot.
  void pullDatabase();

  // A record that can be fought: it holds at least one skill place.
  static bool usable(const PvpStats* record);

 private:
  // The current-user step: false (after its popup) when no user is found.
  bool findUser();
  // GET of the record of `name`. `answer` hears the record, or null for a
  // body without one or one with a number that is not finite; a body that
  // is too large (for the client too) or does not read is not answered.
  // Each refusal logs one line. `failed` hears a failed request. A refused
  // name sends nothing.
  void download(const std::string& name, std::function<void(Ref<PvpStats>)> answer, std::function<void()> failed);
  // Enters a usable answer for list position `slot`, as long as the tables
  // the request was made for are still the current ones.
  void enter(int32_t slot, const Ref<PvpStats>& record, const Array<Ref<PvpStats>>& table);
};

}  // namespace fw
