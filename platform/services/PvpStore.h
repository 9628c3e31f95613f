// The desktop's stand-in for the cloud database of PVP records: documents at
// "PVP/<name>.json", kept as files under the data folder, readable and
// writable only with an id token of the local authentication.
//
// Contents
//   readPvpRecord ... how the game reads a record that anyone may have written
//   PvpRecordStore .. the document rules, without any transport
// The store behind an HTTP server on a Unix-domain socket is LocalPvpServer
// (LocalPvpServer.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/services/Rest.h"

namespace fw {

class FileStore;
class Log;
class LocalCredentials;
struct ClassInfo;

// How the game reads a PVP record from the database, whoever wrote it, and
// how the store checks one before it keeps it: a body over
// PvpRecordStore::kMaxRecordBytes, one that does not read whole as
// `recordClass` (JsonCodec.h: a value of the wrong kind, a member's key
// twice, nesting past kMaxJsonDepth, truncation) or one holding a number
// that is not finite is refused.
struct PvpRecordRead {
  enum class Refusal : uint8_t { None, TooLarge, Unreadable, NotFinite };
  Refusal refusal = Refusal::None;
  std::string why;               // the refusal in words
  std::shared_ptr<void> record;  // what was read; null for the body `null`
  explicit operator bool() const { return refusal == Refusal::None; }
};
PvpRecordRead readPvpRecord(std::string_view body, const ClassInfo& recordClass);

class PvpRecordStore {
 public:
  // Records live under this folder of the store, one file per name.
  static constexpr const char* kFolder = "localcloud/pvp";
  static constexpr size_t kMaxRecordBytes = 1u << 20;

  // Tokens are checked with the credentials; without them every request is
  // refused.
  PvpRecordStore(FileStore& files, std::shared_ptr<const LocalCredentials> credentials, Log* log = nullptr);

  // The class the game reads records as: a PUT whose body readPvpRecord
  // refuses for it answers 400. Until it is given every PUT answers 500, so
  // that the store never keeps a record it could not check. Any thread.
  void readRecordsAs(const ClassInfo& recordClass) { recordClass_.store(&recordClass); }

  // One request: the method, the path as sent (percent escapes included,
  // with or without a leading '/'), the body and the bearer token. GET of a
  // missing record answers 200 "null"; PUT replaces the record whole and
  // answers it back. A record is bound to the user of the token that first
  // put it: 403 for a PUT with another user's token. The binding is written
  // only once the record is stored, and a record whose binding cannot be
  // written is taken back: a PUT answered 500 leaves the files as they were.
  // 400 for a path outside "PVP/<name>.json" or a refused name, 401 for a
  // missing or unknown token, 405 for other methods, 413 for a body over the
  // limit, 400 for a body that the game would not read as a record, 500 when
  // the file or its folder cannot be read (a folder the file store refuses
  // included: only a record that is not there is `null`) or written. Errors
  // answer {"error": text}. Any thread, but the requests of one record
  // one at a time, in the order they are to take effect: the caller keeps
  // them apart (the store's server gives each record its turns), and
  // those of other records may go on meanwhile.
  RestReply handle(std::string_view method, std::string_view path, std::string_view body, std::string_view token);
  // What handle() answers whatever the body: its refusal of the method,
  // path or token, or nothing when the answer depends on the body. Any
  // thread.
  std::optional<RestReply> refusalBeforeBody(std::string_view method, std::string_view path, std::string_view token);

  // The file name of a player's record: the name with every byte outside
  // letters, digits and '-' written as '_' and two upper-case hex digits.
  // A name whose file names would then be too long for the files (a long
  // name of bytes that all need escaping) is written instead as "_x" and
  // two lower-case hex digits for each of its bytes, which no name of the
  // first form starts with: every good player name is one safe file name of
  // its own, and the records stored under the first form keep their names.
  static std::string fileNameFor(std::string_view playerName);
  // The file of the record a request's path names, as handle() takes the
  // path; nullopt for a path it refuses. Requests with the same file are
  // requests of the same record, whatever the path's spelling.
  static std::optional<std::string> recordFileOf(std::string_view path);

 private:
  // The record's file and the token's user, or the refusal.
  struct Target {
    std::string file;
    std::string uid;
  };
  std::variant<RestReply, Target> target(std::string_view method, std::string_view path, std::string_view token);
  static std::variant<RestReply, std::string> fileOf(std::string_view path);
  RestReply put(const Target& target, std::string_view body);

  FileStore& files_;
  std::shared_ptr<const LocalCredentials> credentials_;
  Log* log_;
  std::atomic<const ClassInfo*> recordClass_{nullptr};
};

// The handler for a ScriptedRestClient that serves the store in process.
ScriptedRestClient::Handler pvpStoreHandler(std::shared_ptr<PvpRecordStore> store);

// The store's answer to a request it refuses: `status` and {"error": text}.
RestReply pvpErrorReply(int status, const std::string& text);

}  // namespace fw
