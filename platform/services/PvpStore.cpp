/*
 * Answers GET and PUT of JSON records kept one file each, with a second file beside each claimed
 * record that holds its owner's user id. A request passes through target(), which settles the
 * token, then the path, then the method; a GET then reads the file, while a PUT goes through
 * put(), which checks the body, the owner and the writes in that order. Refusals travel back as
 * ready replies in a variant, so a caller returns them unchanged. Nothing here locks: put() reads
 * and then writes the same two files, so two requests for one record must not overlap.
 */
#include "platform/services/PvpStore.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/files/FileStore.h"
#include "platform/savefile/JsonCodec.h"
#include "platform/services/Auth.h"

namespace fw {

namespace {

// Every float and double a record reaches, nested records and their arrays
// included. A record read from JSON owns its graph, and JSON has no cycles.
bool allFinite(const void* object, const ClassInfo& c) {
  // The first value that is not finite ends the walk, at whatever depth it lies. Kinds without a
  // case below hold nothing to check here and pass.
  for (const MemberInfo& m : c.members) {
    switch (m.kind) {
      case MemberKind::Single:
        if (!std::isfinite(m.field<float>(object))) return false;
        break;
      case MemberKind::Double:
        if (!std::isfinite(m.field<double>(object))) return false;
        break;
      case MemberKind::SingleArray:
        for (float v : m.field<Array<float>>(object))
          if (!std::isfinite(v)) return false;
        break;
      case MemberKind::DoubleArray:
        for (double v : m.field<Array<double>>(object))
          if (!std::isfinite(v)) return false;
        break;
      case MemberKind::Record: {
        const ClassInfo& r = *m.recordClass();
        // The accessor takes a non-const address, hence the cast; the object is only read. A null
        // reference passes, as do a null array, a null list and null elements further down.
        std::shared_ptr<void> nested = r.getRef(m.address(const_cast<void*>(object)));
        if (nested && !allFinite(nested.get(), r)) return false;
        break;
      }
      case MemberKind::RecordArray: {
        const ClassInfo& r = *m.recordClass();
        std::shared_ptr<void> store = r.getArray(m.address(const_cast<void*>(object)));
        if (!store) break;
        for (int32_t i = 0, n = r.arrayLength(store.get()); i < n; ++i) {
          std::shared_ptr<void> e = r.arrayGet(store.get(), i);
          if (e && !allFinite(e.get(), r)) return false;
        }
        break;
      }
      case MemberKind::RecordList: {
        const ClassInfo& r = *m.recordClass();
        std::shared_ptr<void> store = r.getList(m.address(const_cast<void*>(object)));
        if (!store) break;
        for (int32_t i = 0, n = r.listCount(store.get()); i < n; ++i) {
          std::shared_ptr<void> e = r.listGet(store.get(), i);
          if (e && !allFinite(e.get(), r)) return false;
        }
        break;
      }
      default: break;
    }
  }
  return true;
}

}  // namespace

// The text goes through the JSON library, so quotes and control characters in it are escaped. The
// `replace` handler puts U+FFFD in place of invalid UTF-8, where the default handler would throw
// and leave the client without an answer.
RestReply pvpErrorReply(int status, const std::string& text) {
  // The text may quote bytes of a body that are not UTF-8.
  const std::string body =
      nlohmann::json{{"error", text}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return RestReply{status, body, std::nullopt};
}

// The checks run from cheap to costly: the length before any parsing, and the walk over the
// numbers only on a record that was read whole. A body of exactly 1048576 bytes is still read; one
// of 1048577 is TooLarge.
PvpRecordRead readPvpRecord(std::string_view body, const ClassInfo& recordClass) {
  PvpRecordRead read;
  if (body.size() > PvpRecordStore::kMaxRecordBytes) {
    read.refusal = PvpRecordRead::Refusal::TooLarge;
    read.why = std::to_string(body.size()) + " bytes, over the " + std::to_string(PvpRecordStore::kMaxRecordBytes) +
               " a record may have";
    return read;
  }
  if (JsonResult r = readJson(body, recordClass, read.record); !r) {
    read.refusal = PvpRecordRead::Refusal::Unreadable;
    read.why = r.error;
    return read;
  }
  // The body `null` gives no record, and that is no refusal: callers test the result itself and
  // not `record`.
  if (read.record && !allFinite(read.record.get(), recordClass)) {
    read.refusal = PvpRecordRead::Refusal::NotFinite;
    read.why = "a number that is not finite";
    // The record was built by now, so it is dropped, lest a caller that looks only at `record` use
    // it.
    read.record = nullptr;
  }
  return read;
}

// `files` is kept by reference and must outlive the store. `log` may be null, so each use of it is
// guarded.
PvpRecordStore::PvpRecordStore(FileStore& files, std::shared_ptr<const LocalCredentials> credentials, Log* log)
    : files_(files), credentials_(std::move(credentials)), log_(log) {}

// Distinct names get distinct files because '_' is itself escaped: "A b" becomes "A_20b.json" and
// "A_b" becomes "A_5Fb.json". The result has no folder; fileOf() puts it in front. A change to
// either form would orphan the records already stored under it.
std::string PvpRecordStore::fileNameFor(std::string_view playerName) {
  static const char upper[] = "0123456789ABCDEF";
  static const char lower[] = "0123456789abcdef";
  constexpr std::string_view recordEnding = ".json";
  constexpr std::string_view ownerEnding = ".json.owner";
  std::string out;
  for (char ch : playerName) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (plain) {
      out.push_back(ch);
    } else {
      // The byte's high half comes first: 0xC3 gives 'C' and then '3'. Upper case matters only in
      // that 'x' can never follow the '_', which keeps the "_x" form apart.
      out.push_back('_');
      out.push_back(upper[c >> 4]);
      out.push_back(upper[c & 0xF]);
    }
  }
  // The owner entry's is the longest name kept for a record.
  if (FileStore::normalizeName(std::string(kFolder) + "/" + out + std::string(ownerEnding)))
    return out + std::string(recordEnding);
  // Two characters a byte where the form above takes up to three: every
  // name of up to kMaxPlayerNameBytes fits.
  out = "_x";
  // All bytes are written as hex here, the plain ones too: "Ab" would give "_x4162.json".
  for (char ch : playerName) {
    unsigned char c = static_cast<unsigned char>(ch);
    out.push_back(lower[c >> 4]);
    out.push_back(lower[c & 0xF]);
  }
  return out + std::string(recordEnding);
}

std::variant<RestReply, std::string> PvpRecordStore::fileOf(std::string_view path) {
  if (path.starts_with("/")) path.remove_prefix(1);
  constexpr std::string_view prefix = "PVP/";
  constexpr std::string_view suffix = ".json";
  // The size test refuses an empty name: "PVP/.json" is 9 characters, just the prefix's 4 and the
  // suffix's 5. It also keeps the subtraction below from wrapping.
  if (!path.starts_with(prefix) || !path.ends_with(suffix) || path.size() <= prefix.size() + suffix.size()) {
    return pvpErrorReply(400, "Only PVP/<name>.json is served.");
  }
  std::string_view segment = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  // Separators are looked for before unescaping, so only raw ones are refused here; an escaped one
  // such as %2F reaches playerNameError() as part of the name.
  if (segment.find_first_of("/?#") != std::string_view::npos)
    return pvpErrorReply(400, "Only PVP/<name>.json is served.");
  // Unescaping comes before the file name is made, so "PVP/Ab.json" and "/PVP/%41b.json" name the
  // same record.
  std::optional<std::string> name = unescapePathSegment(segment);
  if (!name) return pvpErrorReply(400, "The record name has a malformed escape.");
  if (std::string problem = playerNameError(*name); !problem.empty()) return pvpErrorReply(400, problem);
  return std::string(kFolder) + "/" + fileNameFor(*name);
}

// Needs no token, so requests can be grouped by record before they are authorised; the refusal's
// wording is dropped.
std::optional<std::string> PvpRecordStore::recordFileOf(std::string_view path) {
  std::variant<RestReply, std::string> file = fileOf(path);
  if (std::string* named = std::get_if<std::string>(&file)) return std::move(*named);
  return std::nullopt;
}

std::variant<RestReply, PvpRecordStore::Target> PvpRecordStore::target(std::string_view method, std::string_view path,
                                                                       std::string_view token) {
  // The order of the checks decides which refusal is given: a bad token answers 401 even when the
  // path and method are wrong too. An empty token is refused whatever the lookup returns.
  std::optional<std::string> uid = credentials_ ? credentials_->uidForToken(std::string(token)) : std::nullopt;
  if (token.empty() || !uid) return pvpErrorReply(401, "Permission denied: sign in first.");
  std::variant<RestReply, std::string> file = fileOf(path);
  if (RestReply* refusal = std::get_if<RestReply>(&file)) return std::move(*refusal);
  if (method != "GET" && method != "PUT") return pvpErrorReply(405, "Only GET and PUT are served.");
  return Target{std::move(std::get<std::string>(file)), std::move(*uid)};
}

// Runs the same target() as handle(), so the two agree on the rules. handle() looks the token up
// again, so one that stops being accepted while the body arrives is still refused.
std::optional<RestReply> PvpRecordStore::refusalBeforeBody(std::string_view method, std::string_view path,
                                                           std::string_view token) {
  std::variant<RestReply, Target> t = target(method, path, token);
  if (RestReply* refusal = std::get_if<RestReply>(&t)) return std::move(*refusal);
  return std::nullopt;
}

RestReply PvpRecordStore::handle(std::string_view method, std::string_view path, std::string_view body,
                                 std::string_view token) {
  std::variant<RestReply, Target> t = target(method, path, token);
  if (RestReply* refusal = std::get_if<RestReply>(&t)) return std::move(*refusal);
  const Target& to = std::get<Target>(t);
  if (method == "PUT") return put(to, body);

  // Only a record that is not there is `null`: a folder the store may not
  // read (another user's, one others may write, one that does not open)
  // is a failure, which the game must not take for "no record".
  const auto unread = [&](const std::string& why) {
    if (log_) log_->error("PVP store: " + why);
    return pvpErrorReply(500, "The record could not be read.");
  };
  // The size is asked first so that an oversized file is not loaded. A file that goes missing
  // between the two calls still answers `null`, since both treat NotFound alike.
  FileValue<uint64_t> size = files_.size(to.file);
  if (!size) return size.failure() == FileFailure::NotFound ? RestReply::ok("null") : unread(size.error());
  if (*size > kMaxRecordBytes) return pvpErrorReply(500, "The stored record is too large.");
  FileValue<Bytes> bytes = files_.readAll(to.file);
  if (!bytes) return bytes.failure() == FileFailure::NotFound ? RestReply::ok("null") : unread(bytes.error());
  return RestReply::ok(std::string(bytes->begin(), bytes->end()));
}

// Each check that can refuse comes before the first write, so those refusals leave both files
// untouched.
RestReply PvpRecordStore::put(const Target& to, std::string_view body) {
  if (body.size() > kMaxRecordBytes) return pvpErrorReply(413, "The record is too large.");
  const ClassInfo* recordClass = recordClass_.load();
  if (!recordClass) {
    if (log_) log_->failure("PVP store: no record class to check records with");
    return pvpErrorReply(500, "The store cannot check records.");
  }
  // What the game would refuse to read is never kept.
  if (PvpRecordRead read = readPvpRecord(body, *recordClass); !read)
    return pvpErrorReply(400, "The game would not read the record: " + read.why);
  // A record belongs to the user who first put it; nobody else may
  // replace it.
  const std::string ownerFile = to.file + ".owner";
  // Three outcomes: an owner that must match the user id byte for byte, NotFound for an unclaimed
  // record, and any other failure, which must not pass for unclaimed or another user could take
  // the record.
  FileValue<Bytes> owner = files_.readAll(ownerFile);
  if (owner) {
    if (std::string(owner->begin(), owner->end()) != to.uid)
      return pvpErrorReply(403, "Permission denied: the record belongs to another player.");
  } else if (owner.failure() != FileFailure::NotFound) {
    if (log_) log_->error("PVP store: " + owner.error());
    return pvpErrorReply(500, "The record could not be written.");
  }
  // An unclaimed record already there (one kept before records had owners)
  // is put back if the claim on the new one fails.
  std::optional<Bytes> before;
  // The old bytes have to be read before the write below replaces them. If they cannot be read the
  // PUT stops here, as it could not be undone later.
  if (!owner) {
    FileValue<Bytes> old = files_.readAll(to.file);
    if (old) {
      before = std::move(*old);
    } else if (old.failure() != FileFailure::NotFound) {
      if (log_) log_->error("PVP store: " + old.error());
      return pvpErrorReply(500, "The record could not be written.");
    }
  }
  auto data = reinterpret_cast<const uint8_t*>(body.data());
  FileResult written = files_.writeAtomic(to.file, std::span<const uint8_t>(data, body.size()));
  if (!written) {
    if (log_) log_->failure("PVP store: " + written.error);
    return pvpErrorReply(500, "The record could not be written.");
  }
  // The owner has just been matched, so the claim stands and needs no second write.
  if (owner) return RestReply::ok(std::string(body));
  // Only a record that is stored is claimed, and a record is kept only
  // with its claim: without it the next player's PUT would take it.
  auto id = reinterpret_cast<const uint8_t*>(to.uid.data());
  FileResult bound = files_.writeAtomic(ownerFile, std::span<const uint8_t>(id, to.uid.size()));
  if (bound) return RestReply::ok(std::string(body));
  if (log_) log_->failure("PVP store: " + bound.error);
  // With `before` set the earlier record is restored; without it there was none, so the new file
  // is removed. The client gets 500 whether or not this succeeds.
  FileResult undone = before ? files_.writeAtomic(to.file, *before) : files_.remove(to.file);
  if (!undone && log_) log_->failure("PVP store: the unclaimed record stays: " + undone.error);
  return pvpErrorReply(500, "The record's owner could not be written.");
}

// The handler shares ownership of the store and runs handle() on the thread that calls it, so its
// callers must keep the requests of one record apart themselves.
ScriptedRestClient::Handler pvpStoreHandler(std::shared_ptr<PvpRecordStore> store) {
  return [store](const RestCall& call) { return store->handle(call.method, call.path, call.body, call.token); };
}

}  // namespace fw
