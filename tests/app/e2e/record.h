// Reading what the recording AView110.dll wrote: one entry per viewer call.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// The descriptor's words as a call saw them.
struct descriptor_words {
  uint64_t base = 0;
  int32_t element_length = 0;
  int32_t offset = 0;
  uint32_t flags = 0;
  int32_t rank = 0;
  int32_t dims[6] = {};  // extent, stride, lower bound of dimension 1, then of dimension 2
  bool operator==(const descriptor_words&) const = default;
};

std::string describe(const descriptor_words& w);

struct viewer_call {
  std::string name;
  std::map<std::string, std::string> fields;
  descriptor_words words;
  std::vector<uint64_t> table;  // FAGLSHOW: 2000 bit patterns, column by column
  bool table_unreadable = false;
  int64_t number(const std::string& key) const;  // a decimal field, or INT64_MIN
  std::string text(const std::string& key) const;
};

// Every call in the file, in order; an absent file is no call at all.
std::vector<viewer_call> read_record(const std::string& path);
std::vector<std::string> names(const std::vector<viewer_call>& calls);
std::string joined(const std::vector<std::string>& names);

}  // namespace e2e
