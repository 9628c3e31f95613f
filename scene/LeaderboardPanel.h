// The desktop's leaderboard screen. The local game services only record
// which boards the game asked to show; this takes those requests once a
// frame and shows the board as a plain list: its top scores with rank, name
// and score, the player's own row highlighted, and a Close button (the back
// key closes it too). A new request replaces the board on show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"

namespace fw {

class Screen;

// The three boards' names as the player reads them, in the order of
// LeaderboardIds::all() and of the game's board numbers.
inline constexpr const char* kBoardNames[3] = {"World board", "Tower board", "PVP board"};

class LeaderboardPanel {
 public:
  // How many of the best scores the list shows.
  static constexpr int kTopScores = 100;
  // Above the game's panels, below the advert panel.
  static constexpr int32_t kRenderLayer = 900;

  // Starts polling the local layer's board requests, and loads each board
  // through `games`, the game's services in front of that layer. The
  // screen, the scheduler and the services must outlive the panel.
  // `ids` name the boards the title shows by name; another board's title is
  // plainly "Leaderboard".
  LeaderboardPanel(Screen& screen, Scheduler& scheduler, LocalGameServices& requests, GameServices& games,
                   LeaderboardIds ids = {});
  ~LeaderboardPanel();
  LeaderboardPanel(const LeaderboardPanel&) = delete;
  LeaderboardPanel& operator=(const LeaderboardPanel&) = delete;

  // Opens the board (in place of one on show) and loads its scores.
  void show(const std::string& board);
  void close();

  // "LeaderboardPanel" under the canvas root while a board is on show, else
  // null. Its "Dialog" holds "Title", "Status", "List" and "CloseButton";
  // the list's rows "Row1", "Row2", ... hold "Rank", "Name" and "Score".
  const Ref<Node>& panel() const { return panel_; }
  bool isOpen() const { return static_cast<bool>(panel_); }
  // The board on show; "" when closed.
  const std::string& board() const { return board_; }

 private:
  void poll();
  void scoresLoaded(const LeaderboardScores& page);
  void fill(const LeaderboardScores& page, const std::vector<PlayerProfile>& profiles);

  Screen& screen_;
  Scheduler& scheduler_;
  LocalGameServices& requests_;
  GameServices& games_;
  LeaderboardIds ids_;
  Ref<Node> panel_;
  Ref<Node> status_;
  Ref<Node> list_;
  std::string board_;
  // Alive while the board it was made for is on show: completions that
  // arrive after a close (or for a replaced board) find it gone.
  std::shared_ptr<const int> shown_;
};

}  // namespace fw
