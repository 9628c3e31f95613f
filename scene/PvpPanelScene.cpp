#include "scene/PvpPanelScene.h"

#include <string>

#include "duels/PVPController.h"
#include "persistence/GoogleController.h"
#include "platform/core/NumberText.h"
#include "scene/LeaderboardPanel.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"

namespace fw {

namespace {

constexpr int32_t kSlots = 3;
constexpr Color kSlotFace = Color::fromBytes(56, 63, 82);
constexpr Color kButtonFace = Color::fromBytes(220, 190, 110);
constexpr float kButtonHeight = kit::kButtonHeight;
constexpr float kMargin = kit::kMargin;
constexpr float kGap = kit::kGap;
constexpr int32_t kBody = kit::kBodyText;
constexpr int32_t kSmall = kit::kSmallText;

// Child 0 is the control or title, child 1 the text the controller writes.
Ref<Node> card(Node& parent, std::string name, Vec2 pos, Vec2 size) {
  return addBox(parent, std::move(name), pos, size, kSlotFace);
}

}  // namespace

void buildPvpPanel(Game& game, Node& page) {
  PVPController& pvp = game.pvpController();
  GoogleController& google = game.googleController();
  // Page units, under the page's title band: the three opponents' cards,
  // the player's own card, and the board buttons along the bottom.
  constexpr float kTitleBand = 70;
  const float top = page.size().y / 2 - kTitleBand - kGap;
  // A card's four lines of small print over its button.
  constexpr float kCardText = 4 * kSmall;
  const Vec2 slotSize{320, kGap + kCardText + kGap + kButtonHeight + kGap};
  pvp.pvpSlots = Array<Ref<Node>>::New(kSlots);
  pvp.pvpSlotsLeaderboardPos = Array<int32_t>::New(kSlots);
  for (int32_t s = 0; s < kSlots; ++s) {
    Ref<Node> slot = card(page, "Slot" + intText(s), {-340.0f + 340.0f * s, top - slotSize.y / 2}, slotSize);
    Ref<Node> fight = addTextButton(*slot, "Fight", {0, -slotSize.y / 2 + kGap + kButtonHeight / 2},
                                    {200, kButtonHeight}, "FIGHT", kButtonFace, kBody);
    fight->button()->onClick = [&pvp, s] { pvp.startPVP(s); };
    Ref<Node> text = addNode(*slot, "Text", {0, slotSize.y / 2 - kGap - kCardText / 2}, {slotSize.x - 2 * kGap, kCardText});
    addLabel(*text, "", kSmall, kPanelInk);
    // A slot shows once an opponent fills it.
    slot->setActive(false);
    pvp.pvpSlots[s] = slot;
  }

  // Under the cards: the player's own card at the left, its heading over
  // its four lines, and the three board buttons stacked at the right.
  const float rowTop = top - slotSize.y - kGap;
  const Vec2 mySize{500, kGap + kSmall + 6 + kCardText + kGap};
  pvp.pvpMySlots = card(page, "MyCard", {-page.size().x / 2 + kMargin + mySize.x / 2, rowTop - mySize.y / 2}, mySize);
  Ref<Node> title = addNode(*pvp.pvpMySlots, "Title", {0, mySize.y / 2 - kGap - kSmall / 2}, {mySize.x - 2 * kGap, kSmall});
  addLabel(*title, "YOU", kSmall, kPanelDim);
  Ref<Node> own = addNode(*pvp.pvpMySlots, "Text", {0, -mySize.y / 2 + kGap + kCardText / 2}, {mySize.x - 2 * kGap, kCardText});
  // Written by the card refresh; empty until the first one.
  addLabel(*own, "", kSmall, kPanelInk);

  const char* boards[] = {"WorldBoard", "TowerBoard", "PvpBoard"};
  const Vec2 boardSize{420, kButtonHeight};
  const float boardX = page.size().x / 2 - kMargin - boardSize.x / 2;
  for (int32_t b = 0; b < 3; ++b) {
    const float y = rowTop - boardSize.y / 2 - (boardSize.y + kGap) * static_cast<float>(b);
    Ref<Node> button = addTextButton(page, boards[b], {boardX, y}, boardSize, kBoardNames[b], kButtonFace, kBody);
    button->button()->onClick = [&google, b] { google.showLeaderboard(b); };
  }

  // Sparring figures, plainly not players' names.
  pvp.pvpNames = Array<std::string>::Of({"Straw Dummy", "Sparring Golem", "Rusted Sentinel"});
}

}  // namespace fw
