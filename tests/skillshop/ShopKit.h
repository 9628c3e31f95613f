// A new account's skill table on the real skill panel, for the shop, the
// slot grid, the upgrades and the information texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/SupplyController.h"
#include "scene/SkillPanelScene.h"
#include "shell/PanelSwitch.h"
#include "skills/SkillTestKit.h"

namespace fw::test {

class ShopFixture : public SkillFixture {
 protected:
  ShopFixture() {
    sc.skillData();
    buildSkillPanel(*g.game, g.game->screen().root());
    sc.createSkill();
  }

  Resources& res() { return *g.game->supplyController().resources; }
  static std::string textOf(const Ref<Node>& n) {
    const Text* t = firstText(n);
    return t ? t->text() : "<no text>";
  }
  static bool open(const Ref<Node>& panel) { return panelAlpha(panel) == 1 && panel->canvasGroup()->blocksRaycasts; }

  // The player's copy made owned, with its card made as a purchase makes
  // it.
  Ref<Skill> own(const std::string& name, int copy = 0) {
    Ref<Skill> s = owned(name, copy);
    s->unlocked = true;
    for (int32_t k = 0; k < 18; ++k)
      if (name == kKindArrays[k].name) sc.createSingleSkill(k);
    return s;
  }
  // The card node of a record, wherever it lies on the panel.
  Ref<Node> cardOf(const Ref<Skill>& s) {
    for (SkillCard* c : g.game->screen().find("SkillPanel")->getBehavioursInChildren<SkillCard>(true))
      if (c->skill == s) return c->node().shared_from_this();
    ADD_FAILURE() << "no card for " << s->name.str();
    return nullptr;
  }
  // The records of the cards in a container, in child order.
  static std::vector<Ref<Skill>> records(const Ref<Node>& container) {
    std::vector<Ref<Skill>> out;
    for (const Ref<Node>& c : container->children()) {
      const SkillCard* card = c->getBehaviour<SkillCard>();
      out.push_back(card ? card->skill : nullptr);
    }
    return out;
  }
  const Ref<Node>& slotNode(int32_t s) { return ui.skillSlotUIPicked[s]; }
  // Puts a copy's card into slot s through the picker, as the player does.
  void pick(int32_t s, const Ref<Skill>& skill) {
    ui.PopulateSkills(s);
    ui.openSParent();
    const Ref<Node> card = cardOf(skill);
    ui.PickSkills(card->siblingIndex(), skill);
    ASSERT_EQ(card->parent(), slotNode(s).get());
  }
};

}  // namespace fw::test
