// The hero stat sheet: the hero's totals, its own values, the unique-item
// bonuses, the equipment and talent sums and the records of the run, as one
// text rebuilt each time the stats tab opens.
#include <string>

#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/PetController.h"
#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "stats/ElementMembers.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// Indexed by the same element number as the member tables from ElementMembers.h, so the order must
// match theirs. The array takes its size from elements::count: an element added there without a
// word here would leave a null pointer for perElement to use.
constexpr const char* kElementWords[elements::count] = {"Phys", "Fire", "Ice", "Lightning", "Wind", "Chaos", "Holy"};

// The sheet's text, line by line.
struct Sheet {
  // Held by reference, so a Sheet must not outlive the controller; it is built and used up within
  // heroStats.
  const GameController& gc;
  std::string text;

  // For amounts that go through the game's number format. `plain` takes a value that is already
  // text. Labels bring their own colon and sign, and `end` can carry a unit as well as the line
  // break, as in "%\n".
  void cv(const std::string& label, double value, const char* end = "\n") {
    text += label;
    text += gc.convertValue(value);
    text += end;
  }
  void plain(const std::string& label, const std::string& value, const char* end = "\n") {
    text += label;
    text += value;
    text += end;
  }
  // One line per element: `before` + the element word + `after`, its value
  // from `value`, the last line ending in `lastEnd`.
  template <class F>
  void perElement(const char* before, const char* after, F value, const char* lastEnd = "\n") {
    for (int32_t e = 0; e < elements::count; ++e)
      cv(std::string(before) + kElementWords[e] + after, value(e), e == elements::count - 1 ? lastEnd : "\n");
  }
};

// The equipment or talent sum's block: both name their fields alike.
template <class Sum, class T>
void bonusBlock(Sheet& s, const Sum& b, const elements::SumMembers<Sum, T>& m, const char* lastEnd) {
  // The single fields are read by name, so both sum types must have them all; the per-element ones
  // are reached through the member pointers in `m`. `lastEnd` lets the caller set the gap after
  // the block.
  s.cv("Base HP: ", b.bhp);
  s.cv("Base MP: ", b.bmp);
  s.cv("% HP: ", b.hitpoints);
  s.cv("% MP: ", b.manapoints, "\n\n");
  s.perElement("Base ", " DMG: ", [&](int32_t e) { return b.*m.flatDamage[e]; });
  s.cv("% DMG: ", b.damageEffectiveness);
  s.perElement("% ", " DMG: ", [&](int32_t e) { return b.*m.percentDamage[e]; });
  s.text += "\n";
  s.perElement("Base ", " Armor: ", [&](int32_t e) { return b.*m.flatArmor[e]; });
  s.cv("% Armor: ", b.armorEffectiveness);
  s.perElement("% ", " Armor: ", [&](int32_t e) { return b.*m.percentArmor[e]; });
  s.cv("Strength: ", b.str);
  s.cv("Defence: ", b.def);
  s.cv("Stamina: ", b.stamina);
  s.cv("Intelligence: ", b.intelligence, lastEnd);
}

template <class E>
std::string killedLabel(E kind) {
  return "Total Enemy Killed (" + std::string(enumName(kind)) + "): ";
}

}  // namespace

// Has no check for an open tab: heroStatsButton calls it just after showing the page. Everything
// is appended to one Sheet in display order, so moving a statement moves its line on the sheet.
void UIController::heroStats() {
  using namespace elements;
  const GameController& gc = game.gameController();
  const UnitStats& h = *game.statsController().heroStats;
  const EquipItem& eq = orNeutral(game.equipController().equipAdditive);
  const TreeItem& t = orNeutral(game.treeController().treeAdditive);
  const PetItem& p = orNeutral(game.petController().petAdditive);
  const Array<Ref<Inventory>>& items = game.inventoryController().inventoryUnlocked;
  // The number held of the unique item at position k, or 0 when the position is outside the array
  // or empty. The sheet knows these items only by position, so reordering inventoryUnlocked would
  // put counts under the wrong labels.
  const auto u = [&items](int32_t k) -> int32_t { return items.inRange(k) && items[k] ? items[k]->itemCount : 0; };
  // Adds up all elements' scaled damage for one attack; each entry of scaledDamage points to a
  // member holding a value per attack row.
  const auto rowSum = [&h](int32_t row) {
    double sum = 0;
    for (UnitRows d : scaledDamage) sum += valueAt(h.*d, row);
    return sum;
  };

  Sheet s{gc, {}};
  s.text += "\n";
  s.plain("Level: ", intText(h.LVL));
  s.plain("Total Attack speed: ", general(h.cAS));
  s.cv("Total HP: ", h.mHP);
  s.cv("Total MP: ", h.mMP);
  double armour = 0;
  for (UnitNumber a : scaledArmor) armour += h.*a;
  s.cv("Total Armor: ", armour);
  // The same sum over all three attacks, so it equals the three attack totals printed below it.
  double all = 0;
  for (int32_t row = 0; row < 3; ++row)
    for (UnitRows d : scaledDamage) all += valueAt(h.*d, row);
  s.cv("Total DMG: ", all, "\n\n");
  s.cv("Total DMG Attack 1: ", rowSum(0));
  s.cv("Total DMG Attack 2: ", rowSum(1));
  s.cv("Total DMG Attack 3: ", rowSum(2), "\n\n");
  s.perElement(
      "Total ", " DMG: ",
      [&](int32_t e) {
        // Worked out here from the hero's, equipment's and tree's parts, while the attack totals
        // above read stored scaled values. With scaledBase 2, flat parts 10 + 5 + 5 and percent
        // parts 20 + 20 + 10, the line shows 2 * 20 * 1.5 = 60.
        const double flat = h.*flatDamage[e] + eq.*equip.flatDamage[e] + t.*tree.flatDamage[e];
        const double percent = h.*percentDamage[e] + eq.*equip.percentDamage[e] + t.*tree.percentDamage[e];
        return h.scaledBase * flat * (percent / 100 + 1);
      },
      "\n\n");
  s.perElement(
      "Total ", " Armor: ", [&](int32_t e) { return h.*scaledArmor[e]; }, "\n\n");
  // These six lines add the tree's and the pets' bonuses; equipment has no part in them. Battle
  // time also gains one for each copy held of item 5.
  s.cv("HP Regen per turn: ", t.hpregen + p.hpregen);
  s.cv("MP Regen per turn: ", t.mpregen + p.mpregen);
  s.cv("Dodge Chance: ", t.dodge + p.dodge);
  s.cv("Block Chance: ", t.block + p.block);
  s.cv("Counter Chance: ", t.counter + p.counter);
  s.cv("Battle Time Up: ", t.battleup + p.battleup + static_cast<float>(u(5)));
  s.text += "\n";

  // From here to Intelligence come the hero's own values, without equipment or tree, which get
  // their own blocks further down.
  s.cv("Base HP: ", h.bHP);
  s.cv("Base MP: ", h.bMP);
  s.cv("% HP: ", h.pbHP);
  s.cv("% MP: ", h.pbMP);
  s.cv("Base Attack Speed: ", h.bAS, "\n\n");
  s.cv("Base DMG: ", h.scaledBase);
  s.perElement("Base ", " DMG: ", [&](int32_t e) { return h.*flatDamage[e]; });
  s.perElement("% ", " DMG: ", [&](int32_t e) { return h.*percentDamage[e]; });
  s.text += "\n";
  s.perElement("Base ", " Armor: ", [&](int32_t e) { return h.*flatArmor[e]; });
  s.perElement("% ", " Armor: ", [&](int32_t e) { return h.*percentArmor[e]; });
  s.cv("Strength: ", h.STR);
  s.cv("Defence: ", h.DEF);
  s.cv("Stamina: ", h.STA);
  s.cv("Intelligence: ", h.INT);

  s.text += "\nUnique drops bonus\n";
  // The item count itself is printed as the percentage: three copies of item 8 read "+3%".
  s.cv("Hero HP Up: +", u(8), "%\n");
  s.cv("Hero MP Up: +", u(10), "%\n");
  s.cv("Hero EXP Up: +", u(9), "%\n");
  s.cv("Hero Attack Speed Up: +", u(3), "%\n");
  s.cv("Hero Dodge Chance: +", u(4), "%\n");

  s.text += "\nEquipment bonus\n";
  bonusBlock(s, eq, equip, "\n");
  s.text += "\nTree bonus\n";
  bonusBlock(s, t, tree, "\n\n");

  // Hours are written with f2 and levels with intText, as plain digits, while the running totals
  // go through convertValue.
  s.plain("Lifetime Total time (h): ", f2(gc.MaxPlayedTime));
  s.plain("Lifetime Total time unaffected by bonus gamespeed (h): ", f2(gc.MaxPlayedTimeU));
  s.plain("Lifetime Max Enemy Level: ", intText(gc.MaxEnemyLevel));
  s.cv("Lifetime Total Player Death: ", gc.MaxPlayerDeath);
  s.cv("Lifetime Total Enemy Killed: ", gc.MaxEnemyKill);
  s.plain("Ascend Count: ", intText(gc.ascendCount));
  s.plain("Current Ascend Total time (h): ", f2(gc.currentPlayedTime));
  s.plain("Current Ascend Max Enemy Level: ", intText(gc.currentEnemyLevel));
  s.cv("Current Ascend Total Player Death: ", gc.currentPlayerDeath);
  s.cv("Current Ascend Total Enemy Killed: ", gc.currentEnemyKill);
  s.cv("Game Speed Up: +", u(0), "%\n");
  s.cv("Base Enemy Level: ", u(1));
  s.cv("Skip Enemy Level Chance: +", u(2), "%\n");
  s.cv("Drop Quantity Up: +", u(6), "%\n");
  s.cv("Drop Quality Up: +", u(7), "%\n");
  s.cv("Total Astatine Dropped: ", gc.maxAstaDropped);
  s.cv("Total Map Dropped: ", gc.maxMapDropped);
  s.cv("Total Map Completed: ", gc.maxMapCompleted, "\n\n");
  s.cv("Total Souls dropped: ", gc.maxSoulsDropped);
  s.cv("Total Essence dropped: ", gc.maxEssenceDropped);
  // Must follow the order of ElementType, since the label comes from casting the index: entry 1 is
  // printed under the name of element 1. The list also needs one value per element, because the
  // loop runs to elements::count.
  const double byElement[] = {gc.MaxEnemyNormal, gc.MaxEnemyFire,  gc.MaxEnemyIce, gc.MaxEnemyLightning,
                              gc.MaxEnemyWind,   gc.MaxEnemyChaos, gc.MaxEnemyHoly};
  for (int32_t e = 0; e < count; ++e) s.cv(killedLabel(static_cast<ElementType>(e)), byElement[e]);
  // The same pairing by RarityType; a new rarity needs a value here and a higher bound in the loop
  // below.
  const double byRarity[] = {gc.MaxEnemyCommon, gc.MaxEnemyMagic, gc.MaxEnemyRare,
                             gc.MaxEnemyUnique, gc.MaxEnemyBoss,  gc.MaxEnemyLegend};
  for (int32_t r = 0; r < 6; ++r) s.cv(killedLabel(static_cast<RarityType>(r)), byRarity[r]);

  // The text is moved out, so nothing may be added to the sheet after this.
  setText(heroStatText, std::move(s.text));
}

}  // namespace fw
