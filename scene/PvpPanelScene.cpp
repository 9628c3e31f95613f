#include "scene/PvpPanelScene.h"

#include <string>

#include "duels/PVPController.h"
#include "persistence/GoogleController.h"
#include "platform/core/NumberText.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"

namespace fw {

namespace {

constexpr int32_t kSlots = 3;
constexpr Color kSlotFace = Color::fromBytes(56, 63, 82);
constexpr Color kButtonFace = Color::fromBytes(220, 190, 110);

// Child 0 is the control or title, child 1 the text the controller writes.
Ref<Node> card(Node& parent, std::string name, Vec2 pos, Vec2 size) {
  Ref<Node> c = addNode(parent, std::move(name), pos, size);
  c->addImage().color = kSlotFace;
  return c;
}

}  // namespace

void buildPvpPanel(Game& game, Node& page) {
  PVPController& pvp = game.pvpController();
  GoogleController& google = game.googleController();
  const Vec2 slotSize{320, 260};
  pvp.pvpSlots = Array<Ref<Node>>::New(kSlots);
  pvp.pvpSlotsLeaderboardPos = Array<int32_t>::New(kSlots);
  for (int32_t s = 0; s < kSlots; ++s) {
    Ref<Node> slot = card(page, "Slot" + intText(s), {-340.0f + 340.0f * s, 110}, slotSize);
    Ref<Node> fight = addTextButton(*slot, "Fight", {0, -95}, {200, 60}, "FIGHT", kButtonFace, 30);
    fight->button()->onClick = [&pvp, s] { pvp.startPVP(s); };
    Ref<Node> text = addNode(*slot, "Text", {0, 30}, {300, 190});
    addLabel(*text, "", 26, kPanelInk);
    // A slot shows once an opponent fills it.
    slot->setActive(false);
    pvp.pvpSlots[s] = slot;
  }

  pvp.pvpMySlots = card(page, "MyCard", {-250, -150}, {480, 220});
  Ref<Node> title = addNode(*pvp.pvpMySlots, "Title", {0, 85}, {460, 40});
  addLabel(*title, "YOU", 28, kPanelDim);
  Ref<Node> own = addNode(*pvp.pvpMySlots, "Text", {0, -20}, {460, 170});
  // Written by the card refresh; empty until the first one.
  addLabel(*own, "", 26, kPanelInk);

  const char* boards[] = {"WorldBoard", "TowerBoard", "PvpBoard"};
  const char* captions[] = {"World board", "Tower board", "PVP board"};
  for (int32_t b = 0; b < 3; ++b) {
    Ref<Node> button =
        addTextButton(page, boards[b], {270, -70.0f - 80.0f * b}, {420, 70}, captions[b], kButtonFace, 30);
    button->button()->onClick = [&google, b] { google.showLeaderboard(b); };
  }

  // Sparring figures, plainly not players' names.
  pvp.pvpNames = Array<std::string>::Of({"Straw Dummy", "Sparring Golem", "Rusted Sentinel"});
}

}  // namespace fw
