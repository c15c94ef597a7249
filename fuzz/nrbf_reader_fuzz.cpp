// libFuzzer target for the record reader: any bytes must be refused or read, never crash, and a
// record that is read must write back into bytes that read as the same record.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/nrbf/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  bg::nrbf::ReadUserSave(bytes);
  bg::nrbf::ReadUserProgress(bytes);
  bg::nrbf::ReadAdMobData(bytes);
  const auto record = bg::nrbf::ReadAnyRecord(bytes);
  if (!record) return 0;
  const auto written = std::visit([](const auto& r) { return bg::nrbf::Write(r); }, *record);
  const auto again = bg::nrbf::ReadAnyRecord(written);
  if (!again || !(*again == *record)) std::abort();
  return 0;
}
