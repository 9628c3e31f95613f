#include "persistence/KeepRule.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/files/FileStore.h"

namespace fw {

int32_t slotOfFile(std::string_view name) {
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  for (int32_t k = 0; k < 3; ++k)
    if (name == kSaveFiles.slotMain[k] || name == kSaveFiles.slotBackup[k]) return k;
  return -1;
}

bool stampedLater(const HeldFile& main, const HeldFile& backup) {
  if (main.held != Held::Whole || backup.held != Held::Whole) return false;
  return main.stamp.ticks != 0 && backup.stamp.ticks != 0 && main.stamp < backup.stamp;
}

bool savedLater(const HeldFile& main, const HeldFile& backup, DateTime now) {
  return stampedLater(main, backup) && main.stamp.kind == backup.stamp.kind &&
         main.stamp.kind != DateKind::LocalAmbiguousDst && backup.stamp <= now;
}

SlotRule slotRule(const HeldFile& main, const HeldFile& backup, DateTime now) {
  SlotRule rule;
  // A link may lead to the player's own copy of the character (a file
  // synced elsewhere) as well as to anything else: it is not read, and the
  // slot is neither played from its other file, which may be older, nor
  // made new over it.
  for (auto [file, part] : {std::pair{&main, SlotPart::Main}, std::pair{&backup, SlotPart::Backup}})
    if (file->held == Held::Link) rule.links.push_back(part);
  if (!rule.links.empty()) {
    rule.fate = SlotFate::Links;
    return rule;
  }
  const bool mainWhole = main.held == Held::Whole;
  const bool backupWhole = backup.held == Held::Whole;
  // Beside a file that loads, the other one's name is written anew by the
  // next save (the main file by the first battle's, the backup by the
  // autosave's), and the slot still holds the one loaded: it is moved.
  const auto moved = [&](SlotPart part, const HeldFile& file) {
    rule.keeps.push_back({part, keepTagOf(file.held), kindRule(FileKind::Slot).besideTaken});
  };
  if (mainWhole && backupWhole) {
    rule.fate = SlotFate::Loads;
    // The stamps cannot tell a failed main write from a clock set back, so
    // the whole file not loaded is kept, whichever it is.
    if (savedLater(main, backup, now)) {
      rule.loads = SlotPart::Backup;
      rule.passedOver = PassedOver::BackupNewer;
      moved(SlotPart::Main, main);
    } else if (stampedLater(main, backup)) {
      rule.passedOver = now < backup.stamp ? PassedOver::AfterNow : PassedOver::NotForSure;
      moved(SlotPart::Backup, backup);
    }
    return rule;
  }
  if (mainWhole) {
    rule.fate = SlotFate::Loads;
    if (backup.held == Held::Damaged) moved(SlotPart::Backup, backup);
    return rule;
  }
  rule.backupMessage = main.held == Held::Damaged;
  if (backupWhole) {
    rule.fate = SlotFate::Loads;
    rule.loads = SlotPart::Backup;
    if (main.held == Held::Damaged) moved(SlotPart::Main, main);
    return rule;
  }
  rule.cloudMessage = backup.held == Held::Missing || backup.held == Held::Damaged;
  if (main.held != Held::Damaged && backup.held != Held::Damaged) return rule;
  // None loads: the slot is not played, and its files are all that may be
  // left of the character. Moved, both would leave the slot looking free,
  // and the next start or a tap would make a new character there; one
  // moved beside one copied would keep it looking used but change what the
  // window and the terminal say of it at the next start. Both are copied,
  // so the slot stays as found until the player makes it anew.
  rule.fate = SlotFate::Damaged;
  for (auto [file, part] : {std::pair{&main, SlotPart::Main}, std::pair{&backup, SlotPart::Backup}})
    if (file->held == Held::Damaged)
      rule.keeps.push_back({part, keepTagOf(file->held), kindRule(FileKind::Slot).noneTaken});
  return rule;
}

FileOf fileOfName(std::string_view name) {
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  std::string put(name);
  for (const char* tag : {"-damaged-", "-kept-"})
    if (const size_t at = put.rfind(tag); at != std::string::npos)
      put = put.substr(0, at) + ".dat" == kSaveFiles.copy ? "" : put.substr(0, at) + ".dat";
  if (put == kSaveFiles.account || put == kSaveFiles.accountBackup) return {FileKind::Account};
  if (put == kSaveFiles.copy) return {FileKind::Copy};
  return {FileKind::Slot, std::max(slotOfFile(put), 0)};
}

std::optional<SlotKeep> restoreKeep(SlotPart part, Held held) {
  if (held == Held::Missing || held == Held::Empty) return std::nullopt;
  return SlotKeep{part, keepTagOf(held), KeepWay::Copy};
}

// ---------------------------------------------------------------------------
// Kept names

namespace {

const char* tagText(KeepTag tag) { return tag == KeepTag::Damaged ? "damaged" : "kept"; }

std::string_view stemOf(std::string_view name) {
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  return name.ends_with(".dat") ? name.substr(0, name.size() - 4) : name;
}

}  // namespace

std::string keptName(std::string_view name, KeepTag tag, uint64_t n) {
  return std::string(stemOf(name)) + "-" + tagText(tag) + "-" + std::to_string(n) + ".dat";
}

std::optional<uint64_t> keptNumber(std::string_view name, std::string_view kept) {
  const std::string_view stem = stemOf(name);
  if (!kept.starts_with(stem) || !kept.ends_with(".dat")) return std::nullopt;
  kept.remove_prefix(stem.size());
  kept.remove_suffix(4);
  for (KeepTag tag : {KeepTag::Damaged, KeepTag::Kept}) {
    const std::string prefix = std::string("-") + tagText(tag) + "-";
    if (!kept.starts_with(prefix)) continue;
    const std::string_view digits = kept.substr(prefix.size());
    uint64_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc{} || end != digits.data() + digits.size() || digits.empty() || digits.front() == '0')
      return std::nullopt;
    return n;
  }
  return std::nullopt;
}

KeptKind keptKindOf(std::string_view name) {
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (const int32_t slot = slotOfFile(name); slot >= 0)
    return {{kSaveFiles.slotMain[slot], kSaveFiles.slotBackup[slot]}, "slot " + intText(slot + 1)};
  if (name == kSaveFiles.account || name == kSaveFiles.accountBackup)
    return {{kSaveFiles.account, kSaveFiles.accountBackup}, "the account file"};
  if (name == kSaveFiles.copy) return {{kSaveFiles.copy}, "the copy file"};
  return {{std::string(name)}, std::string(name)};
}

std::string keptBoundReason(std::string_view name) {
  return keptKindOf(name).owner + " keeps its " + intText(kKeptPerKind) + " newest kept files";
}

namespace {

// The kept files among `names` of the files `of`, with their numbers.
std::vector<std::pair<uint64_t, std::string>> keptOf(const std::vector<std::string>& of,
                                                     const std::vector<std::string>& names) {
  std::vector<std::pair<uint64_t, std::string>> kept;
  for (const std::string& entry : names)
    for (const std::string& file : of)
      if (std::optional<uint64_t> n = keptNumber(file, entry)) kept.emplace_back(*n, entry);
  return kept;
}

}  // namespace

std::vector<std::string> keptBeyondBound(std::string_view name, const std::vector<std::string>& names) {
  std::vector<std::pair<uint64_t, std::string>> kept = keptOf(keptKindOf(name).files, names);
  if (kept.size() <= kKeptPerKind) return {};
  // Numbers run across the kind's files, so the lowest is the oldest.
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> beyond;
  for (size_t i = 0; i + kKeptPerKind < kept.size(); ++i) beyond.push_back(kept[i].second);
  return beyond;
}

void removeKeptBeyondBound(FileStore& files, std::string_view name,
                           const std::function<bool(const std::string&)>& spare, const RemovalTold& told) {
  FileValue<std::vector<std::string>> listed = files.list();
  if (!listed) return;
  for (const std::string& old : keptBeyondBound(name, *listed)) {
    if (spare && spare(old)) continue;
    if (told.removing) told.removing(old);
    FileResult removed = files.remove(old);
    if (!removed && told.failed) told.failed(old, removed.error);
  }
}

// ---------------------------------------------------------------------------
// Keeping a file aside

namespace {

// A file kept aside may be of any size, so it is read a piece at a time:
// `take` gets each piece from the start on, and stops the reading by
// returning false. True when every piece was read and taken.
bool eachPiece(ByteSource& file, const std::function<bool(const uint8_t*, size_t)>& take) {
  constexpr size_t kPiece = 64 * 1024;
  Bytes piece(kPiece);
  if (!file.seek(0)) return false;
  for (uint64_t left = file.length(); left > 0;) {
    const auto n = static_cast<size_t>(std::min<uint64_t>(left, kPiece));
    if (!file.read(piece.data(), n) || !take(piece.data(), n)) return false;
    left -= n;
  }
  return true;
}

bool sameBytes(ByteSource& a, ByteSource& b) {
  Bytes other;
  return a.length() == b.length() && b.seek(0) && eachPiece(a, [&](const uint8_t* bytes, size_t n) {
           other.resize(n);
           return b.read(other.data(), n) && std::equal(bytes, bytes + n, other.begin());
         });
}

}  // namespace

KeptAside keepFileAside(FileStore& files, Log& log, const std::string& name, KeepTag tag, KeepWay way,
                        const char* why) {
  const std::string path = files.pathOf(name);
  const auto notKept = [&](const std::string& reason) {
    log.failure("Could not keep " + path + ": " + reason);
    KeptAside r;
    r.error = reason;
    return r;
  };
  FileValue<std::unique_ptr<ByteSource>> opened = files.open(name);
  if (!opened) return notKept(opened.error());
  // A folder that cannot be listed hides no kept file from the numbering:
  // each name is still looked at before it is taken.
  FileValue<std::vector<std::string>> listed = files.list();
  const std::vector<std::string> names = listed ? *listed : std::vector<std::string>{};
  // A name of its own: bytes copied over another name of the same file
  // (`cp` writes into the file it finds) would change what is kept.
  const auto alone = [&](const std::string& file) {
    FileValue<uint64_t> count = files.nameCount(file);
    return count && *count == 1;
  };
  // Kept at an earlier start: the same file is not kept twice, nor told of
  // again.
  for (const auto& [n, kept] : keptOf({name}, names))
    if (FileValue<std::unique_ptr<ByteSource>> old = files.open(kept);
        old && sameBytes(**opened, **old) && alone(kept)) {
      KeptAside r;
      r.kept = kept;
      return r;
    }
  // One count for all of a kind's kept files, so that the highest number
  // is the newest, whichever file and tag.
  uint64_t n = 1;
  for (const auto& [taken, kept] : keptOf(keptKindOf(name).files, names)) n = std::max(n, taken + 1);
  std::string kept = keptName(name, tag, n);
  // A name that cannot be looked at may be taken.
  for (Presence taken = files.exists(kept); !taken.missing(); taken = files.exists(kept)) {
    if (taken.unknown()) return notKept(taken.error());
    kept = keptName(name, tag, ++n);
  }
  KeptAside r;
  r.kept = kept;
  r.now = true;
  // A move keeps the very file under one name only, and costs no room: a
  // disk too full for a copy still takes it. A file with a second name
  // would take that along, and is copied.
  if (way == KeepWay::Move && alone(name)) {
    opened->reset();
    r.moved = files.rename(name, kept).ok;
    if (!r.moved) {
      opened = files.open(name);
      if (!opened) return notKept(opened.error());
    }
  }
  if (!r.moved) {
    ByteSource& source = **opened;
    FileResult written = files.writeAtomic(kept, [&](ByteSink& sink) {
      return eachPiece(source, [&](const uint8_t* bytes, size_t count) { return sink.write(bytes, count); });
    });
    if (!written) {
      KeptAside failed = notKept(source.ok() ? written.error : "could not read it: " + source.error());
      // The name was free, so a file there now (or one that cannot be
      // looked at) is the copy.
      if (!files.exists(kept).missing()) failed.strayCopy = kept;
      return failed;
    }
  }
  // Kept whole, so nothing went wrong: news for the player when there is a
  // reason to give, else the developer's line.
  const std::string line = "Kept " + path + " as " + files.pathOf(kept);
  if (why) log.notice(line + ": " + why);
  else log.error(line);
  return r;
}

}  // namespace fw
