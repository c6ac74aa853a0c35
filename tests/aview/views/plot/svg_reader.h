// An SVG document read back by the system's XML reader (xmllite, under Wine): its elements in
// order, each with its attributes, its text and the classes of the groups around it.
#pragma once

#include <windows.h>

#include <xmllite.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace aview::plot {

// An element of the document: its name, attributes, text, and the classes of the groups
// around it, innermost last.
struct element {
  std::wstring name;
  std::map<std::wstring, std::wstring> attributes;
  std::wstring text;
  std::vector<std::wstring> groups;

  bool in(const wchar_t* group) const {
    for (const auto& g : groups)
      if (g == group) return true;
    return false;
  }
  double number(const wchar_t* attribute) const {
    const auto found = attributes.find(attribute);
    return found == attributes.end() ? NAN : std::wcstod(found->second.c_str(), nullptr);
  }
};

inline std::vector<element> read_svg(const std::string& document, std::wstring& error) {
  std::vector<element> all;
  using create_reader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
  HMODULE library = LoadLibraryW(L"xmllite.dll");
  const auto create = library ? reinterpret_cast<create_reader>(reinterpret_cast<void*>(
                                    GetProcAddress(library, "CreateXmlReader")))
                              : nullptr;
  if (create == nullptr) {
    error = L"no XML reader";
    return all;
  }
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, document.size());
  std::memcpy(GlobalLock(memory), document.data(), document.size());
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  IXmlReader* reader = nullptr;
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream)) ||
      FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader), nullptr)) ||
      FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
      FAILED(reader->SetInput(stream))) {
    error = L"reader not set up";
  } else {
    std::vector<std::wstring> groups;
    XmlNodeType type{};
    HRESULT result = S_OK;
    while ((result = reader->Read(&type)) == S_OK) {
      const wchar_t* value = nullptr;
      if (type == XmlNodeType_Element) {
        element e;
        reader->GetLocalName(&value, nullptr);
        e.name = value;
        e.groups = groups;
        const bool empty = reader->IsEmptyElement();
        for (HRESULT a = reader->MoveToFirstAttribute(); a == S_OK;
             a = reader->MoveToNextAttribute()) {
          const wchar_t* name = nullptr;
          reader->GetLocalName(&name, nullptr);
          reader->GetValue(&value, nullptr);
          e.attributes[name] = value;
        }
        reader->MoveToElement();
        if (e.name == L"g" && !empty) groups.push_back(e.attributes[L"class"]);
        all.push_back(std::move(e));
      } else if (type == XmlNodeType_EndElement) {
        reader->GetLocalName(&value, nullptr);
        if (std::wstring(value) == L"g" && !groups.empty()) groups.pop_back();
      } else if (type == XmlNodeType_Text && !all.empty()) {
        reader->GetValue(&value, nullptr);
        all.back().text += value;
      }
    }
    if (FAILED(result)) error = L"not well-formed";
  }
  if (reader) reader->Release();
  if (stream) stream->Release();
  return all;
}

}  // namespace aview::plot
