// The VPD text file (see VpdText.h).
#include "VpdText.h"

#include "FwUpgInterp.h"
#include "InventoryFiles.h"
#include "NvmVpdTable.h"
#include "PrintMsg.h"
#include "TextFileIo.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr u32_t kVpdRevision = 1;
constexpr u8_t kVpdTextIdTag = 0x82, kVpdTextReadOnlyTag = 0x90;
constexpr u32_t kVpdTextFieldHead = 3, kVpdTextRvMax = 255;

const char* const kValidNames[] = {"PRODUCT NAME", "PRODUCT_NAME", "PN", "EC", "MN", "SN",
                                   "YA",           "FN",           "CC", "FC", "YB"};

struct HeadLine {
  const char* text;
  int width;
};
const HeadLine kVpdTextHead[] = {
    {"#############################################################################", 77},
    {";", 77},
    {";  Example VPD text file", 77},
    {";", 77},
    {";", 77},
    {";  Notes:", 77},
    {";  1. Each Comment line starts with either \"#\" or ;", 75},
    {";  2. Text file include VPD-R, VPD-W regions", 77},
    {";  3. Each region starts with the title [REGION=VPD-R] or [REGION=VPD-W]", 77},
    {";  4. Each line includes: Field name=Field_type (Text/Binary), \"Field data\"", 75},
    {";  5. Supports both upper and lower case.", 77},
    {"#############################################################################\n", 77},
    {"# Revision for future enhancements. Currently, only revision 1 is supported  ", 77},
};

void VpdTextFail(const std::string& text) { print_msg(text.c_str(), kMsgFailure); }

std::string VpdTextUpper(std::string s) {
  strtoupr(&s[0]);
  return s;
}
std::string VpdTextLower(std::string s) {
  strtolwr(&s[0]);
  return s;
}

// Binary data: blank-separated hexadecimal bytes of one or two digits.
bool HexBytes(const std::string& data, std::vector<u8_t>* bytes) {
  size_t at = 0;
  while ((at = data.find_first_not_of(' ', at)) != std::string::npos) {
    const size_t end = std::min(data.find(' ', at), data.size());
    const std::string word = data.substr(at, end - at);
    if (word.size() > 2 || !isxdigit(static_cast<unsigned char>(word[0])) ||
        (word.size() == 2 && !isxdigit(static_cast<unsigned char>(word[1]))))
      return false;
    bytes->push_back(static_cast<u8_t>(strtoul(word.c_str(), nullptr, 16)));
    at = end;
  }
  return true;
}

// What the reader gathers from the file.
struct VpdFile {
  _vpd_table_t table;
  u32_t needed = 0, declared = 0, revision = 0;
  bool inReadOnly = false, inWritable = false, nameSeen = false, serialSeen = false;
};

bool AddField(VpdFile* f, const char* name, const u8_t* value, size_t length) {
  if (f->table.field_count == kVpdTableFields) {
    VpdTextFail(vtinv::Format("VPD file parsing error: more than %u fields\n", kVpdTableFields));
    return false;
  }
  if (length > kVpdDataMax) {
    VpdTextFail(vtinv::Format("VPD file parsing error: field data string length is longer than %u\n", kVpdDataMax));
    return false;
  }
  _vpd_field_t& t = f->table.fields[f->table.field_count++];
  t.keyword[0] = name[0];
  t.keyword[1] = name[0] != '\0' ? name[1] : '\0';
  t.keyword[2] = '\0';
  memcpy(t.value, value, length);
  t.length = static_cast<u8_t>(length);
  f->needed += static_cast<u32_t>(length) + kVpdTextFieldHead;
  return true;
}

// A region title: false after its message.
bool ReadRegion(VpdFile* f, const std::string& upper) {
  if (upper.find("VPD-R") != std::string::npos) {
    f->inReadOnly = true, f->inWritable = false;
    u32_t size = 0;
    if (tcl_al_get_vpd_r_size(upper.c_str(), &size) != 0) {
      VpdTextFail("VPD file parsing error: VPD-R size invalid\n");
      return false;
    }
    if (size % 4 != 0) {
      VpdTextFail("VPD file parsing error: VPD-R size should be a multiple of 4\n");
      return false;
    }
    if (size > kVpdRMaxSize) {
      VpdTextFail(vtinv::Format("VPD file parsing error: VPD-R size exceed maximum allowed size %u\n", kVpdRMaxSize));
      return false;
    }
    f->declared = size;
    return true;
  }
  if (upper.find("VPD-W") != std::string::npos) {
    f->inWritable = true, f->inReadOnly = false;
    return true;
  }
  VpdTextFail("VPD file parsing error: Unknown region title, should be either VPD-R or VPD-W\n");
  return false;
}

// A field line of the read-only area: false after its message.
bool ReadField(VpdFile* f, const std::string& line, const char* serial, const char* overrideData,
               const char* overrideName) {
  std::string name, type, data;
  if (tcl_al_parse_vpd_line(line.c_str(), &name, &type, &data) != 0) {
    VpdTextFail(vtinv::Format("VPD file incorrect format: in line [%s]\n", line.substr(0, line.find_first_of(" \t\r\n")).c_str()));
    VpdTextFail("Should include field_name=field_type(Text/Binary), \"field_data\" - as well as newline at end of file\n");
    return false;
  }
  if (name.size() > kVpdFieldNameMax) {
    VpdTextFail(vtinv::Format("VPD file parsing error: field name (%s) string length is longer than %u\n", name.c_str(),
                       kVpdFieldNameMax));
    return false;
  }
  if (verify_vpd_field_name(&name[0]) != 0) {
    VpdTextFail(vtinv::Format("VPD file parsing error: field name %s is incorrect\n", name.c_str()));
    VpdTextFail("VPD file parsing error: field name should be PRODUCT NAME/PN/EC/MN/SN/FN/CC/FC/YB/Vx\n");
    return false;
  }
  const bool productName = name == "PRODUCT NAME";
  if (!productName && name.size() > 2) {
    VpdTextFail(vtinv::Format("VPD file parsing error: field name (%s) string length is longer than %d\n", name.c_str(), 2));
    return false;
  }
  const std::string kind = VpdTextLower(type);
  if (kind != "text" && kind != "binary") {
    VpdTextFail(vtinv::Format("VPD file parsing error: field type %s is incorrect\n", kind.c_str()));
    VpdTextFail("VPD file parsing error: field type should be Text or Binary\n");
    return false;
  }
  if (data.size() > kVpdDataMax) {
    VpdTextFail(vtinv::Format("VPD file parsing error: field data string length is longer than %u\n", kVpdDataMax));
    return false;
  }
  if (data.empty()) {
    VpdTextFail("VPD file parsing error: field data is empty\n");
    return false;
  }
  if (productName) {
    if (data.size() > kVpdNameMax) {
      VpdTextFail(vtinv::Format("VPD file parsing error: product name string length is longer than %u\n", kVpdNameMax));
      return false;
    }
    memset(f->table.product_name, 0, sizeof f->table.product_name);
    memcpy(f->table.product_name, data.data(), data.size());
    f->table.product_name_len = static_cast<uint16_t>(data.size());
    f->nameSeen = true;
    f->needed += static_cast<u32_t>(data.size());
    return true;
  }
  if (kind == "binary") {
    std::vector<u8_t> bytes;
    if (!HexBytes(data, &bytes)) {
      VpdTextFail(vtinv::Format("VPD file parsing error: field data %s is not a list of hexadecimal bytes\n", data.c_str()));
      return false;
    }
    return AddField(f, name.c_str(), bytes.data(), bytes.size());
  }
  std::string value = data;
  if (name == "SN") f->serialSeen = true;
  if (name == "SN" && serial != nullptr) value = serial;
  else if (overrideName != nullptr && overrideData != nullptr && name == overrideName) value = overrideData;
  return AddField(f, name.c_str(), reinterpret_cast<const u8_t*>(value.data()), value.size());
}

// The image of the gathered file: empty after a message when refused.
std::vector<u8_t> BuildImage(VpdFile* f, const char* serial, u32_t morvik) {
  if (!f->serialSeen && serial != nullptr && !AddField(f, "SN", reinterpret_cast<const u8_t*>(serial), strlen(serial)))
    return {};
  if (f->table.field_count == 0 && !f->nameSeen) {
    VpdTextFail("VPD file parsing error: either empty or doesn't include [REGION=VPD-R] title\n");
    return {};
  }
  if (!f->nameSeen) {
    VpdTextFail("VPD file parsing error: Missing Product Name\n");
    return {};
  }
  f->needed += 6;
  if (f->declared < f->needed) {
    VpdTextFail(vtinv::Format("VPD file parsing error: VPD-R size %u is below the %u bytes the fields need\n", f->declared,
                       f->needed));
    return {};
  }
  std::vector<u8_t> image;
  if (morvik != 0) {
    image = create_vpd_image(&f->table, f->declared, f->revision);
  } else if (vpd_rv_length(&f->table, f->declared) > kVpdTextRvMax) {
    VpdTextFail(vtinv::Format("VPD file parsing error: remaining length at RV TAG exceeds 255\nPlease reduce size in tag "
                       "[REGION=VPD-R, %u]\n",
                       f->declared));
  } else {
    image = create_vpd_image_zr4(&f->table, f->declared, f->revision);
  }
  if (image.empty()) VpdTextFail("Failed to create VPD image!\n");
  return image;
}

// The text of a field's data: up to its first zero byte.
std::string FieldText(const u8_t* data, u32_t length) {
  return std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), length));
}

// The text file of a checked, byte-order-corrected image: false after a
// message when a tag is not where it belongs.
bool VpdText(const std::vector<u8_t>& img, u32_t size, std::string* text) {
  if (img[4] != kVpdTextIdTag) {
    VpdTextFail(vtinv::Format("VPD file dumping error: Expected ID TAG 0x%x is missing (read 0x%x)\n", kVpdTextIdTag, img[4]));
    return false;
  }
  u32_t revision;
  memcpy(&revision, img.data(), 4);
  const u32_t nameLength = img[5] | u32_t{img[6]} << 8;
  if (7 + nameLength + kVpdTextFieldHead > size) {
    VpdTextFail(vtinv::Format("VPD file dumping error: product name length (0x%x) > image size (0x%x)\n", nameLength, size));
    return false;
  }
  for (const HeadLine& l : kVpdTextHead) *text += vtinv::Format("%-*s\n", l.width, l.text);
  *text += vtinv::Format("Revision = %d\n\n", static_cast<int>(revision));
  *text += vtinv::Format("[REGION=VPD-R, %u]\n", size - 8);
  *text += vtinv::Format("Product Name=Text,\"%s\"\n", FieldText(img.data() + 7, nameLength).c_str());
  u32_t at = 7 + nameLength;
  if (img[at] != kVpdTextReadOnlyTag) {
    VpdTextFail(vtinv::Format("VPD file dumping error: Expected VPD-R TAG 0x%x is missing (read 0x%x)\n", kVpdTextReadOnlyTag,
                       img[at]));
    return false;
  }
  int64_t remaining = img[at + 1] | u32_t{img[at + 2]} << 8;
  if (remaining > size - 8) {
    VpdTextFail(vtinv::Format("VPD file dumping error: VPD-R length (0x%x) > image size (0x%x)\n",
                       static_cast<u32_t>(remaining), size - 8));
    return false;
  }
  at += kVpdTextFieldHead;
  while (remaining > 0 && at + kVpdTextFieldHead <= size) {
    const char name[3] = {static_cast<char>(img[at]), static_cast<char>(img[at + 1]), '\0'};
    if (strcmp(name, "RV") == 0) break;
    const u32_t n = std::min<u32_t>(img[at + 2], size - (at + kVpdTextFieldHead));
    *text += vtinv::Format("%s=Text,\"%s\"\n", name, FieldText(img.data() + at + kVpdTextFieldHead, n).c_str());
    remaining -= img[at + 2] + kVpdTextFieldHead;
    at += kVpdTextFieldHead + img[at + 2];
  }
  return true;
}

}  // namespace

int verify_vpd_field_name(char* name) {
  strtoupr(name);
  if (name[0] == 'V') return 0;
  for (const char* valid : kValidNames)
    if (strcmp(name, valid) == 0) return 0;
  return 1;
}

int tcl_al_parse_vpd_line(const char* line, std::string* name, std::string* type, std::string* data) {
  const char* eq = strchr(line, '=');
  if (eq == nullptr) return 1;
  const char* comma = strchr(eq + 1, ',');
  if (comma == nullptr) return 1;
  const char* open = strchr(comma + 1, '"');
  const char* close = open != nullptr ? strchr(open + 1, '"') : nullptr;
  if (close == nullptr) return 1;
  *name = TrimBlanks(std::string(line, eq));
  *type = TrimBlanks(std::string(eq + 1, comma));
  *data = TrimBlanks(std::string(open + 1, close));
  return 0;
}

int tcl_al_get_vpd_r_size(const char* line, u32_t* size) {
  const char* eq = strchr(line, '=');
  const char* comma = eq != nullptr ? strchr(eq + 1, ',') : nullptr;
  const char* close = comma != nullptr ? strchr(comma + 1, ']') : nullptr;
  if (close == nullptr) return 1;
  const std::string number = TrimBlanks(std::string(comma + 1, close));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return 1;
  const unsigned long value = strtoul(number.c_str(), nullptr, 10);
  if (value > 0xFFFFFFFFul) return 1;
  *size = static_cast<u32_t>(value);
  return 0;
}

namespace {

// The reader over the file's lines.
std::vector<u8_t> ReadVpdLines(const std::vector<std::string>& lines, u32_t* size, const char* serial,
                               const char* override_data, const char* override_name, u32_t morvik) {
  *size = 0;
  VpdFile f;
  memset(&f.table, 0, sizeof f.table);
  for (const std::string& line : lines) {
    if (line[0] == '#' || line[0] == ';' || line.find_first_of("=,") == std::string::npos) continue;
    const std::string upper = VpdTextUpper(line);
    if (upper.find("REVISION") != std::string::npos) {
      if (TextRevisionValue(upper) != long{kVpdRevision}) {
        VpdTextFail(vtinv::Format("VPD file parsing error: VPD-R version is not as expected version %u\n", kVpdRevision));
        return {};
      }
      f.revision = kVpdRevision;
      f.needed += 4;
    } else if (upper.find("REGION") != std::string::npos) {
      if (!ReadRegion(&f, upper)) return {};
    } else if (f.inReadOnly) {
      if (!ReadField(&f, line, serial, override_data, override_name)) return {};
    } else if (f.inWritable) {
      VpdTextFail("VPD-W fields are not supported\n");
      return {};
    }
  }
  std::vector<u8_t> image = BuildImage(&f, serial, morvik);
  if (!image.empty()) *size = f.declared + (morvik != 0 ? 4 : 0);
  return image;
}

}  // namespace

std::vector<u8_t> tcl_al_read_vpd_text_file(const char* path, u32_t* size, const char* serial,
                                            const char* override_data, const char* override_name, u32_t morvik) {
  *size = 0;
  std::vector<std::string> lines;
  if (!ReadTextFileLines(path, &lines)) return {};
  return ReadVpdLines(lines, size, serial, override_data, override_name, morvik);
}

std::vector<u8_t> get_default_vpd_data(const char* text, u32_t* size, const char* serial, const char* override_data) {
  *size = 0;
  if (text == nullptr) return {};
  // The text is read as the file it would be, line by line, without
  // writing it anywhere.
  std::vector<std::string> lines;
  for (const char* at = text; *at != '\0';) {
    const char* end = strchr(at, '\n');
    const size_t n = end != nullptr ? static_cast<size_t>(end - at) + 1 : strlen(at);
    lines.emplace_back(at, n);
    at += n;
  }
  return ReadVpdLines(lines, size, serial, override_data, "V4", 0);
}

int tcl_al_write_vpd_text_file(const char* path, const u8_t* image, u32_t size) {
  if (image == nullptr) return 1;
  if (size % 4 != 0) {
    VpdTextFail("VPD file dumping error: VPD-R size should be a multiple of 4\n");
    return 1;
  }
  if (size > kVpdRMaxSize + 8) {
    VpdTextFail(vtinv::Format("VPD file dumping error: VPD-R size exceed maximum allowed size %u\n", kVpdRMaxSize));
    return 1;
  }
  if (size < 8 + kVpdTextFieldHead + kVpdTextFieldHead) {
    VpdTextFail(vtinv::Format("VPD file dumping error: Expected ID TAG 0x%x is missing (read 0x%x)\n", kVpdTextIdTag,
                       size > 4 ? image[4] : 0));
    return 1;
  }
  // NVRAM hands the image over as words whose bytes are reversed.
  std::vector<u8_t> img(image, image + size);
  for (u32_t i = 0; i < size; i += 4) std::swap(img[i], img[i + 3]), std::swap(img[i + 1], img[i + 2]);
  const int fd = OpenTextDump(path);
  if (fd == kTextFileNotEmpty) VpdTextFail("Dumping VPD image failed ! output file allready exists\n");
  if (fd < 0) return 1;
  std::string text;
  const bool ok = VpdText(img, size, &text);
  if (!WriteTextDump(fd, text) || !ok) return 1;
  printfWrapper("VPD image was parsed succesfully into %s\n", path);
  return 0;
}
