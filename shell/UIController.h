#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/screen/Node.h"
#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "shell/Vec3.h"

namespace fw {

class Game;

class UIController {
 public:
  explicit UIController(Game& game);

  Game& game;

  // New-content marker per tab (scene objects); other subsystems show them.
  Array<Ref<Node>> redDotUI;
  // Screen elements revealed step by step and their saved reveal flags.
  Array<Ref<Node>> newAccountMap;
  Array<bool> newAccountMapBool;
  // The bug-report text (a text element of the bug panel); failure lines are
  // appended to it.
  Ref<Node> bugText;
  // How many attribute points one press of an increase button spends.
  int32_t passiveSlotScaler = 1;

  // A floating text from the combat-text pool.
  void CreateCombatText(const std::string& inputCombatText, Vec3 TextPosition, Vec3 Textdirection,
                        int32_t Textsize, Color color);
  // The combat page of the log panel is open; lines sent while it is
  // closed are lost.
  bool logOpened = false;
  // One coloured line of the combat log, kept only while logOpened is set.
  void LogText(const std::string& myText, Color myColor);
  // TODO(shell): the combat log replaces this record of the latest lines
  // asked for (as many as the log keeps).
  struct LogRequest {
    std::string text;
    Color color;
  };
  std::deque<LogRequest> logRequests;
  // A message box of the given width and height.
  void newPopUP(const std::string& text, Vec2 size);
  // Refreshes the hero attribute panel.
  void passiveAttributes();
  // Appends a bug-report line to bugText: the local date and time, the
  // message (" Report Bug ID n: ... v"), the stored game version and "\n".
  void appendBugText(const std::string& message);

  // TODO(shell): the floating-text pool replaces this record of the latest
  // texts asked for (kept bounded: a long run asks for millions).
  struct CombatTextRequest {
    std::string text;
    Vec3 position;
    Vec3 direction;
    int32_t size = 0;
    Color color;
  };
  std::deque<CombatTextRequest> combatTextRequests;

  // ---- Skill panel (added with the skill rows; the skill shop owns these).
  // The 60 skill-slot containers: slot 12 x owner + 4 x row + position. A
  // slot holds at most one card, as its child 0.
  Array<Ref<Node>> skillSlotUIPicked;
  // The slot the player tapped last.
  int32_t lastSlotPickedSkill = 0;
  // Rewrites the information text of slot lastSlotPickedSkill.
  void skillInfo();
  // Refreshes the summary of the hero's rows while the skill panel is open.
  void skillRowInfoInfo();

  // ---- Enemy information panel (added with the enemy damage; the hero
  // development owns it). Rebuilds the text while the combat tab is open.
  void enemyStats();

  // ---- Combat-screen effects.
  // The strike effect on the first living enemy, coloured by the hero's
  // active card of `row`.
  void hit(int32_t row);
  // One of the hit-on-hero effects.
  void ehit();
  // Fades a dead enemy of slot 1 to 5 out over fadetime / 2 seconds; ends at
  // once unless the slot is marked dead.
  Routine Fadeout(float fadetime);
  Routine FadeoutTwo(float fadetime);
  Routine FadeoutThree(float fadetime);
  Routine FadeoutFour(float fadetime);
  Routine FadeoutFive(float fadetime);

  // ---- Combat screen texts and slot rows the battle cycle writes (scene
  // objects). The level numbers: top level reached and current level.
  Ref<Node> topLevelText;
  Ref<Node> eLevelText;
  // The raid, titan and dungeon slot rows; child 1 holds the row's text.
  Array<Ref<Node>> raidSlots;
  Array<Ref<Node>> titanSlots;
  Array<Ref<Node>> dungeonSlots;
  // The summed current HP of the five enemy slots.
  double eHP = 0;
  // The hero's and enemy slot 1's cast bars, filled over `castingTime`.
  void castingBar(float castingTime);
  void EcastingBar(float castingTime);
  // The enemy pictures of the coming battle at transparency `alpha`.
  void EnemySprite(float alpha);
  // A flying loot icon from the pool.
  void CreateLootIcon(Vec3 TextPosition, Vec3 Textdirection, int32_t lootSprite);
  // Appends one entry to the death log.
  void deathLogEntry(const std::string& cause);
  // The town's supply, worker and bag texts while the town tab is open.
  void supplyText();

  // ---- Skill cards
  // The active and the support card list of the skill panel: the same
  // containers as SkillController::sPickPanel and sPickPanelSprt.
  Ref<Node> sSlotParentContent;
  Ref<Node> sSlotParentSprtContent;
  // A card tapped in its list, at position `index`, goes into the picked
  // slot.
  void PickSkills(int32_t index);
};

}  // namespace fw
