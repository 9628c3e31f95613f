// The town's 37 research items as one table: the price a new account pays,
// the flag that says an unlock is done, what a purchase shows and hides, its
// message box, and the text of its row in the research panel.
#pragma once

#include <array>
#include <cstdint>

namespace fw {

inline constexpr int32_t kResearchSlots = 37;

enum class ResearchTest : uint8_t {
  None,      // every purchase applies the row again
  Reveal,    // skipped once reveal flag `flag` is set
  Guidance,  // skipped once guidance flag `flag` is set
};

// What a purchase does besides its shows and hides.
enum class ResearchEffect : uint8_t {
  None,
  RockId,      // rebuilds the per-kill quest texts
  HeroTrain,   // message first, then reveals the stat rows' guide
  Skills,      // the skill quests' guide and marks
  Orbs,        // two guides
  Automation,  // unlocks one automation toggle (`index`)
  Gear,        // five gear drops
  Diamonds,
  Worker,  // one more unit per worker and tick (`index` the upgrade)
};

struct ResearchRow {
  const char* name;  // the analytics name
  int32_t price;     // the starting price, in knowledge
  ResearchTest test;
  int32_t flag;                  // the tested flag, -1 for none
  std::array<int16_t, 7> shows;  // reveal objects, -1 ends the list
  int16_t hides;                 // the item's own button
  ResearchEffect effect;
  int16_t index;
  const char* message;  // the message box, 1000 wide
  int16_t height;
  const char* description;  // the research panel's row, up to its price
};

extern const std::array<ResearchRow, kResearchSlots> kResearch;

// The research that opens the skill quests, and the guidance flag its
// purchase sets: until then the quests' check does nothing, so no skill
// quest can be claimed and the skill shop stays empty.
inline constexpr int32_t kSkillsResearch = 7;
inline constexpr int32_t kSkillQuestsOpen = 13;

}  // namespace fw
