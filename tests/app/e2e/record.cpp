/*
 * Reads a line-per-call record file into viewer_call entries. Each ordinary line starts a new
 * call: its first word is the name, and the remaining key=value words become fields. A "words"
 * field is also parsed into descriptor_words. A line starting with "table" adds hex numbers to the
 * table of the most recent call. The remaining helpers format descriptors, look up fields and join
 * call names for test failure messages.
 */
#include "record.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e {

namespace {

// The fields are comma-separated: a hex base, length, offset, hex flags, rank and six dims. For
// example, "1f00,8,0,3,2,10,8,1,5,80,1" gives base 0x1f00, rank 2 and dims {10,8,1,5,80,1}; fields
// that fail to scan keep their zero defaults.
descriptor_words parse_words(const std::string& text) {
  descriptor_words w;
  // Base and flags are read into the widths that %llx and %lx expect, then narrowed.
  unsigned long long base = 0;
  unsigned long flags = 0;
  std::sscanf(text.c_str(), "%llx,%d,%d,%lx,%d,%d,%d,%d,%d,%d,%d", &base, &w.element_length,
              &w.offset, &flags, &w.rank, &w.dims[0], &w.dims[1], &w.dims[2], &w.dims[3],
              &w.dims[4], &w.dims[5]);
  w.base = base;
  w.flags = static_cast<uint32_t>(flags);
  return w;
}

}  // namespace

std::string describe(const descriptor_words& w) {
  // snprintf truncates any description longer than 199 characters.
  char text[200];
  std::snprintf(
      text, sizeof text,
      "{base %llx, length %d, offset %d, flags %08lx, rank %d, (%d, %d, %d), (%d, %d, %d)}",
      static_cast<unsigned long long>(w.base), w.element_length, w.offset,
      static_cast<unsigned long>(w.flags), w.rank, w.dims[0], w.dims[1], w.dims[2], w.dims[3],
      w.dims[4], w.dims[5]);
  return text;
}

int64_t viewer_call::number(const std::string& key) const {
  const auto found = fields.find(key);
  // INT64_MIN marks an absent key; a present but non-numeric value parses as 0.
  if (found == fields.end()) return INT64_MIN;
  return std::strtoll(found->second.c_str(), nullptr, 10);
}

std::string viewer_call::text(const std::string& key) const {
  const auto found = fields.find(key);
  return found == fields.end() ? std::string("<absent>") : found->second;
}

std::vector<viewer_call> read_record(const std::string& path) {
  std::vector<viewer_call> calls;
  // A missing file makes the first getline fail, so the result is empty.
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "table") {
      // A table line that comes before any call has nowhere to go and is dropped.
      if (calls.empty()) continue;
      std::string word;
      while (words >> word) {
        // Numbers read before "unreadable" stay in the table; the rest of the line is ignored.
        if (word == "unreadable") {
          calls.back().table_unreadable = true;
          break;
        }
        calls.back().table.push_back(std::strtoull(word.c_str(), nullptr, 16));
      }
      continue;
    }
    // A blank line still produces a call, with an empty name.
    viewer_call call;
    call.name = first;
    std::string field;
    while (words >> field) {
      const size_t eq = field.find('=');
      // Words without '=' are skipped. Splitting at the first '=' lets values contain '=', and a
      // repeated key keeps its last value.
      if (eq == std::string::npos) continue;
      call.fields[field.substr(0, eq)] = field.substr(eq + 1);
    }
    if (call.fields.count("words") != 0) call.words = parse_words(call.fields["words"]);
    calls.push_back(call);
  }
  return calls;
}

std::vector<std::string> names(const std::vector<viewer_call>& calls) {
  std::vector<std::string> out;
  for (const viewer_call& c : calls) out.push_back(c.name);
  return out;
}

std::string joined(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& s : list) out += (out.empty() ? "" : " ") + s;
  return out.empty() ? "<none>" : out;
}

}  // namespace e2e
