// The equipment controller: the worn items, the ring table, the equipped
// sum, the working fields of the four item rolls, the craft and smelt
// settings, the gear slot levels and the links to the item lists and
// templates of the screen.
//
// Index of the operations and the files that hold them
//   EquipController.cpp .. creation and start, the slot objects (make, give
//                          back), the boot rebuild
//   ItemRolls.cpp ........ the id counter, the full-bag step, the attribute
//                          roll, the gear drop and the jewel drop
//   Smelting.cpp ......... smelting, the auto-smelt test, the smelt panel's
//                          handlers and its restore after a load
//   EquipSlot.cpp ........ the cell component: draw step and tap dispatch
//   AttributeTable.cpp ... what each attribute index fills
//   EquippedSum.cpp ...... the worn arrays and the equipped sum
//   Upgrades.cpp ......... level and tier upgrades, the lock, the prices
//   TitanRings.cpp ....... the titan reward, the ring table, the rings'
//                          restore after a load and their fresh start
//   Sorting.cpp .......... the sorts of the gear and jewel bags
//   TradeRoll.cpp ........ the trade of three pieces for one
//   Crafting.cpp ......... the craft panel's handlers and cost, the craft
//                          roll and the crafted piece's text
//
// Fields the save stores (equipActive, equipActiveJewel, equipID,
// equipslotlevel, smeltrarity, smelttier, smeltrating, equipRing,
// equipActiveRingName) are replaced by a load, arrays with their stored
// lengths or null: every operation reads them from here at each use and
// treats an entry past an end as off or empty.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/EquipItem.h"

namespace fw {

class Game;

// A rating that is not a number, 0 or less, or infinite marks a broken
// item: the rolls smelt it, the boot rebuild gives it no cell.
bool brokenRating(double rating);
// The cell a holder wears and its item: its one child; none with no child
// or with more.
Ref<Node> wornCell(const Ref<Node>& holder);
Ref<EquipItem> wornItem(const Ref<Node>& holder);
// The growth base of a gear piece, tier / 1000 + 1.1 + world / 100 in
// float; HP counts the world term twice.
float growthBase(const EquipItem& piece, bool hitpoints);
// (tier / 1000 + 1.1) ^ (level + 1), the quotient in float: the level part
// of the information panel's factor; times the tier, the level-up price.
double levelPart(int32_t tier, int32_t level);
// The orb price of a gear slot's next level, 1.2 ^ level + 999.
double slotPrice(int32_t slotLevel);
// The factor of one tier upgrade from `tier`: 1.06 ^ (tier + 1) / 1.06 ^ tier
// in float, at least 1.05, and 1.06 where the powers leave the float range.
float tierStep(int32_t tier);

// How far the bags fill: the rolls make room, or give a "Diamond", at this.
inline constexpr int32_t kBagSize = 100;
// slotSprite's jewel picture; 0 to 5 are the gear types'.
inline constexpr int32_t kJewelSprite = 6;

class EquipController {
 public:
  FW_SCENE_FIELD_LIST;
  explicit EquipController(Game& game);

  Game& game;

  // ---- Working records of the four rolls: each keeps its last item, also
  // one smelted at once.
  Ref<EquipItem> rolledEquipItem;
  Ref<EquipItem> rolledEquipItemTrade;
  Ref<EquipItem> rolledEquipItemJewel;
  Ref<EquipItem> rolledEquipItemCraft;
  // The worn items as of the last rebuild of the equipped sum, by gear slot
  // holder, jewel socket holder and ring slot holder; empty where none. The
  // scene makes them (30, 21 and 4 entries).
  Array<Ref<EquipItem>> equipActive;
  Array<Ref<EquipItem>> equipActiveJewel;
  Array<Ref<EquipItem>> equipActiveRing;
  // The ring table and the ring objects, by ring number.
  Array<Ref<EquipItem>> equipRing = Array<Ref<EquipItem>>::New(100);
  FW_SCENE_NODES_OF(100, equipRingList);
  // The names of the rings worn in the four ring slots; null where none.
  Array<String> equipActiveRingName = Array<String>::New(4);
  // The sum of everything worn, recomputed before each battle start.
  Ref<EquipItem> equipAdditive = New<EquipItem>();
  // The gear list and the jewel list: the parents of the bags' cells.
  FW_SCENE_NODE(equipParentContent);
  FW_SCENE_NODE(equipParentContentJewel);
  // Item pictures by slot number: 0 to 5 the gear types, 6 jewels.
  Array<Sprite> slotSprite;
  // Template names (Screen::registerTemplate) of every cell and of the
  // cells the jewel sort makes.
  std::string slotTemplate;
  std::string jewelCellTemplate;
  // The attribute index each roll drew last.
  EquipAttributes equipAttributes = EquipAttributes::castTimeMultiplier;
  EquipAttributes equipAttributesTrade = EquipAttributes::castTimeMultiplier;
  EquipAttributes equipAttributesJewel = EquipAttributes::castTimeMultiplier;
  EquipAttributes equipAttributesCraft = EquipAttributes::castTimeMultiplier;
  // The next item id, shared by every roll.
  int32_t equipID = 0;
  // The attribute count of each roll's last item.
  int32_t rarityRoll = 0, rarityRollTrade = 0, rarityRollJewel = 0, rarityRollCraft = 0;
  float tierFactor = 0, tierFactorTrade = 0, tierFactorJewel = 0;
  // The taken table of each roll's attribute roll, made anew by each roll.
  Array<bool> rolledAttribute, rolledAttributeTrade, rolledAttributeJewel, rolledAttributeCraft;
  // The craft panel's controls.
  FW_SCENE_NODE(tiercraftslider, craftCostText, craftTierText, ticketToggle);
  // The smelt panel's controls: two sliders, two texts, five rarity toggles.
  FW_SCENE_NODE(tiersmeltslider, ratingsmeltslider, smeltTierText, smeltRatingText);
  FW_SCENE_NODES_OF(5, smeltToggle);
  // The crafted item's information text.
  FW_SCENE_NODE(EquipText);
  // The craft choices.
  int32_t crafttier = 0, craftrarity = 0, craftelement = 0, craftslot = 0;
  bool ticket = false;
  // The auto-smelt filter: a new gear piece at or below either threshold,
  // or of a switched-on rarity (0 Common to 4 Boss), is smelted.
  int32_t smelttier = 0, smeltrating = 0;
  Array<bool> smeltrarity = Array<bool>::New(5);
  // Orb cost of the next level, and the level, of each gear slot.
  Array<double> equipslotcost = Array<double>::New(30);
  Array<int32_t> equipslotlevel = Array<int32_t>::New(30);
  // The lock toggle of the gear information panel.
  FW_SCENE_NODE(lockToggle);

  // Tallies of this session for the headless summary; not saved.
  int64_t piecesSmelted = 0;
  double partsGained = 0;

  // The craft choices' first values.
  void Start();

  // ---- Slot objects
  // A new cell from the slot template under the gear list, scale 1 and
  // shown; null while the screen has no template or gear list.
  Ref<Node> gearPoolGet();
  // Takes a cell out of its list for good.
  void gearPoolAdd(const Ref<Node>& inst);
  // Every cell of the worn and bagged items, made anew at a login.
  void populateEquipsOnBoot();

  // ---- Item rolls (ItemRolls.cpp)
  // One gear drop: room in a full bag, the piece, then the auto-smelt
  // filter or the bag.
  void rollEquipment();
  // One jewel drop into the jewel bag.
  void rollJewel();
  // The trade of three pieces (only read) for one new piece in the bag and
  // the trade panel's result holder (TradeRoll.cpp).
  void rollTradeEquipment(const Ref<EquipItem>& eq1, const Ref<EquipItem>& eq2, const Ref<EquipItem>& eq3);

  // ---- The craft panel (Crafting.cpp)
  void sliderTier();
  void rarityTogle(int32_t slot);
  void elementTogle(int32_t slot);
  void slotTogle(int32_t slot);
  void tktToggle();
  // Rewrites the cost lines from the choices and the stocks.
  void craftCost();
  // Pays for the chosen piece and crafts it, or refuses.
  void craftgear();
  // The paid piece: into the bag and the crafted-item holder.
  void rollCraft();
  // The crafted piece's text, and one step of the daily craft task.
  void craftedInfo(const Ref<EquipItem>& equipItem);

  // ---- Smelting (Smelting.cpp)
  // Credits the parts of one item; the caller takes it out of its list.
  void smeltEquip(const Ref<EquipItem>& equipItem);
  // Whether the auto-smelt filter catches a new gear piece.
  bool smeltFilterCatches(const EquipItem& piece) const;
  // The smelt panel's change handlers.
  void slidersmeltTier();
  void slidersmeltRating();
  void slidersmeltRarity(int32_t slot);
  // The largest rating threshold the slider offers for the record level
  // reached; set at every login before setSmelt.
  void setRatingSliderMax();
  // Writes the stored filter into the smelt panel's controls.
  void setSmelt();

  // ---- The equipped sum (EquippedSum.cpp)
  // Rebuilds the worn arrays and equipAdditive from everything worn;
  // broken gear and jewels lose their cells.
  void calculateEquipment();
  // The worn gear and jewel arrays taken from the holders as they stand,
  // with no rating test and no sum: after every move of the gear panel, so
  // that a save never finds an item both worn and bagged, or neither.
  void takeWornArrays();
  // ---- Upgrades of the piece in the picked gear slot (Upgrades.cpp)
  // One level for parts, up to twice the tier.
  void levelUpgrade();
  // One tier for a ticket, every value scaled by the tier step.
  void tierUpgrade();
  // The piece's lock flag from the lock toggle.
  void lockEquip();

  // ---- Titan rings (TitanRings.cpp)
  // The ring table taken from the ring objects, and each one's tier label.
  void getObjScript();
  // Puts the items of equipRing back into the ring objects.
  void updateObjScript();
  // After a load: each ring named in the stored worn-ring names into its slot.
  void setRings();
  // The reward of a titan win in titan slot 0 to 11.
  void titanLoot(int32_t slot);
  // One tier of ring 0 or 1, every value field grown by a tenth.
  void ringTierUpgrade(int32_t slot);
  // A new character's rings: every ring object a fresh record from the
  // authored table, none worn.
  void renewRings();
  // The ring table at least as long as the ring object list, its entries
  // kept (an old save brings a shorter one).
  void fitRingTable();

  // ---- Sorting of the bags and their lists (Sorting.cpp); sortid 0 damage,
  // 1 defence, 2 utility rating, anything else does nothing.
  // Bag ascending, cells moved so that the highest stand first, only the
  // picked gear type's shown.
  void sortGears(int32_t sortid);
  // The same for the jewel bag and list, every cell shown.
  void sortJewel(int32_t sortid);
  // Jewel bag descending, the jewel list made anew from it.
  void sortJewels(int32_t sortid);

  // The id of a new item; the counter restarts at 0 before the int's end.
  int32_t takeItemId();
  // The full-bag step of the rolls into `bag`, whose cells lie in `list`:
  // at kBagSize or more it logs `fullMessage`, sorts the bag by rating and
  // smelts the first piece that has a cell (locked ones skipped when
  // `skipLocked`; only the bag's first piece when `firstOnly`). Returns
  // whether the bag has room; without, the drop becomes a "Diamond".
  bool makeRoom(List<Ref<EquipItem>> bag, const Ref<Node>& list, const std::string& fullMessage, bool skipLocked,
                bool firstOnly);
  // The start of every item roll into `bag` (made when a load left none):
  // the full-bag step, then a new record with the next id and a fresh taken
  // table. False when the bag had no room.
  bool beginRoll(List<Ref<EquipItem>>& bag, const Ref<Node>& list, const std::string& fullMessage, bool skipLocked,
                 bool firstOnly, Ref<EquipItem>& record, Array<bool>& taken);
  // The socket count of a new gear piece, its weights growing with `world`.
  int32_t rollSockets(int32_t world);
  // Gives `record` n distinct attributes of value b^t + t, each added to its
  // rating and rating group; element attributes need gateWorld at least the
  // element's number. `lastIndex` receives every index drawn.
  // With `trade` the holy indexes open by the record level (600 on, asked
  // at every draw) in place of gateWorld, and phdmg gets b^t alone.
  void attributeRoll(EquipItem& record, const Array<bool>& taken, int32_t n, float t, float b, int32_t gateWorld,
                     EquipAttributes& lastIndex, bool trade = false);

 private:
  Ref<Node> newCell(const Ref<EquipItem>& item, int32_t sprite, Node* parent);
};

}  // namespace fw
