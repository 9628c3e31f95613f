// The game screen's shop dialog: the advert offers with the boosts'
// state and the auto booster, and the promo code page.
#include <cstdint>
#include <string>
#include <vector>

#include "scene/GameSceneParts.h"
#include "scene/SceneKit.h"
#include "shell/AdController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/SlotRows.h"
#include "shell/UIController.h"

namespace fw::game_scene {

void Builder::shopDialog() {
  ui.shopPanel = overlay("ShopPanel", {1000, 1300}, "Shop", nullptr);
  closeButton(*ui.shopPanel, [&u = ui] { u.bugPanelclose(); });
  advertSection();
}

// The shop's advert section: the advert options with the boosts' state,
// and the promo page.
void Builder::advertSection() {
  Node& shop = *ui.shopPanel;
  const Box shopPage = dialogPages(
      shop, {{"AdsPage", "Adverts", [&u = ui] { u.openAds(); }}, {"PromoPage", "Promo", [&u = ui] { u.openPromo(); }}});
  ui.adsPanel = page(shop, "Adverts", shopPage.at, shopPage.size, "");
  ui.promoPanel = page(shop, "Promo", shopPage.at, shopPage.size, "");
  closePanelNode(*ui.promoPanel);
  markOpenPage({shop.findChild("AdsPage"), shop.findChild("PromoPage")}, {ui.adsPanel, ui.promoPanel});
  const char* offers[] = {"+100% game speed",       "Reset tree",      "+100% EXP",
                          "Reset skills and slots", "New PVP players", "Reset perks"};
  // The offers one under another, then the two boosts side by side with
  // their timers, then the auto booster beside its timer.
  Stack adsColumn = Stack::column(innerBox(ui.adsPanel->size(), 0));
  for (int32_t i = 0; i < 6; ++i) {
    const Box offer = adsColumn.next(85);
    addPressButton(*ui.adsPanel, "Offer" + std::to_string(i), offer.at, {700, offer.size.y}, offers[i],
                   kit::kButtonFace, kit::kDialogText, [&u = ui, i] { u.adConfirmOption(i); });
  }
  adsColumn.next(0);
  const std::vector<Box> boosts = Stack::row(adsColumn.next(60)).split(2);
  const std::vector<Box> timers = Stack::row(adsColumn.next(60)).split(2);
  adsColumn.next(0);
  const std::vector<Box> booster = Stack::row(adsColumn.next(90)).split(2);
  GameController& gc = game.gameController();
  gc.RADBoostText =
      addCaption(*ui.adsPanel, "SpeedBoost", boosts[0].at, boosts[0].size, "Game speed boost", kit::kBodyText);
  gc.RADBoostTextExp = addCaption(*ui.adsPanel, "ExpBoost", boosts[1].at, boosts[1].size, "EXP boost", kit::kBodyText);
  gc.RADBoostTimerText = addCaption(*ui.adsPanel, "SpeedBoostTimer", timers[0].at, timers[0].size, "00:00:00",
                                    kit::kBodyText, TextAlign::MiddleCenter, kit::kPanelDim);
  gc.RADBoostTimerTextExp = addCaption(*ui.adsPanel, "ExpBoostTimer", timers[1].at, timers[1].size, "00:00:00",
                                       kit::kBodyText, TextAlign::MiddleCenter, kit::kPanelDim);
  // Dark: the game writes the label's colour (white, or the booster's
  // state), which reads on it.
  Ref<Node> boosterButton = addPressButton(*ui.adsPanel, "AutoBooster", booster[0].at, booster[0].size, "Auto booster",
                                           kit::kCardFace, kit::kDialogText, [&c = gc] { c.autoBoost(); });
  gc.autoBoostText = boosterButton->findChild("Label");
  setLabelColour(gc.autoBoostText, Color::white);
  gc.BoostTimerText = addCaption(*ui.adsPanel, "BoosterTimer", booster[1].at, booster[1].size, "00:00:00",
                                 kit::kBodyText, TextAlign::MiddleCenter, kit::kPanelDim);

  // The promo page: the caption, the field, the claim.
  AdController& ads = game.adController();
  Stack promoColumn = Stack::column(innerBox(ui.promoPanel->size(), 0));
  const Box caption = promoColumn.next(60);
  addCaption(*ui.promoPanel, "Caption", caption.at, caption.size, "Type a promo code", kit::kLeadText,
             TextAlign::MiddleCenter, kit::kPanelDim);
  const Box field = promoColumn.next(100);
  Ref<Node> entry = addNode(*ui.promoPanel, "Entry", field.at, {700, field.size.y});
  entry->addImage().color = kit::kCardFace;
  entry->addInputField().characterLimit = 32;
  addLabel(*entry, "", kit::kTitleText, kit::kPanelInk, TextAlign::MiddleLeft);
  ads.promoText = entry;
  const Box claim = promoColumn.next(90);
  addPressButton(*ui.promoPanel, "Claim", claim.at, {320, claim.size.y}, "Claim", kit::kButtonFace, kit::kLeadText,
                 [&a = ads] { a.checkPromoText(); });
}

}  // namespace fw::game_scene
