/*
 * Each scheduler update, poll() collects the recorded board requests and show() opens the newest
 * as an overlay reading "Loading the scores...". Two loads then run in a chain: the scores first,
 * then the profiles of the players in them, and only when both have answered does fill() add the
 * rows. The token shown_ ties both answers to the board they were asked for: close() drops it, and
 * a late answer is then ignored.
 */
#include "scene/LeaderboardPanel.h"

#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"

namespace fw {

namespace {

// A row holds one line of body text with a little air: twenty of them fit
// between the status line and the close button.
constexpr float kRowHeight = 56;
constexpr int kShownRows = 20;

// Pairs ids and names by index, stopping at the shorter of the two lists, so an id beyond the
// names falls through to the plain title.
std::string boardTitle(const LeaderboardIds& ids, const std::string& board) {
  const std::vector<std::string> all = ids.all();
  for (size_t b = 0; b < all.size() && b < std::size(kBoardNames); ++b)
    if (all[b] == board) return kBoardNames[b];
  return "Leaderboard";
}

}  // namespace

LeaderboardPanel::LeaderboardPanel(Screen& screen, Scheduler& scheduler, LocalGameServices& requests,
                                   GameServices& games, LeaderboardIds ids)
    : screen_(screen), scheduler_(scheduler), requests_(requests), games_(games), ids_(std::move(ids)) {
  scheduler_.onUpdate(this, [this](float) { poll(); });
}

LeaderboardPanel::~LeaderboardPanel() {
  // The update callback holds a bare this, so it has to be gone before the members are.
  scheduler_.forgetOwner(this);
  close();
}

void LeaderboardPanel::poll() {
  // The back key first, so that a board asked for in this frame stays open.
  if (isOpen() && screen_.backKeyDown()) close();
  std::vector<std::string> boards = requests_.takeBoardRequests();
  // Only the last request of a batch is shown: for A then B in one frame, B opens and A is never
  // loaded.
  if (!boards.empty()) show(boards.back());
}

void LeaderboardPanel::show(const std::string& board) {
  // Must come first: close() empties board_ and shown_, which are set just below.
  close();
  board_ = board;
  // The value 0 means nothing; only the token's lifetime counts.
  auto shown = std::make_shared<const int>(0);
  shown_ = shown;

  panel_ = addOverlay(screen_, "LeaderboardPanel", kRenderLayer);
  Ref<Node> dialog = addNode(*panel_, "Dialog", {0, 0}, {980, 1700});
  dialog->addImage().color = kit::kDialogFace;
  // From the top: the title, the status line, whole rows, and the close
  // button at the foot.
  Stack column = Stack::column(innerBox(dialog->size()));
  addLabel(*addNode(*dialog, "Title", column.next(100)), boardTitle(ids_, board), kit::kHeading, kit::kPanelInk);
  status_ = addNode(*dialog, "Status", column.next(50));
  addLabel(*status_, "Loading the scores...", kit::kBodyText, kit::kPanelDim);
  const Box closeBox = column.last(kit::kCloseSide);
  // Twenty rows have nineteen gaps between them: 20 * 56 = 1120, plus 19 gaps.
  const Box listBox = column.next(kShownRows * kRowHeight + (kShownRows - 1) * kit::kGap);
  list_ = addList(*dialog, "List", listBox.at, listBox.size, 1, kit::kGap);
  Ref<Node> closeButton = addTextButton(*dialog, "CloseButton", closeBox.at, {320, closeBox.size.y}, "Close",
                                        kit::kButtonFace, kit::kBodyText);
  closeButton->button()->onClick = [this] { close(); };

  // The callback holds the token weakly, since a strong copy would keep it alive after a close. It
  // touches this only once the lock succeeds, which also covers a destroyed panel, as the
  // destructor closes it.
  games_.loadScores(board, ScoreStart::TopScores, kTopScores, ScoreCollection::Public, ScoreTimeSpan::AllTime,
                    [this, alive = std::weak_ptr<const int>(shown)](const LeaderboardScores& page) {
                      if (alive.lock()) scoresLoaded(page);
                    });
}

void LeaderboardPanel::scoresLoaded(const LeaderboardScores& page) {
  if (page.status != ServiceStatus::Success) {
    status_->text()->setText("The scores could not be loaded.");
    return;
  }
  if (page.scores.empty()) {
    status_->text()->setText("No scores yet.");
    return;
  }
  std::vector<std::string> ids;
  ids.reserve(page.scores.size());
  for (const LeaderboardScore& s : page.scores) ids.push_back(s.userId);
  // The page is captured by value because the profiles may arrive after this call has returned.
  // Until then the status line still says the scores are loading.
  games_.loadProfiles(
      ids, [this, page, alive = std::weak_ptr<const int>(shown_)](const std::vector<PlayerProfile>& profiles) {
        if (alive.lock()) fill(page, profiles);
      });
}

// Joins scores to names by user id and keeps the page's order. Row nodes are numbered by position
// from 1, while the rank shown is the one in the score.
void LeaderboardPanel::fill(const LeaderboardScores& page, const std::vector<PlayerProfile>& profiles) {
  std::map<std::string, std::string> names;
  for (const PlayerProfile& p : profiles) names[p.id] = p.name;
  status_->text()->setText("");
  int row = 0;
  for (const LeaderboardScore& s : page.scores) {
    // With no player entry in the page, no row is highlighted.
    bool own = page.player && page.player->userId == s.userId;
    Color ink = own ? kit::kDarkInk : kit::kPanelInk;
    const Vec2 rowSize{list_->size().x - 2 * kit::kGap, kRowHeight};
    Ref<Node> r = addNode(*list_, "Row" + intText(++row), {0, 0}, rowSize);
    r->addImage().color = own ? kit::kAccent : kit::kRowFace;
    auto it = names.find(s.userId);
    // A player the service has no name for still shows, by id.
    const std::string& name = it != names.end() ? it->second : s.userId;
    // Rank, name and score side by side inside the row's margins.
    Stack across = Stack::row(innerBox(rowSize, kit::kGap));
    addLabel(*addNode(*r, "Rank", across.next(160)), intText(s.rank), kit::kBodyText, ink, TextAlign::MiddleLeft);
    addLabel(*addNode(*r, "Name", across.next(480)), name, kit::kBodyText, ink, TextAlign::MiddleLeft);
    addLabel(*addNode(*r, "Score", across.last(200)), intText(s.value), kit::kBodyText, ink, TextAlign::MiddleRight);
  }
}

void LeaderboardPanel::close() {
  shown_.reset();
  board_.clear();
  // panel_ is emptied before the node is destroyed, so isOpen() is already false during destroy(),
  // and a second close() skips it.
  if (panel_) std::exchange(panel_, {})->destroy();
  status_ = {};
  list_ = {};
}

}  // namespace fw
