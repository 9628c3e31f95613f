// The own PVP record from the live controllers.
#include "records/CollectPvp.h"
#include "damage/DamageController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "hero/TreeSlot.h"
#include "maps/InventoryController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// The talent nodes a duel consults; the others stay out of the sources.
constexpr int32_t kDuelNodes[] = {302, 323, 324, 325, 326, 328};

// The result keeps the tree's own numbering: it is as long as the button array, and node 302 sits
// at index 302, not at 0. Nodes outside the list keep the entry New gave them, so whoever reads
// the array can still look a node up by its number. A missing button array counts as length 0.
Array<Ref<TreeItem>> duelTalentNodes(const TreeController& tree) {
  Array<Ref<TreeItem>> nodes = Array<Ref<TreeItem>>::New(tree.treebuttons.lengthOrZero());
  for (int32_t n : kDuelNodes) {
    // The range test has to come before the index. With 325 buttons, nodes 302, 323 and 324 are
    // looked up while 325, 326 and 328 are skipped.
    if (!tree.treebuttons.inRange(n) || !tree.treebuttons[n]) continue;
    if (const TreeSlot* view = tree.treebuttons[n]->getBehaviourInChildren<TreeSlot>(true))
      nodes[n] = view->treeItemSlot;
  }
  return nodes;
}

}  // namespace

// Fills a PvpSources from the live controllers, then lets the free function of the same name build
// the record from it. The values are those of the moment of the call, so a later change of gear,
// tree or pets needs another call.
void StatsController::collectPVP() {
  PvpSources in;
  in.hero = heroStats;
  in.counters = pvpStatsSave;
  in.equipSum = game.equipController().equipAdditive;
  in.talentSum = game.treeController().treeAdditive;
  in.petSum = game.petController().petAdditive;
  in.resources = game.supplyController().resources;
  in.uniqueItems = game.inventoryController().inventoryUnlocked;
  in.gVar = game.gameController().gVar;
  in.talentNodes = duelTalentNodes(game.treeController());
  const PetController& pets = game.petController();
  // The index is the pet cell, so an empty cell leaves a gap at its own place and does not move
  // later pets forward.
  for (int32_t k = 0; k < 4; ++k) {
    if (const PetSlot* cell = pets.placedPet(k)) in.pickedPets[k] = {cell->petitem, cell->petstats};
  }

  // FW_ROW(skillRowThorns) becomes in.skillRowThorns = s.skillRowThorns; so a row needs the same
  // name in the sources and in SkillController.
  const SkillController& s = game.skillController();
  // clang-format off
#define FW_ROW(name) in.name = s.name;
  FW_ROW(skillRowMPEFF) FW_ROW(skillRowCastEFF) FW_ROW(skillRowMPEFFPone) FW_ROW(skillRowCastEFFPone)
  FW_ROW(skillRowMPEFFPtwo) FW_ROW(skillRowCastEFFPtwo) FW_ROW(skillRowMPEFFPthree) FW_ROW(skillRowCastEFFPthree)
  FW_ROW(skillRowMPEFFPfour) FW_ROW(skillRowCastEFFPfour)
  FW_ROW(skillRowDMGEFF) FW_ROW(skillRowAMREFF) FW_ROW(skillRowDMGDEFF) FW_ROW(skillRowAMRDEFF)
  FW_ROW(skillRowCritChanceEFF) FW_ROW(skillRowCritMultiEFF) FW_ROW(skillRowThorns)
  FW_ROW(skillRowManaCost) FW_ROW(skillRowAttackCount) FW_ROW(skillslotlevel)
  FW_ROW(skillRowDMGEFFPone) FW_ROW(skillRowAMREFFPone) FW_ROW(skillRowDMGDEFFPone) FW_ROW(skillRowAMRDEFFPone)
  FW_ROW(skillRowCritChanceEFFPone) FW_ROW(skillRowCritMultiEFFPone) FW_ROW(skillRowThornsPone)
  FW_ROW(skillRowManaCostPone) FW_ROW(skillRowAttackCountPone)
  FW_ROW(skillRowDMGEFFPtwo) FW_ROW(skillRowAMREFFPtwo) FW_ROW(skillRowDMGDEFFPtwo) FW_ROW(skillRowAMRDEFFPtwo)
  FW_ROW(skillRowCritChanceEFFPtwo) FW_ROW(skillRowCritMultiEFFPtwo) FW_ROW(skillRowThornsPtwo)
  FW_ROW(skillRowManaCostPtwo) FW_ROW(skillRowAttackCountPtwo)
  FW_ROW(skillRowDMGEFFPthree) FW_ROW(skillRowAMREFFPthree) FW_ROW(skillRowDMGDEFFPthree) FW_ROW(skillRowAMRDEFFPthree)
  FW_ROW(skillRowCritChanceEFFPthree) FW_ROW(skillRowCritMultiEFFPthree) FW_ROW(skillRowThornsPthree)
  FW_ROW(skillRowManaCostPthree) FW_ROW(skillRowAttackCountPthree)
  FW_ROW(skillRowDMGEFFPfour) FW_ROW(skillRowAMREFFPfour) FW_ROW(skillRowDMGDEFFPfour) FW_ROW(skillRowAMRDEFFPfour)
  FW_ROW(skillRowCritChanceEFFPfour) FW_ROW(skillRowCritMultiEFFPfour) FW_ROW(skillRowThornsPfour)
  FW_ROW(skillRowManaCostPfour) FW_ROW(skillRowAttackCountPfour)
  FW_ROW(SkillActive) FW_ROW(SkillActivePetOne) FW_ROW(SkillActivePetTwo) FW_ROW(SkillActivePetThree)
  FW_ROW(SkillActivePetFour)
#undef FW_ROW
      // clang-format on
      const DamageController& d = game.damageController();
  // The row types belong to DamageController, so they fall outside the macro list.
  in.dmgtype = d.dmgtype;
  in.petOnedmgtype = d.petOnedmgtype;
  in.petTwodmgtype = d.petTwodmgtype;
  in.petThreedmgtype = d.petThreedmgtype;
  in.petFourdmgtype = d.petFourdmgtype;
  // The fw:: is needed: a plain collectPVP would find this member, which takes no argument.
  pvpStats = fw::collectPVP(in);
}

}  // namespace fw
