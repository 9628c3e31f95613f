// libFuzzer target for the JSON record reader with the PVP record's member
// table: the text other players' games put into the database. The first
// byte picks the reader (even: one record, odd: a list of records); the
// rest is the text. A text that reads must write back and read again to the
// same text: the writer is canonical, so equal text means equal records.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/savefile/JsonCodec.h"
#include "records/PvpStats.h"

namespace {

void expectStable(const void* record, const fw::ClassInfo& c) {
  const std::string text = fw::writeJson(record, c);
  std::shared_ptr<void> back;
  fw::JsonResult again = fw::readJson(text, c, back);
  if (!again || fw::writeJson(back.get(), c) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fw::ClassInfo& c = fw::PvpStats::classInfo();
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    std::shared_ptr<void> record;
    if (fw::readJson(text, c, record)) expectStable(record.get(), c);
  } else {
    std::vector<std::shared_ptr<void>> records;
    if (fw::readJsonList(text, c, records))
      for (const std::shared_ptr<void>& r : records) expectStable(r.get(), c);
  }
  return 0;
}
