// A game with the whole scene whose player is signed in to the local game
// services and authentication, and other players ("rivals") who have posted
// a PVP score and put a record of their own into the same store.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "duels/FireBaseController.h"
#include "duels/PVPController.h"
#include "persistence/GoogleController.h"
#include "platform/routines/Dispatcher.h"
#include "platform/savefile/JsonCodec.h"
#include "platform/services/Services.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/RunUntilIdle.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"

namespace fw::test {

// A record another player's game would upload: `hp` tells records apart,
// `skills` places in its hero's skill table (0: a record that cannot fight).
inline Ref<PvpStats> rivalRecord(double hp, int32_t skills = 12) {
  Ref<PvpStats> r = New<PvpStats>();
  r->mHP = hp;
  r->totalDMG = 10;
  r->totalAMR = 5;
  r->SkillActive = Array<Ref<Skill>>::New(skills);
  if (skills > 0) r->SkillActive[0] = New<Skill>();
  return r;
}

struct PvpWorld {
  explicit PvpWorld(bool browserBuild = false) : t(browserBuild, true) {}

  void settle() { test::runUntilIdle(game.dispatcher()); }
  // The player's account, made (or picked) and signed in to both services,
  // as the start-up sign-in does it.
  void signInAs(const std::string& name) {
    LocalGameServices& local = *services.localGames;
    std::string id;
    for (const PlayerProfile& p : local.profiles())
      if (p.name == name) id = p.id;
    if (id.empty()) id = local.createProfile(name)->id;
    ASSERT_TRUE(local.switchProfile(id));
    services.auth->signOut();
    google.SignIn();
    settle();
    ASSERT_TRUE(services.games->isSignedIn());
    ASSERT_TRUE(services.auth->currentUser());
  }
  // Another player's score on the PVP board and, when given, its record in
  // the store, put with that player's own token. The player stays signed
  // in as before.
  void rival(const std::string& name, int64_t score, const Ref<PvpStats>& record) {
    LocalGameServices& local = *services.localGames;
    const std::optional<PlayerProfile> me = local.currentProfile();
    FileValue<PlayerProfile> p = local.createProfile(name);
    ASSERT_TRUE(p) << p.error();
    local.signIn(SignInMode::Silent, nullptr);
    settle();
    local.reportScore(google.boards.pvp, score, nullptr);
    settle();
    if (record) {
      const std::string token = services.credentials->issueIdToken("uid-" + p->id);
      RestReply put = services.pvpStore->handle("PUT", *pvpRecordPath(name), writeJson(record), token);
      ASSERT_EQ(put.status, 200) << put.body;
    }
    if (me) {
      ASSERT_TRUE(local.switchProfile(me->id));
      local.signIn(SignInMode::Silent, nullptr);
      settle();
    }
  }
  // The own score on the PVP board.
  void ownScore(int64_t score) {
    services.games->reportScore(google.boards.pvp, score, nullptr);
    settle();
  }
  // A refresh from the PVP players' offer, run until its slot fill.
  void refresh() {
    gc.ascendCount = 1;
    pvp.getPVPPlayerData();
    settle();
    advance(0.25 * (google.leaderboardName.lengthOrZero() + 1));
  }
  void advance(double seconds) { game.advance(seconds, 0.05f); }

  std::string slotText(int32_t s) const { return pvp.pvpSlots[s]->child(1)->text()->text(); }
  bool slotShown(int32_t s) const { return pvp.pvpSlots[s]->activeSelf(); }
  std::string cardText() const { return pvp.pvpMySlots->child(1)->text()->text(); }
  std::string bug() const { return firstText(ui.bugText)->text(); }
  std::vector<std::string> popups() const { return popupTexts(game); }
  std::vector<std::string> floating() const {
    std::vector<std::string> out;
    for (const ShownText& s : floatingTexts(game)) out.push_back(s.text);
    return out;
  }
  // The GET requests sent to the store, by record path.
  std::vector<std::string> gets() const {
    std::vector<std::string> out;
    if (!services.scriptedRest) return out;
    for (const RestCall& c : services.scriptedRest->calls())
      if (c.method == "GET") out.push_back(c.path);
    return out;
  }
  int32_t puts() const {
    int32_t n = 0;
    if (!services.scriptedRest) return n;
    for (const RestCall& c : services.scriptedRest->calls()) n += c.method == "PUT";
    return n;
  }
  // Every downloaded record sits at the row of the player it belongs to
  // (rivals' records carry their own hp).
  void expectRecordsAtTheirRows(const std::map<std::string, double>& hpByName) const {
    const Array<Ref<PvpStats>>& all = stats.pvpStatsDatabaseAll;
    for (int32_t i = 0; i < all.lengthOrZero(); ++i) {
      if (!all[i]) continue;
      const std::string name = google.leaderboardName.entryOrZero(i);
      ASSERT_TRUE(hpByName.count(name)) << "row " << i << " " << name;
      EXPECT_EQ(all[i]->mHP, hpByName.at(name)) << "row " << i << " " << name;
    }
  }

  TestGame t;
  Game& game = *t.game;
  OnlineServices& services = game.services();
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  StatsController& stats = game.statsController();
  GoogleController& google = game.googleController();
  FireBaseController& fire = game.fireBaseController();
  PVPController& pvp = game.pvpController();
};

}  // namespace fw::test
