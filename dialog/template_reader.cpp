#include "dialog/template_reader.h"

namespace {

// Every read is checked against the resource's size: a damaged template gives no entries
// rather than a read past its end.
class template_bytes {
 public:
  template_bytes(const void* data, std::size_t size)
      : bytes_(static_cast<const uint8_t*>(data)), size_(size) {}

  bool ok() const { return ok_; }

  uint16_t word() {
    if (!need(2)) return 0;
    const uint16_t value = static_cast<uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return value;
  }
  uint32_t dword() {
    const uint32_t low = word();
    return low | (static_cast<uint32_t>(word()) << 16);
  }
  void skip(std::size_t count) {
    if (need(count)) at_ += count;
  }
  // Items start on 32-bit boundaries from the start of the template.
  void align() {
    const std::size_t aligned = (at_ + 3) & ~static_cast<std::size_t>(3);
    if (aligned > size_) {
      ok_ = false;
      return;
    }
    at_ = aligned;
  }
  std::wstring wide_string() {
    std::wstring text;
    for (uint16_t c = word(); ok_ && c != 0; c = word()) text.push_back(static_cast<wchar_t>(c));
    return text;
  }
  // A field that holds nothing (0), an ordinal (0xFFFF, then the ordinal) or a string.
  template_name name() {
    template_name result;
    const std::size_t start = at_;
    const uint16_t first = word();
    if (first == 0) return result;
    if (first == 0xFFFF) {
      result.ordinal = word();
      return result;
    }
    at_ = start;
    result.text = narrow(wide_string());
    return result;
  }

 private:
  bool need(std::size_t count) {
    if (!ok_ || size_ - at_ < count) ok_ = false;
    return ok_;
  }
  static std::string narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                          length, nullptr, nullptr);
    return text;
  }

  const uint8_t* bytes_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

void read_header(template_bytes& in, dialog_template_info& info, uint16_t& count) {
  if (info.extended) {
    in.skip(4);  // dlgVer, signature
    in.dword();  // help id
    in.dword();  // extended style
    info.style = in.dword();
  } else {
    info.style = in.dword();
    in.dword();  // extended style
  }
  count = in.word();
  in.skip(8);  // x, y, cx, cy
  in.name();   // menu
  in.name();   // window class
  in.name();   // title
  if (info.style & DS_SETFONT) {
    in.word();                      // point size
    if (info.extended) in.skip(4);  // weight, italic, character set
    in.wide_string();
  }
}

control_template read_item(template_bytes& in, bool extended) {
  control_template item;
  in.align();
  if (extended) {
    in.dword();  // help id
    in.dword();  // extended style
    item.style = in.dword();
    in.skip(8);
    item.id = static_cast<int16_t>(in.dword() & 0xFFFF);
  } else {
    item.style = in.dword();
    in.dword();
    in.skip(8);
    item.id = static_cast<int16_t>(in.word());
  }
  item.class_name = in.name();
  item.title = in.name();
  in.skip(in.word());  // creation data
  return item;
}

}  // namespace

std::optional<dialog_template_info> read_dialog_template(const void* data, std::size_t size) {
  if (data == nullptr) return std::nullopt;
  template_bytes in(data, size);
  dialog_template_info info;
  const uint16_t version = in.word();
  const uint16_t signature = in.word();
  info.extended = version == 1 && signature == 0xFFFF;
  in = template_bytes(data, size);
  uint16_t count = 0;
  read_header(in, info, count);
  for (uint16_t i = 0; i < count && in.ok(); ++i)
    info.controls.push_back(read_item(in, info.extended));
  if (!in.ok()) return std::nullopt;
  return info;
}
