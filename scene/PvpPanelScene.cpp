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
// A card's four lines of small print.
constexpr float kCardText = 4 * kit::kSmallText;

// Child 0 is the control or title, child 1 the text the controller writes.
Ref<Node> card(Node& parent, std::string name, const Box& b) {
  return addBox(parent, std::move(name), b.at, b.size, kit::kRowFace);
}

}  // namespace

void buildPvpPanel(Game& game, Node& page) {
  PVPController& pvp = game.pvpController();
  GoogleController& google = game.googleController();
  // Page units, from the top: the three opponents' cards in a row, the
  // player's own card, and the three board buttons along the bottom.
  Stack column = Stack::column(Box{{0, 0}, page.size()});
  const Box boardRow = column.last(kit::kButtonHeight);
  // A card's lines over its button, inside the card's gaps.
  const std::vector<Box> slots =
      Stack::row(column.next(kit::kGap + kCardText + kit::kGap + kit::kButtonHeight + kit::kGap)).split(kSlots);
  pvp.pvpSlots = Array<Ref<Node>>::New(kSlots);
  pvp.pvpSlotsLeaderboardPos = Array<int32_t>::New(kSlots);
  for (int32_t s = 0; s < kSlots; ++s) {
    const Box& at = slots[static_cast<size_t>(s)];
    Ref<Node> slot = card(page, "Slot" + intText(s), at);
    Stack inside = Stack::column(innerBox(at.size, kit::kGap));
    const Box fightBox = inside.last(kit::kButtonHeight);
    Ref<Node> fight =
        addTextButton(*slot, "Fight", fightBox.at, {200, fightBox.size.y}, "FIGHT", kit::kButtonFace, kit::kBodyText);
    fight->button()->onClick = [&pvp, s] { pvp.startPVP(s); };
    Ref<Node> text = addNode(*slot, "Text", inside.next(kCardText));
    addLabel(*text, "", kit::kSmallText, kit::kPanelInk);
    // A slot shows once an opponent fills it.
    slot->setActive(false);
    pvp.pvpSlots[s] = slot;
  }

  // The player's card: its heading over its four lines.
  const Box mine = Stack::row(column.rest()).next(500);
  pvp.pvpMySlots = card(page, "MyCard", mine);
  Stack mineInside = Stack::column(innerBox(mine.size, kit::kGap));
  Ref<Node> title = addNode(*pvp.pvpMySlots, "Title", mineInside.next(kit::kSmallText));
  addLabel(*title, "YOU", kit::kSmallText, kit::kPanelDim);
  Ref<Node> own = addNode(*pvp.pvpMySlots, "Text", mineInside.last(kCardText));
  // Written by the card refresh; empty until the first one.
  addLabel(*own, "", kit::kSmallText, kit::kPanelInk);

  const char* boards[] = {"WorldBoard", "TowerBoard", "PvpBoard"};
  const std::vector<Box> boardBoxes = Stack::row(boardRow).split(3);
  for (int32_t b = 0; b < 3; ++b) {
    const Box& at = boardBoxes[static_cast<size_t>(b)];
    Ref<Node> button = addTextButton(page, boards[b], at.at, at.size, kBoardNames[b], kit::kButtonFace, kit::kBodyText);
    button->button()->onClick = [&google, b] { google.showLeaderboard(b); };
  }

  // Sparring figures, plainly not players' names.
  pvp.pvpNames = Array<std::string>::Of({"Straw Dummy", "Sparring Golem", "Rusted Sentinel"});
}

}  // namespace fw
