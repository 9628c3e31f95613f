/*
 * Keeps players, leaderboards and saved games in files of the local store and answers each request
 * through a posted completion. Requests read their files anew, do the work inside the call, and
 * post only the outcome; the signed-in player and the queued board requests are the state held in
 * memory. Signing in comes first: scores, auth codes and saved games all depend on the signed-in
 * player, and creating or switching a profile clears it. A saved game is opened before it is read
 * or committed, since opening settles conflicts and yields the handle that the other two check.
 * The last part answers the same requests for a build without these services.
 */
#include "platform/services/GameServices.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "platform/core/Log.h"
#include "platform/services/Auth.h"
#include "platform/services/Rest.h"

namespace fw {

using nlohmann::json;

const char* serviceStatusName(ServiceStatus status) {
  switch (status) {
    case ServiceStatus::Success: return "Success";
    case ServiceStatus::NotSignedIn: return "NotSignedIn";
    case ServiceStatus::BadInput: return "BadInput";
    case ServiceStatus::StorageError: return "StorageError";
    case ServiceStatus::Unavailable: return "Unavailable";
  }
  return "Unknown";
}

// Returns an empty string for a good name and the problem otherwise. The name becomes part of a
// file path, so '/' must stay excluded: "slot.1" passes, while ".slot" and "a/b" do not. The
// length is counted in bytes.
std::string savedGameNameError(const std::string& name) {
  if (name.empty() || name.size() > 100) return "A saved game's name has 1 to 100 characters.";
  if (name.front() == '.') return "A saved game's name cannot start with '.'.";
  for (char c : name) {
    bool good =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!good) return "A saved game's name holds only letters, digits, '-', '_' and '.'.";
  }
  return {};
}

namespace {

constexpr const char* kSavedGamesFolder = "localcloud/savedgames";

// A JSON document of the store: null when the file is missing, a failure
// when it cannot be read or parsed.
FileValue<json> readJsonFile(FileStore& files, const std::string& name) {
  FileValue<Bytes> bytes = files.readAll(name);
  if (!bytes) {
    if (bytes.failure() == FileFailure::NotFound) return json();
    return bytes.result();
  }
  // With exceptions turned off, a syntax error gives a discarded value, which the next line turns
  // into an ordinary read failure.
  json doc = json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (doc.is_discarded()) return FileResult::fail(FileFailure::Read, name + " is not valid JSON.");
  return doc;
}

FileResult writeJsonFile(FileStore& files, const std::string& name, const json& doc) {
  std::string text = doc.dump(2) + "\n";
  return files.writeAtomic(name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// A missing key and a value that is not a string both give an empty string, so callers need only
// one check for a bad field.
std::string textField(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------
// Stored forms

struct LocalGameServices::Profiles {
  // The id of the chosen profile. It may be empty or match no entry of the list, so it has to be
  // looked up with find before use.
  std::string current;
  std::vector<PlayerProfile> players;

  // The pointer refers into the vector and is good only until the list changes.
  const PlayerProfile* find(const std::string& id) const {
    for (const PlayerProfile& p : players) {
      if (p.id == id) return &p;
    }
    return nullptr;
  }
};

// A saved game as held in memory; the stored form is a line of JSON for the first two fields and
// the length, followed by the raw bytes.
struct LocalGameServices::StoredGame {
  TimeSpan playedTime;
  std::string description;
  Bytes bytes;
};

namespace {

// One player's best on one board. `order` tells who reached an equal score
// first, who ranks first among equals.
struct BoardEntry {
  std::string id;
  std::string name;
  int64_t score = 0;
  int64_t order = 0;
};

struct Boards {
  // The number handed to the next new best score, on whichever board. It only grows, so a smaller
  // number means an earlier score.
  int64_t nextOrder = 1;
  std::map<std::string, std::vector<BoardEntry>> boards;
};

// A document of the wrong shape fails, but a single bad row or board is passed over so that the
// rest stays usable. What is passed over here is also absent from the next writeBoards, which
// stores just what was read.
FileValue<Boards> readBoards(FileStore& files) {
  FileValue<json> doc = readJsonFile(files, LocalGameServices::kLeaderboardFile);
  if (!doc) return doc.result();
  Boards out;
  if (doc->is_null()) return out;
  if (!doc->is_object()) return FileResult::fail(FileFailure::Read, "The leaderboard file is damaged.");
  // Without a usable counter the numbering starts at 1 again.
  if (auto it = doc->find("next"); it != doc->end() && it->is_number_integer()) out.nextOrder = it->get<int64_t>();
  auto boards = doc->find("boards");
  if (boards == doc->end() || !boards->is_object()) return out;
  for (auto& [board, rows] : boards->items()) {
    if (!rows.is_array()) continue;
    std::vector<BoardEntry>& entries = out.boards[board];
    for (const json& row : rows) {
      if (!row.is_object()) continue;
      auto score = row.find("score");
      auto order = row.find("order");
      BoardEntry e{textField(row, "id"), textField(row, "name"), 0, 0};
      // A row needs an id and a whole-number score; the name may be empty.
      if (e.id.empty() || score == row.end() || !score->is_number_integer()) continue;
      e.score = score->get<int64_t>();
      // A row without an order keeps 0 and so ranks ahead of equal scores numbered from 1 upwards.
      if (order != row.end() && order->is_number_integer()) e.order = order->get<int64_t>();
      entries.push_back(std::move(e));
    }
  }
  return out;
}

// The counter is stored with the rows, so the ranking among equal scores carries on correctly
// after a restart.
FileResult writeBoards(FileStore& files, const Boards& b) {
  json boards = json::object();
  for (const auto& [board, entries] : b.boards) {
    json rows = json::array();
    for (const BoardEntry& e : entries)
      rows.push_back({{"id", e.id}, {"name", e.name}, {"score", e.score}, {"order", e.order}});
    boards[board] = std::move(rows);
  }
  return writeJsonFile(files, LocalGameServices::kLeaderboardFile, json{{"next", b.nextOrder}, {"boards", boards}});
}

}  // namespace

// ---------------------------------------------------------------------------
// LocalGameServices

LocalGameServices::LocalGameServices(FileStore& files, Dispatcher& dispatcher,
                                     std::shared_ptr<LocalCredentials> credentials, std::vector<std::string> boards,
                                     Log* log)
    : files_(files), credentials_(std::move(credentials)), boards_(std::move(boards)), log_(log), poster_(dispatcher) {
  // The authentication must hold the same credentials object to redeem codes issued here; with a
  // private one, made when none is given, its codes stay unknown elsewhere.
  if (!credentials_) credentials_ = std::make_shared<LocalCredentials>();
}

bool LocalGameServices::knowsBoard(const std::string& board) const {
  return std::find(boards_.begin(), boards_.end(), board) != boards_.end();
}

// --- profiles

FileValue<LocalGameServices::Profiles> LocalGameServices::readProfiles() const {
  FileValue<json> doc = readJsonFile(files_, kProfileFile);
  if (!doc) return doc.result();
  Profiles out;
  if (doc->is_null()) return out;
  if (!doc->is_object()) return FileResult::fail(FileFailure::Read, "The profile file is damaged.");
  // Taken as it stands, even if no player has this id; the callers find out through find.
  out.current = textField(*doc, "current");
  if (auto players = doc->find("players"); players != doc->end() && players->is_array()) {
    for (const json& p : *players) {
      if (!p.is_object()) continue;
      PlayerProfile profile{textField(p, "id"), textField(p, "name")};
      // Ids name folders and names name database records: a hand-edited
      // profile that breaks either is skipped.
      if (!FileStore::normalizeName(profile.id) || profile.id.find('/') != std::string::npos ||
          !isValidPlayerName(profile.name) || out.find(profile.id)) {
        // The search covers the entries already accepted, so of two with the same id the first is
        // kept.
        continue;
      }
      out.players.push_back(std::move(profile));
    }
  }
  return out;
}

FileResult LocalGameServices::writeProfiles(const Profiles& p) {
  json players = json::array();
  for (const PlayerProfile& profile : p.players) players.push_back({{"id", profile.id}, {"name", profile.name}});
  return writeJsonFile(files_, kProfileFile, json{{"current", p.current}, {"players", players}});
}

// A file that cannot be read gives an empty list, just as a missing one does. Code that must tell
// the two apart uses readProfiles.
std::vector<PlayerProfile> LocalGameServices::profiles() const {
  FileValue<Profiles> p = readProfiles();
  return p ? p->players : std::vector<PlayerProfile>{};
}

std::optional<PlayerProfile> LocalGameServices::currentProfile() const {
  FileValue<Profiles> p = readProfiles();
  if (!p) return std::nullopt;
  const PlayerProfile* current = p->find(p->current);
  if (!current) return std::nullopt;
  return *current;
}

// Adds a profile and makes it the current one. The name is checked first, then the whole list is
// read, extended and written back. The player is signed out only once the write has succeeded, so
// a failure leaves both the file and the sign-in as they were.
FileValue<PlayerProfile> LocalGameServices::createProfile(const std::string& name) {
  if (std::string problem = playerNameError(name); !problem.empty()) {
    return FileResult::fail(FileFailure::BadName, problem);
  }
  FileValue<Profiles> p = readProfiles();
  if (!p) {
    // A damaged file is not replaced behind the player's back.
    return p.result();
  }
  for (const PlayerProfile& other : p->players) {
    // Names are compared exactly, so two that differ only in case are different profiles.
    if (other.name == name) return FileResult::fail(FileFailure::BadName, "A profile named " + name + " exists.");
  }
  int number = 1;
  char id[32];
  // Takes the lowest free number: with local-0001 and local-0003 present the new id is local-0002.
  // Four digits are a minimum width, so 10000 gives local-10000.
  do {
    std::snprintf(id, sizeof id, "local-%04d", number++);
  } while (p->find(id));
  PlayerProfile profile{id, name};
  p->players.push_back(profile);
  p->current = profile.id;
  if (FileResult written = writeProfiles(*p); !written) return written;
  // The old player must not go on receiving scores and saves; the new one has to sign in first.
  signedIn_.reset();
  return profile;
}

// Only an id in the list can become current. As in createProfile, the sign-in is cleared after a
// successful write and not before.
FileResult LocalGameServices::switchProfile(const std::string& id) {
  FileValue<Profiles> p = readProfiles();
  if (!p) return p.result();
  if (!p->find(id)) return FileResult::fail(FileFailure::NotFound, "No profile has the id " + id + ".");
  p->current = id;
  if (FileResult written = writeProfiles(*p); !written) return written;
  signedIn_.reset();
  return FileResult::success();
}

// --- sign-in

void LocalGameServices::signIn(SignInMode mode, Done done) {
  // Stays empty on every path that fails, and the completion reports just whether it was filled.
  std::optional<PlayerProfile> player;
  FileValue<Profiles> p = readProfiles();
  if (!p) {
    if (log_) log_->failure("Local sign-in: " + p.error());
  } else if (const PlayerProfile* current = p->find(p->current)) {
    // An existing current profile signs in the same way in either mode.
    player = *current;
  } else if (mode == SignInMode::Interactive && p->players.empty()) {
    // Only an interactive sign-in with no profiles at all creates the default player. If profiles
    // exist but the current id matches none of them, the sign-in fails rather than choosing one.
    p->players.push_back({kDefaultPlayerId, kDefaultPlayerName});
    p->current = kDefaultPlayerId;
    // The player counts as signed in only if the new profile reached the file.
    if (FileResult written = writeProfiles(*p); written) player = p->players.back();
    else if (log_) log_->failure("Local sign-in: " + written.error);
  }
  poster_.post([this, player, done = std::move(done)] {
    // The change happens when the completion runs, so calls made right after signIn still see the
    // previous state. A failed sign-in leaves an earlier player in place.
    if (player) signedIn_ = player;
    if (done) done(player.has_value());
  });
}

std::string LocalGameServices::serverAuthCode() {
  // Signed out gives an empty string. Otherwise each call issues a new code, which
  // LocalCredentials accepts once.
  if (!signedIn_) return {};
  return credentials_->issueAuthCode({signedIn_->id, signedIn_->name});
}

// --- leaderboards

void LocalGameServices::reportScore(const std::string& board, int64_t score, Done done) {
  // Every path falls through to the post at the end, so the caller gets an answer whatever
  // happened. Being signed out is reported as false without a log entry.
  bool ok = false;
  if (!signedIn_) {
  } else if (!knowsBoard(board)) {
    if (log_) log_->warning("No leaderboard has the id " + board + ".");
  } else if (FileValue<Boards> b = readBoards(files_); !b) {
    if (log_) log_->failure("Leaderboards: " + b.error());
  } else {
    // Creates the row list when this is the first score on a known board.
    std::vector<BoardEntry>& entries = b->boards[board];
    auto it = std::find_if(entries.begin(), entries.end(), [&](const BoardEntry& e) { return e.id == signedIn_->id; });
    if (it == entries.end()) {
      entries.push_back({signedIn_->id, signedIn_->name, score, b->nextOrder++});
    } else {
      // The stored name follows the profile even when the score is no improvement.
      it->name = signedIn_->name;
      // Only a strictly higher score counts. With a best of 500 at order 3, reporting 500 again
      // keeps order 3, so the player's place among equals is not lost; reporting 600 stores 600
      // with a new order.
      if (score > it->score) {
        it->score = score;
        it->order = b->nextOrder++;
      }
    }
    FileResult written = writeBoards(files_, *b);
    // A score below the best also reports true, because the answer tells whether the file was
    // written.
    ok = written.ok;
    if (!ok && log_) log_->failure("Leaderboards: " + written.error);
  }
  poster_.post([ok, done = std::move(done)] {
    if (done) done(ok);
  });
}

void LocalGameServices::loadScores(const std::string& board, ScoreStart start, int count, ScoreCollection,
                                   ScoreTimeSpan, ScoresDone done) {
  LeaderboardScores page;
  // Starts as a failure and is replaced only when the earlier checks pass; after that, a status of
  // Success means it holds the boards.
  FileValue<Boards> b = FileResult::fail(FileFailure::Read, "not read");
  if (!signedIn_) page.status = ServiceStatus::NotSignedIn;
  else if (!knowsBoard(board) || count <= 0) page.status = ServiceStatus::BadInput;
  else if (b = readBoards(files_); !b) page.status = ServiceStatus::StorageError;

  if (page.status == ServiceStatus::Success) {
    // A board without scores yields an empty list here, and the page comes back successful with no
    // rows.
    std::vector<BoardEntry> entries = b->boards[board];
    // Highest score first, and among equals the one reached earliest.
    std::stable_sort(entries.begin(), entries.end(), [](const BoardEntry& x, const BoardEntry& y) {
      return x.score != y.score ? x.score > y.score : x.order < y.order;
    });
    std::vector<LeaderboardScore> ranked;
    ranked.reserve(entries.size());
    std::optional<size_t> own;
    // Equal scores share a rank and the next lower score skips ahead: 900, 700, 700, 500 get the
    // ranks 1, 2, 2, 4. The comparison with the previous entry relies on the sort above.
    for (size_t i = 0; i < entries.size(); ++i) {
      int32_t rank =
          i > 0 && entries[i].score == entries[i - 1].score ? ranked.back().rank : static_cast<int32_t>(i + 1);
      ranked.push_back({entries[i].id, rank, entries[i].score});
      if (entries[i].id == signedIn_->id) own = i;
    }
    size_t n = ranked.size();
    // Asking for more rows than exist gives all of them, which also keeps the subtraction below
    // from going under zero.
    size_t rows = std::min(n, static_cast<size_t>(count));
    size_t first = 0;
    // Places the player mid-page, then shifts the page to stay within the list. With 10 entries
    // and 5 rows, index 5 starts at 3, index 0 starts at 0, and index 9 would start at 7 but is
    // held to 5. A player without a score gets the top of the board.
    if (start == ScoreStart::PlayerCentered && own) {
      size_t half = rows / 2;
      first = *own > half ? *own - half : 0;
      first = std::min(first, n - rows);
    }
    page.scores.assign(ranked.begin() + static_cast<std::ptrdiff_t>(first),
                       ranked.begin() + static_cast<std::ptrdiff_t>(first + rows));
    // The player's own score is returned even when it lies outside the page.
    if (own) page.player = ranked[*own];
  }
  poster_.post([page = std::move(page), done = std::move(done)] {
    if (done) done(page);
  });
}

void LocalGameServices::loadProfiles(const std::vector<std::string>& ids, ProfilesDone done) {
  std::vector<PlayerProfile> found;
  if (signedIn_) {
    // The names the service knows: the local accounts, and the names the
    // boards recorded with each score (players of other profiles files).
    std::map<std::string, std::string> names;
    // If the boards cannot be read, the local profiles alone are searched.
    if (FileValue<Boards> b = readBoards(files_)) {
      for (const auto& [board, entries] : b->boards) {
        for (const BoardEntry& e : entries) names[e.id] = e.name;
      }
    }
    // Written after the board names, so a local profile's present name wins over one recorded with
    // an old score.
    for (const PlayerProfile& p : profiles()) names[p.id] = p.name;
    // The answer follows the order of the request and leaves out unknown ids, so it can be shorter
    // than the request. Match the results by id and not by position.
    for (const std::string& id : ids) {
      if (auto it = names.find(id); it != names.end()) found.push_back({id, it->second});
    }
  }
  poster_.post([found = std::move(found), done = std::move(done)] {
    if (done) done(found);
  });
}

void LocalGameServices::showBoard(const std::string& board) {
  if (!signedIn_ || !knowsBoard(board)) {
    if (log_) log_->warning("Leaderboard " + board + " not shown: " + (signedIn_ ? "unknown board." : "signed out."));
    return;
  }
  // Nothing is drawn here; the request waits until takeBoardRequests collects it.
  boardRequests_.push_back(board);
}

// Hands over the waiting requests in the order they were made and leaves the queue empty, so each
// is delivered once.
std::vector<std::string> LocalGameServices::takeBoardRequests() { return std::exchange(boardRequests_, {}); }

// --- saved games

std::string LocalGameServices::savedGameFile(const std::string& owner, const std::string& name, bool conflict) const {
  // For the owner local-0001 and the name slot1 this gives
  // localcloud/savedgames/local-0001/slot1.save, or slot1.conflict.save for the rival version.
  return std::string(kSavedGamesFolder) + "/" + owner + "/" + name + (conflict ? ".conflict.save" : ".save");
}

// Has three outcomes: a failure when the file is unreadable or damaged, an empty optional when
// there is no such file, and otherwise the game. Callers must test both layers.
FileValue<std::optional<LocalGameServices::StoredGame>> LocalGameServices::readStoredGame(
    const std::string& file) const {
  FileValue<Bytes> raw = files_.readAll(file);
  if (!raw) {
    if (raw.failure() == FileFailure::NotFound) return std::optional<StoredGame>();
    return raw.result();
  }
  auto damaged = [&] { return FileResult::fail(FileFailure::Read, file + " is damaged."); };
  // The first newline ends the header. Newlines inside the description are escaped by the JSON
  // writer, and those in the game's bytes come later, so neither can be mistaken for it.
  auto newline = std::find(raw->begin(), raw->end(), static_cast<uint8_t>('\n'));
  if (newline == raw->end()) return damaged();
  json meta = json::parse(raw->begin(), newline, nullptr, false);
  if (!meta.is_object()) return damaged();
  auto ticks = meta.find("playedTimeTicks");
  auto length = meta.find("length");
  if (ticks == meta.end() || !ticks->is_number_integer() || length == meta.end() || !length->is_number_unsigned()) {
    return damaged();
  }
  size_t remaining = static_cast<size_t>(raw->end() - newline - 1);
  // Reveals a file that was cut short or added to: a header that says 5 with 3 bytes after the
  // newline counts as damaged.
  if (length->get<uint64_t>() != remaining) return damaged();
  StoredGame game{TimeSpan{ticks->get<int64_t>()}, textField(meta, "description"), Bytes(newline + 1, raw->end())};
  return std::optional<StoredGame>(std::move(game));
}

// The header must stay on one line, as readStoredGame splits the file at the first newline; dump
// without an indent ensures that.
FileResult LocalGameServices::writeStoredGame(const std::string& file, const StoredGame& game) {
  std::string meta =
      json{{"playedTimeTicks", game.playedTime.ticks}, {"description", game.description}, {"length", game.bytes.size()}}
          .dump() +
      "\n";
  // Both parts go into a single atomic write, without first being joined in memory. A failed
  // header write skips the bytes and fails the whole.
  return files_.writeAtomic(file, [&](ByteSink& sink) {
    return sink.write(meta.data(), meta.size()) && sink.write(game.bytes.data(), game.bytes.size());
  });
}

// Stores a rival version beside the signed-in player's saved game without touching the main file.
// The next openSavedGame of that name finds it and settles the conflict.
FileResult LocalGameServices::injectConflict(const std::string& name, const Bytes& bytes, TimeSpan playedTime,
                                             const std::string& description) {
  if (!signedIn_) return FileResult::fail(FileFailure::Create, "Sign in before storing a saved game.");
  if (std::string problem = savedGameNameError(name); !problem.empty()) {
    return FileResult::fail(FileFailure::BadName, problem);
  }
  return writeStoredGame(savedGameFile(signedIn_->id, name, true), StoredGame{playedTime, description, bytes});
}

void LocalGameServices::openSavedGame(const std::string& name, SavedGameDone done) {
  ServiceStatus status = ServiceStatus::Success;
  SavedGameMeta meta;
  meta.name = name;
  if (!signedIn_) {
    status = ServiceStatus::NotSignedIn;
  } else if (!savedGameNameError(name).empty()) {
    status = ServiceStatus::BadInput;
  } else {
    std::string mainFile = savedGameFile(signedIn_->id, name, false);
    std::string conflictFile = savedGameFile(signedIn_->id, name, true);
    // Both versions are read before anything is changed, so if either is unreadable the open fails
    // with the two files untouched.
    FileValue<std::optional<StoredGame>> current = readStoredGame(mainFile);
    FileValue<std::optional<StoredGame>> other = readStoredGame(conflictFile);
    if (!current || !other) {
      if (log_) log_->failure("Saved game " + name + ": " + (current ? other.error() : current.error()));
      status = ServiceStatus::StorageError;
    } else {
      std::optional<StoredGame>& kept = *current;
      if (*other) {
        // The longer played time wins; on a tie the version in place stays.
        if (!kept || (*other)->playedTime > kept->playedTime) {
          // The winner goes into the main file before the conflict file is removed. If this write
          // fails, both versions are still there for the next open to compare.
          if (FileResult written = writeStoredGame(mainFile, **other); !written) {
            if (log_) log_->failure("Saved game " + name + ": " + written.error);
            status = ServiceStatus::StorageError;
          } else {
            kept = std::move(*other);
          }
        }
        if (status == ServiceStatus::Success) files_.remove(conflictFile);
      }
      if (status == ServiceStatus::Success) {
        meta.owner = signedIn_->id;
        // Marks the handle as usable; checkHandle refuses one without it.
        meta.open = true;
        // A game that was never stored still opens successfully, as a handle without stored
        // details, so that a first commit is possible.
        if (kept) {
          meta.playedTime = kept->playedTime;
          meta.description = kept->description;
          meta.length = kept->bytes.size();
        }
      }
    }
  }
  poster_.post([status, meta = std::move(meta), done = std::move(done)] {
    if (done) done(status, meta);
  });
}

// Compares the handle with the player signed in now, so one opened before a change of profile is
// refused as NotSignedIn. The name is checked again because the handle comes from the caller and
// its name goes into a file path.
ServiceStatus LocalGameServices::checkHandle(const SavedGameMeta& game) const {
  if (!signedIn_ || game.owner != signedIn_->id) return ServiceStatus::NotSignedIn;
  if (!game.open || !savedGameNameError(game.name).empty()) return ServiceStatus::BadInput;
  return ServiceStatus::Success;
}

void LocalGameServices::readSavedGame(const SavedGameMeta& game, SavedBytesDone done) {
  ServiceStatus status = checkHandle(game);
  Bytes bytes;
  if (status == ServiceStatus::Success) {
    FileValue<std::optional<StoredGame>> stored = readStoredGame(savedGameFile(game.owner, game.name, false));
    if (!stored) {
      if (log_) log_->failure("Saved game " + game.name + ": " + stored.error());
      status = ServiceStatus::StorageError;
    } else if (*stored) {
      bytes = std::move((*stored)->bytes);
    }
  }
  poster_.post([status, bytes = std::move(bytes), done = std::move(done)] {
    if (done) done(status, bytes);
  });
}

// Replaces the stored game whole, without comparing played times; only openSavedGame does that.
void LocalGameServices::commitSavedGame(const SavedGameMeta& game, const SavedGameUpdate& update, const Bytes& bytes,
                                        SavedGameDone done) {
  ServiceStatus status = checkHandle(game);
  SavedGameMeta meta = game;
  // Exactly the limit is still accepted. The size is looked at only for a valid handle, so a
  // handle problem is reported first.
  if (status == ServiceStatus::Success && bytes.size() > kMaxSavedGameBytes) status = ServiceStatus::BadInput;
  if (status == ServiceStatus::Success) {
    FileResult written = writeStoredGame(savedGameFile(game.owner, game.name, false),
                                         StoredGame{update.playedTime, update.description, bytes});
    if (!written) {
      if (log_) log_->failure("Saved game " + game.name + ": " + written.error);
      status = ServiceStatus::StorageError;
    } else {
      meta.playedTime = update.playedTime;
      meta.description = update.description;
      meta.length = bytes.size();
      // The returned handle is closed, so another commit needs a new openSavedGame. After a
      // failure the handle goes back as it came, still open if it was.
      meta.open = false;
    }
  }
  poster_.post([status, meta = std::move(meta), done = std::move(done)] {
    if (done) done(status, meta);
  });
}

// ---------------------------------------------------------------------------
// UnavailableGameServices

void UnavailableGameServices::signIn(SignInMode, Done done) {
  poster_.post([done = std::move(done)] {
    if (done) done(false);
  });
}

void UnavailableGameServices::reportScore(const std::string&, int64_t, Done done) {
  // Both completions take a single bool, so signIn's posted false serves here as well.
  signIn(SignInMode::Silent, std::move(done));
}

void UnavailableGameServices::loadScores(const std::string&, ScoreStart, int, ScoreCollection, ScoreTimeSpan,
                                         ScoresDone done) {
  poster_.post([done = std::move(done)] {
    if (done) done(LeaderboardScores{ServiceStatus::Unavailable, {}, std::nullopt});
  });
}

void UnavailableGameServices::loadProfiles(const std::vector<std::string>&, ProfilesDone done) {
  poster_.post([done = std::move(done)] {
    if (done) done({});
  });
}

void UnavailableGameServices::openSavedGame(const std::string& name, SavedGameDone done) {
  // The name is copied because the caller's string may be gone when the completion runs.
  poster_.post([name, done = std::move(done)] {
    SavedGameMeta meta;
    meta.name = name;
    if (done) done(ServiceStatus::Unavailable, meta);
  });
}

void UnavailableGameServices::readSavedGame(const SavedGameMeta&, SavedBytesDone done) {
  poster_.post([done = std::move(done)] {
    if (done) done(ServiceStatus::Unavailable, Bytes());
  });
}

void UnavailableGameServices::commitSavedGame(const SavedGameMeta& game, const SavedGameUpdate&, const Bytes&,
                                              SavedGameDone done) {
  // Gives the caller's handle back unchanged, copied so that it outlives the call.
  poster_.post([game, done = std::move(done)] {
    if (done) done(ServiceStatus::Unavailable, game);
  });
}

}  // namespace fw
