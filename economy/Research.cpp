/*
 * Holds the town's research table and carries out a purchase from it. purchaseResearch reads one
 * row, takes its price from the knowledge stock, runs the row's effect, then shows and hides town
 * objects, reports the purchase and opens the message box. Progress lives in two flag arrays on
 * the UIController, hideSupplyBool for reveals and newAccountMapBool for guidance, and the same
 * number means a different object in each. skillsWay reads both to tell how far a new account is
 * from the skill quests.
 */
#include "economy/Research.h"

#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "platform/screen/Screen.h"
#include "platform/services/Services.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"

namespace fw {

namespace {
using T = ResearchTest;
using E = ResearchEffect;
constexpr std::array<int16_t, 7> none{-1, -1, -1, -1, -1, -1, -1};
constexpr const char* kWorkerText = "Worker +1 effectiveness\nCost: ";
constexpr const char* kWorkerMessage = "\n\nYou workers can now use 1 more resource per second!\n";
}  // namespace

// clang-format off
const std::array<ResearchRow, kResearchSlots> kResearch{{
    {"Herbs", 10, T::Reveal, 0, {0, 3, 6, 18, -1, -1, -1}, 23, E::None, 0, "\nUnlocked Healing Herbs!\n", 325,
     "Learn to gather Healing Herbs\nCost: "},
    {"Herbs To HP", 100, T::Reveal, 1, {1, 4, 7, 20, -1, -1, -1}, 18, E::None, 0, "\nUnlocked Healing Potions!\n", 325,
     "Learn to convert Healing Herbs to Health Potions\nCost: "},
    {"Herbs to MP", 2000, T::Reveal, 2, {2, 5, 8, 31, -1, -1, -1}, 19, E::None, 0, "\nUnlocked Mana Potions!\n", 325,
     "Learn to convert Healing Herbs to Mana Potions\nCost: "},
    {"Rock ID", 500, T::Reveal, 9, {9, 25, 27, -1, -1, -1, -1}, 20, E::RockId, 0,
     "\n\nYou can now identify and loot normal rocks!\n", 400, "Learn about Normal Elements\nCost: "},
    {"Rock to Stone", 2000, T::Reveal, 10, {98, 99, 10, 14, 16, 22, 143}, 21, E::None, 0,
     "\n\nYou can now convert normal rocks to stones!\n", 400, "Learn to convert Normal Rocks to Stone\nCost: "},
    {"Rock to Marble", 15000, T::Reveal, 13, {100, 101, 13, 15, 17, -1, -1}, 22, E::None, 0,
     "\n\nYou can now convert normal stones to marbles\n", 400, "Learn to convert Normal Stone to Marble\nCost: "},
    {"Hero Train", 1000, T::None, -1, none, 25, E::HeroTrain, 0,
     "\n\nYou can now raise your stats by spending resources.\n\nCheck the Hero panel\n", 500,
     "Learn to train your hero stats\nCost: "},
    {"Skills", 1000, T::None, -1, none, 27, E::Skills, 0,
     "\n\nYou have unlocked skill quests!\n\nCheck the Quest panel for details.\n", 500,
     "Learn to use skills with your hero\nCost: "},
    {"Know to Orbs", 2000, T::None, -1, {29, 30, 28, -1, -1, -1, -1}, 31, E::Orbs, 0,
     "\n\nYou can now convert knowledge to orbs!\n", 400, "Learn to convert Knowledge to Orbs\nCost: "},
    {"Auto Claim Quest", 10000, T::None, -1, {35, 142, -1, -1, -1, -1, -1}, 32, E::Automation, 0,
     "\n\nYou can now automate quest claims\n", 400, "Learn to automate quest claims\nCost: "},
    {"Auto Map Quest", 10000, T::None, -1, {36, 142, -1, -1, -1, -1, -1}, 33, E::Automation, 1,
     "\n\nYou can now automate map activations\n", 400, "Learn to automate map activations\nCost: "},
    {"Auto Train Quest", 10000, T::None, -1, {37, 142, -1, -1, -1, -1, -1}, 34, E::Automation, 2,
     "\n\nYou can now automate hero training\n", 400, "Learn to automate hero training\nCost: "},
    {"Fire ID", 1000, T::Reveal, 81, {81, 63, -1, -1, -1, -1, -1}, 62, E::None, 0,
     "\n\nYou can now identify and loot fire rocks!\n", 400, "Learn about Fire Elements\nCost: "},
    {"Fire to Stone", 10000, T::Reveal, 80, {102, 103, 80, 38, 50, 64, 144}, 63, E::None, 0,
     "\n\nYou can now convert fire rocks to stones!\n", 400, "Learn to convert Fire Rocks to Stone\nCost: "},
    {"Fire to Marble", 50000, T::Reveal, 82, {104, 105, 82, 39, 51, -1, -1}, 64, E::None, 0,
     "\n\nYou can now convert fire stones to marbles\n", 400, "Learn to convert Fire Stone to Marble\nCost: "},
    {"Ice ID", 20000, T::Reveal, 84, {84, 66, -1, -1, -1, -1, -1}, 65, E::None, 0,
     "\n\nYou can now identify and loot ice rocks!\n", 400, "Learn about Ice Elements\nCost: "},
    {"Ice to Stone", 100000, T::Reveal, 83, {106, 107, 83, 40, 52, 67, 145}, 66, E::None, 0,
     "\n\nYou can now convert ice rocks to stones!\n", 400, "Learn to convert Ice Rocks to Stone\nCost: "},
    {"Ice To Marble", 300000, T::Reveal, 85, {108, 109, 85, 41, 53, -1, -1}, 67, E::None, 0,
     "\n\nYou can now convert ice stones to marbles\n", 400, "Learn to convert Ice Stone to Marble\nCost: "},
    {"Light ID", 50000, T::Reveal, 87, {87, 69, -1, -1, -1, -1, -1}, 68, E::None, 0,
     "\n\nYou can now identify and loot lightning rocks!\n", 400, "Learn about Lightning Elements\nCost: "},
    {"Light to Stone", 200000, T::Reveal, 86, {110, 111, 86, 42, 54, 70, 146}, 69, E::None, 0,
     "\n\nYou can now convert lightning rocks to stones!\n", 400, "Learn to convert Lightning Rocks to Stone\nCost: "},
    {"Light to Marble", 1200000, T::Reveal, 88, {112, 113, 88, 43, 55, -1, -1}, 70, E::None, 0,
     "\n\nYou can now convert lightning stones to marbles\n", 400, "Learn to convert Lightning Stone to Marble\nCost: "},
    {"Wind ID", 80000, T::Reveal, 90, {90, 72, -1, -1, -1, -1, -1}, 71, E::None, 0,
     "\n\nYou can now identify and loot wind rocks!\n", 400, "Learn about Wind Elements\nCost: "},
    {"Wind to Stone", 400000, T::Reveal, 89, {114, 115, 89, 44, 56, 73, 147}, 72, E::None, 0,
     "\n\nYou can now convert wind rocks to stones!\n", 400, "Learn to convert Wind Rocks to Stone\nCost: "},
    {"Wind to Marble", 2400000, T::Reveal, 91, {116, 117, 91, 45, 57, -1, -1}, 73, E::None, 0,
     "\n\nYou can now convert wind stones to marbles\n", 400, "Learn to convert Wind Stone to Marble\nCost: "},
    {"Chaos ID", 160000, T::Reveal, 93, {93, 75, -1, -1, -1, -1, -1}, 74, E::None, 0,
     "\n\nYou can now identify and loot chaos rocks!\n", 400, "Learn about Chaos Elements\nCost: "},
    {"Chaos to Stone", 800000, T::Reveal, 92, {118, 119, 92, 46, 58, 76, 148}, 75, E::None, 0,
     "\n\nYou can now convert chaos rocks to stones!\n", 400, "Learn to convert Chaos Rocks to Stone\nCost: "},
    {"Chaos to Marble", 4800000, T::Reveal, 94, {120, 121, 94, 47, 59, -1, -1}, 76, E::None, 0,
     "\n\nYou can now convert chaos stones to marbles\n", 400, "Learn to convert Chaos Stone to Marble\nCost: "},
    {"Holy ID", 320000, T::Reveal, 96, {96, 78, -1, -1, -1, -1, -1}, 77, E::None, 0,
     "\n\nYou can now identify and loot holy rocks!\n", 400, "Learn about Holy Elements\nCost: "},
    {"Holy to Stone", 1200000, T::Reveal, 95, {122, 123, 95, 48, 60, 79, 149}, 78, E::None, 0,
     "\n\nYou can now convert holy rocks to stones!\n", 400, "Learn to convert Holy Rocks to Stone\nCost: "},
    {"Holy to Marble", 9600000, T::Reveal, 97, {124, 125, 97, 49, 61, -1, -1}, 79, E::None, 0,
     "\n\nYou can now convert holy stones to marbles\n", 400, "Learn to convert Holy Stone to Marble\nCost: "},
    {"Gear", 10000, T::Guidance, 24, {141, -1, -1, -1, -1, -1, -1}, 133, E::Gear, 0,
     "\n\nYou can now find Gear!\n\nCheck the Gear panel for details.\n", 500, "Learn about gear\nCost: "},
    {"Diamonds", 15000, T::Reveal, 126, {126, -1, -1, -1, -1, -1, -1}, 134, E::Diamonds, 0,
     "\n\nYou can now craft Gear!\n\nCheck the Gear panel for details.\n", 500, "Learn about Diamonds\nCost: "},
    {"Worker 1", 1000000, T::None, -1, none, 136, E::Worker, 0, kWorkerMessage, 500, kWorkerText},
    {"Worker 2", 10000000, T::None, -1, none, 137, E::Worker, 1, kWorkerMessage, 500, kWorkerText},
    {"Worker 3", 50000000, T::None, -1, none, 138, E::Worker, 2, kWorkerMessage, 500, kWorkerText},
    {"Worker 4", 100000000, T::None, -1, none, 139, E::Worker, 3, kWorkerMessage, 500, kWorkerText},
    {"Worker 5", 500000000, T::None, -1, none, 140, E::Worker, 4, kWorkerMessage, 500, kWorkerText},
}};
// clang-format on

namespace {

// Indexes into different arrays: 21 serves both newAccountMap and hideSupply, 19 hideSupply, 4
// redDotUI and 2 firstTimeGuidance. The 19 among the orb guides below belongs to newAccountMap and
// is another object.
constexpr int32_t kHeroTrainGuide = 21, kSkillButton = 19, kQuestTab = 4, kSkillQuestHint = 2;
constexpr int32_t kOrbGuides[] = {10, 19};
constexpr int32_t kGearDrops = 5;

// Turns the object off and clears its flag together, because skillsWay and the revealPending
// checks read the flags, not the objects. The range test keeps a flag array shorter than the
// object array from being written past its end.
void hide(const Array<Ref<Node>>& nodes, const Array<bool>& flags, int32_t index) {
  setShown(nodes, index, false);
  if (flags.inRange(index)) flags[index] = false;
}

void showNode(const Array<Ref<Node>>& nodes, int32_t index) {
  if (nodes.inRange(index) && nodes[index]) nodes[index]->setActive(true);
}

}  // namespace

// Answers from the flags alone and changes nothing. The tests run from the end of the way back to
// its start, so the first that holds is the furthest step reached. The research is -1 unless a
// button on the way shows.
SkillsWay skillsWay(const Array<bool>& reveals, const Array<bool>& guidance) {
  // This has to come first. Buying Skills clears its button's flag 27, and the purchases before it
  // cleared 20, 18 and 23, so a finished account would otherwise fall through to KnowledgeChain or
  // GoldChain.
  if (flagSet(guidance, kSkillsResearched)) return {SkillsStep::Quests, -1};
  if (flagSet(reveals, kResearchTab)) {
    // The researches that lead to Skills, each opened by the one before
    // it: the furthest whose button shows is the one to buy.
    constexpr int32_t kWay[] = {kSkillsResearch, 3, 1, 0};
    // Each row on the way shows the next row's button: slot 0 shows 18, which slot 1 hides; slot 1
    // shows 20, which slot 3 hides; slot 3 shows 27, which slot 7 hides. With 18 set and 27 and 20
    // clear, the loop passes 7 and 3 and returns Research with slot 1. A change to those numbers
    // in the table must keep the links.
    for (int32_t slot : kWay)
      if (flagSet(reveals, kResearch[static_cast<size_t>(slot)].hides))
        return {slot == kSkillsResearch ? SkillsStep::SkillsResearch : SkillsStep::Research, slot};
  }
  // No research on the way shows: what makes the knowledge comes first.
  return {flagSet(reveals, kKnowledgeRow) ? SkillsStep::KnowledgeChain : SkillsStep::GoldChain, -1};
}

// Every check that can refuse comes before the price is taken, and nothing after that returns
// early, so a paid purchase runs to the end. Each refusal still calls supplyText, as a completed
// purchase does.
void SupplyController::purchaseResearch(int32_t slot) {
  UIController& ui = game.uiController();
  if (slot < 0 || slot >= kResearchSlots) {
    ui.supplyText();
    return;
  }
  const ResearchRow& row = kResearch[static_cast<size_t>(slot)];
  const bool guidance = row.test == ResearchTest::Guidance;
  // Read once, before any effect runs. The Gear effect sets its own guidance flag 24 in the switch
  // below, so testing again afterwards would find it done and skip showing object 141 and hiding
  // button 133. The comparison with None comes first because those rows carry flag -1; they are
  // never done.
  const bool done =
      row.test != ResearchTest::None && flagSet(guidance ? ui.newAccountMapBool : ui.hideSupplyBool, row.flag);
  // An unlock of gear or diamonds that is done has nothing left to give:
  // its button may still show (the diamonds' after every login), and a
  // press must not take the price again.
  if (done && (row.effect == ResearchEffect::Gear || row.effect == ResearchEffect::Diamonds)) {
    ui.supplyText();
    return;
  }
  Resources& r = *resources;
  const double price = researchPrice(slot);
  // Written as a negated >= so that a NaN on either side is refused; a plain less-than test would
  // let it through to the subtraction. Knowledge equal to the price is enough.
  if (!(r.knowledge >= price)) {
    game.gameController().floatingMessage("Not enough..", Color::white);
    ui.supplyText();
    return;
  }
  r.knowledge -= price;

  const Vec2 box{1000, static_cast<float>(row.height)};
  bool message = true;
  // For example, slot 3 with flag 9 already set is an unlock row among the first six and done, so
  // report is false; slot 12 in the same state still reports.
  const bool unlockRow = row.test == ResearchTest::Reveal && row.effect != ResearchEffect::Diamonds;
  // Rows 0 to 5 report only a first unlock; the rest every purchase.
  const bool report = !(unlockRow && slot <= 5) || !done;
  switch (row.effect) {
    case ResearchEffect::HeroTrain:
      ui.newPopUP(row.message, box);
      message = false;
      hide(ui.hideSupply, ui.hideSupplyBool, row.hides);
      // One pending test on hideSupplyBool guards both reveals, so a repeat purchase shows neither
      // again. The row's own test is None, so done can't serve for this.
      if (revealPending(ui.hideSupplyBool, kHeroTrainGuide)) {
        reveal(ui.newAccountMap, ui.newAccountMapBool, kHeroTrainGuide);
        reveal(ui.hideSupply, ui.hideSupplyBool, kHeroTrainGuide);
      }
      break;
    case ResearchEffect::Skills:
      message = false;
      // The box and the guide belong to the first purchase, told by guidance flag 13 being still
      // unset. This reveal is what makes skillsWay return Quests.
      if (revealPending(ui.newAccountMapBool, kSkillsResearched)) {
        reveal(ui.newAccountMap, ui.newAccountMapBool, kSkillsResearched);
        ui.newPopUP(row.message, box);
      }
      hide(ui.hideSupply, ui.hideSupplyBool, row.hides);
      if (revealPending(ui.hideSupplyBool, kSkillButton)) reveal(ui.hideSupply, ui.hideSupplyBool, kSkillButton);
      showNode(ui.redDotUI, kQuestTab);
      showNode(game.questController().firstTimeGuidance, kSkillQuestHint);
      break;
    case ResearchEffect::Automation:
      if (game.questController().questCompletedAuto.inRange(row.index))
        game.questController().questCompletedAuto[row.index] = true;
      break;
    case ResearchEffect::Gear: reveal(ui.newAccountMap, ui.newAccountMapBool, row.flag); break;
    case ResearchEffect::Worker:
      // The flag just records the upgrade, while the scaling adds up: from the starting 1.0, the
      // five upgrades bought once each bring it to 6.0.
      if (workerupgrade.inRange(row.index)) workerupgrade[row.index] = true;
      r.workerScaling += 1.0;
      break;
    default: break;
  }
  if (!done && row.effect != ResearchEffect::HeroTrain && row.effect != ResearchEffect::Skills) {
    // Each Reveal row lists its own flag among its shows, so this loop is also what marks it done:
    // Herbs tests flag 0 and shows 0, 3, 6 and 18. All seven entries are looked at, and a -1 is
    // passed over.
    for (int16_t k : row.shows)
      if (k >= 0) reveal(ui.hideSupply, ui.hideSupplyBool, k);
    if (row.effect == ResearchEffect::Orbs)
      for (int32_t k : kOrbGuides) reveal(ui.newAccountMap, ui.newAccountMapBool, k);
    hide(ui.hideSupply, ui.hideSupplyBool, row.hides);
  }
  if (report)
    if (Analytics* a = game.services().analytics.get()) a->levelComplete(row.name);
  // Comes after the shows, so reveal flag 9 is already set when the texts are rebuilt.
  if (row.effect == ResearchEffect::RockId && !done) game.questController().PopulatePerQuestText();
  if (message) ui.newPopUP(row.message, box);
  if (row.effect == ResearchEffect::Gear)
    for (int32_t i = 0; i < kGearDrops; ++i) game.equipController().rollEquipment();
  ui.supplyText();
  // Only a completed purchase gets here; the refusals above changed no stock or flag and so note
  // nothing.
  game.screen().noteStateChanged();
}

}  // namespace fw
