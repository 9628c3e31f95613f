// The skill shop: the two buttons that switch between the list of kinds and
// the description area, the purchase of one copy of the picked kind, and
// which kinds' buy buttons show.
#include <string>

#include "economy/SupplyController.h"
#include "platform/core/IntMath.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "skillshop/SlotRules.h"

namespace fw {

namespace {

using skillshop::kKinds;

constexpr int32_t kCopies = 3;

bool isKind(int32_t k) { return k >= 0 && k < kKinds; }

SkillKind kindOf(int32_t k) { return kSkillKinds[static_cast<size_t>(k)]; }

// The first copy of kind k that the player does not own, or null when all
// three are owned.
Ref<Skill> firstUnowned(SkillController& skills, int32_t k) {
  const Array<Ref<Skill>>& copies = skills.currentArray(kindOf(k));
  for (int32_t c = 0; c < kCopies; ++c)
    if (copies.inRange(c) && copies[c] && !copies[c]->unlocked) return copies[c];
  return nullptr;
}

// The first three hits announce themselves in the middle of the screen, the
// others where floating messages rise; Thorns as a floating message.
void announce(Game& game, int32_t k, const std::string& text) {
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  if (k <= 2)
    ui.CreateCombatText(text, gc.screenMessagePoint(), {0, 1, 0}, 60, Color::white, FloatingKind::ScreenNotice);
  else if (k <= 16) ui.CreateCombatText(text, gc.floatextpos, gc.floatextspeed, 60, Color::white, FloatingKind::Notice);
  else gc.floatingMessage(text, Color::white);
}

void setButton(const Array<Ref<Node>>& buttons, int32_t k, bool on) {
  if (buttons.inRange(k)) setActive(buttons[k], on);
}

}  // namespace

void UIController::skillBuyButton() {
  setText(skillBuyTitle, "");
  setText(skillBuyCurrent, "");
  skillBuyPicked = false;
  showPanel(sBuyInfo);
}

void UIController::skillPickButton() {
  setText(skillBuyTitle, "");
  setText(skillBuyCurrent, "");
  closePanel(sBuyInfo);
  showPanel(sBuyPanel);
}

void UIController::skillPurchaseButton() {
  if (!skillBuyPicked) return;
  SkillController& skills = game.skillController();
  const int32_t k = lastSlotPickedSkillBuy;
  if (isKind(k)) {
    // A kind without a price entry is not sold, rather than given away.
    const Ref<Skill> copy = skills.skillcost.inRange(k) ? firstUnowned(skills, k) : nullptr;
    if (copy) {
      Resources& r = *game.supplyController().resources;
      const double price = skills.skillcost[k];
      if (price > r.orb) {
        // The pick stays, so the player can try again.
        announce(game, k, "Insufficient funds");
        return;
      }
      r.orb -= price;
      r.orblifetime -= price;
      // One purchase raises the price of every kind.
      for (double& cost : skills.skillcost) cost *= 2;
      copy->unlocked = true;
      if (skills.skillpurchasedCount.inRange(k))
        skills.skillpurchasedCount[k] = wrapAdd(skills.skillpurchasedCount[k], 1);
      announce(game, k, "Purchased!");
    }
  }
  // Only the first three kinds' buttons go at once; the others stay until
  // the next skillBuyButtonInitialize.
  for (int32_t hit = 0; hit < 3; ++hit)
    if (skills.skillpurchasedCount.entryOrZero(hit) == kCopies) setButton(skillBuyButtonObj, hit, false);
  skills.createSingleSkill(k);
  closePanel(sBuyInfo);
  skillBuyPicked = false;
}

void UIController::skillBuyButtonInitialize() {
  const SkillController& skills = game.skillController();
  for (const Ref<Node>& b : skillBuyButtonObj) setActive(b, false);
  for (int32_t k = 0; k < kKinds; ++k) {
    if (skills.skillunlocked.entryOrZero(k) == 1) setButton(skillBuyButtonObj, k, true);
    if (skills.skillpurchasedCount.entryOrZero(k) == kCopies) setButton(skillBuyButtonObj, k, false);
  }
}

}  // namespace fw
