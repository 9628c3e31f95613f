/*
 * Holds one table that ties each counted stock to its caption through a member pointer into
 * Resources, so no reader has to name the fields itself. UIController::UpdateInventory walks it by
 * index to fill the bag panel's texts, while nonZeroStocks walks it to build a single line. Both
 * depend on the row order, so moving a row moves its amount to another text of the panel.
 */
#include "economy/TownBag.h"

#include <string>

#include "platform/core/NumberText.h"

namespace fw {

namespace {
using R = Resources;
}  // namespace

// clang-format off
const std::array<BagStock, 36> kTownBag = {{
    {&R::coin, "Ores"}, {&R::gold, "Gold"}, {&R::healingHerb, "Healing Herbs"}, {&R::hpPool, "HP Potions"},
    {&R::mpPool, "MP Potions"}, {&R::normalRock, "N. Rocks"}, {&R::NStone, "N. Stones"}, {&R::NMarble, "N. Marbles"},
    {&R::knowledge, "Knowledge"}, {&R::orb, "Orbs"}, {&R::fireRock, "F. Rocks"}, {&R::FStone, "F. Stones"},
    {&R::FMarble, "F. Marbles"}, {&R::IceRock, "I. Rocks"}, {&R::IStone, "I. Stones"}, {&R::IMarble, "I. Marbles"},
    {&R::LightningRock, "L. Rocks"}, {&R::LStone, "L. Stones"}, {&R::LMarble, "L. Marbles"},
    {&R::WindRock, "W. Rocks"}, {&R::WStone, "W. Stones"}, {&R::WMarble, "W. Marbles"}, {&R::ChaosRock, "C. Rocks"},
    {&R::CStone, "C. Stones"}, {&R::CMarble, "C. Marbles"}, {&R::HolyRock, "H. Rocks"}, {&R::HStone, "H. Stones"},
    {&R::HMarble, "H. Marbles"}, {&R::gem, "Gems"}, {&R::tierTicket, "Tier Tickets"}, {&R::soul, "Souls"},
    {&R::essence, "Essence"}, {&R::booster, "Boosters"}, {&R::astatine, "Astatine"}, {&R::ascend, "Ascend Points"},
    {&R::parts, "Parts"}}};
// clang-format on

std::string nonZeroStocks(const Resources& r) {
  std::string out;
  for (const BagStock& b : kTownBag) {
    // To the cent, without trailing zeros: sums of float loot carry digits
    // no one counted.
    std::string amount = fixed(r.*b.stock, 2);
    // "12.50" becomes "12.5", and "100.00" becomes "100.", because the search stops at the point
    // and the whole number keeps its zeros.
    amount.erase(amount.find_last_not_of('0') + 1);
    if (amount.back() == '.') amount.pop_back();
    // Compared after the trimming, so an amount that rounds to "0.00" is left out as well.
    if (amount == "0") continue;
    out += (out.empty() ? "" : ", ") + std::string(b.caption) + " " + amount;
  }
  return out.empty() ? "none" : out;
}

}  // namespace fw
