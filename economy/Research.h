// The town's 37 research items as one table: the price a new account pays,
// the flag that says an unlock is done, what a purchase shows and hides, its
// message box, and the text of its row in the research panel.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Ref.h"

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
inline constexpr int32_t kSkillsResearched = 13;

// The town's first reveals, which come before any research: a gold tick
// that leaves more than kKnowledgeRowGold gold shows the knowledge chain's
// row and level; a knowledge tick that leaves more than
// kResearchTabKnowledge knowledge shows the Research tab with the first
// research's button.
inline constexpr int32_t kKnowledgeRow = 12, kKnowledgeUpgrade = 26;
inline constexpr int32_t kResearchTab = 24;
inline constexpr double kKnowledgeRowGold = 24, kResearchTabKnowledge = 9;

// A new account's way to the skill shop, step by step, each the next thing
// the player can do with what the town shows: gold, to open the knowledge
// chain; knowledge, to open the research; the researches that lead to the
// Skills research, each opening the next; the Skills research; then the
// skill quests.
enum class SkillsStep : uint8_t { GoldChain, KnowledgeChain, Research, SkillsResearch, Quests };
struct SkillsWay {
  SkillsStep step;
  int32_t research;  // the research slot whose button shows, -1 for none
};
// Read from the reveal flags (hideSupplyBool) and the guidance flags
// (newAccountMapBool).
SkillsWay skillsWay(const Array<bool>& reveals, const Array<bool>& guidance);

}  // namespace fw
