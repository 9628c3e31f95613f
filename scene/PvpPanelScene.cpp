#include "scene/PvpPanelScene.h"

#include <string>
#include <vector>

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
  // Page units, from the top: the three opponents' cards in a row, the
  // player's own card, and the three board buttons along the bottom.
  Stack column = Stack::column(Box{{0, 0}, page.size()});
  const Box boardRow = column.last(kButtonHeight);
  // A card's four lines of small print over its button.
  constexpr float kCardText = 4 * kSmall;
  const std::vector<Box> slots = Stack::row(column.next(kGap + kCardText + kGap + kButtonHeight + kGap)).split(kSlots);
  pvp.pvpSlots = Array<Ref<Node>>::New(kSlots);
  pvp.pvpSlotsLeaderboardPos = Array<int32_t>::New(kSlots);
  for (int32_t s = 0; s < kSlots; ++s) {
    const Box& at = slots[static_cast<size_t>(s)];
    Ref<Node> slot = card(page, "Slot" + intText(s), at.at, at.size);
    Ref<Node> fight = addTextButton(*slot, "Fight", {0, -at.size.y / 2 + kGap + kButtonHeight / 2},
                                    {200, kButtonHeight}, "FIGHT", kButtonFace, kBody);
    fight->button()->onClick = [&pvp, s] { pvp.startPVP(s); };
    Ref<Node> text = addNode(*slot, "Text", {0, at.size.y / 2 - kGap - kCardText / 2}, {at.size.x - 2 * kGap, kCardText});
    addLabel(*text, "", kSmall, kPanelInk);
    // A slot shows once an opponent fills it.
    slot->setActive(false);
    pvp.pvpSlots[s] = slot;
  }

  // The player's card: its heading over its four lines.
  const Box mine = Stack::row(column.rest()).next(500);
  pvp.pvpMySlots = card(page, "MyCard", mine.at, mine.size);
  Ref<Node> title = addNode(*pvp.pvpMySlots, "Title", {0, mine.size.y / 2 - kGap - kSmall / 2}, {mine.size.x - 2 * kGap, kSmall});
  addLabel(*title, "YOU", kSmall, kPanelDim);
  Ref<Node> own =
      addNode(*pvp.pvpMySlots, "Text", {0, -mine.size.y / 2 + kGap + kCardText / 2}, {mine.size.x - 2 * kGap, kCardText});
  // Written by the card refresh; empty until the first one.
  addLabel(*own, "", kSmall, kPanelInk);

  const char* boards[] = {"WorldBoard", "TowerBoard", "PvpBoard"};
  const std::vector<Box> boardBoxes = Stack::row(boardRow).split(3);
  for (int32_t b = 0; b < 3; ++b) {
    const Box& at = boardBoxes[static_cast<size_t>(b)];
    Ref<Node> button = addTextButton(page, boards[b], at.at, at.size, kBoardNames[b], kButtonFace, kBody);
    button->button()->onClick = [&google, b] { google.showLeaderboard(b); };
  }

  // Sparring figures, plainly not players' names.
  pvp.pvpNames = Array<std::string>::Of({"Straw Dummy", "Sparring Golem", "Rusted Sentinel"});
}

}  // namespace fw
