// NXcanSAS reader through the HDF5 C library. String attributes are read in
// every form HDF5 stores them (variable or fixed length, ASCII or UTF-8, null-
// or space-padded) and compared exactly. Every length the file declares is
// checked against the file's size and a sane bound before a buffer is made.
// The library runs in a separate reading process (reading_process.h), so that a
// crash or hang inside it fails this file alone.
#include "nxcansas_reader.h"

#include <hdf5.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "curve_rows.h"
#include "q_units.h"
#include "reading_process.h"

namespace {

// No scattering curve has more points than this; a larger declared length is a
// damaged or hostile file, refused before any buffer is made.
constexpr hssize_t kMaxPoints = 10'000'000;
// Attribute strings (class names, axis names, units) are short.
constexpr std::size_t kMaxAttributeBytes = 65'536;
constexpr hssize_t kMaxAttributeElements = 1024;

// Closes an HDF5 handle when it goes out of scope.
class Handle {
 public:
  Handle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
  ~Handle() {
    if (id_ >= 0) close_(id_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  hid_t get() const { return id_; }
  bool ok() const { return id_ >= 0; }

 private:
  hid_t id_;
  herr_t (*close_)(hid_t);
};

// A string attribute of an object (the first element of an array of strings),
// "" when it is missing, not a string or implausibly long.
std::string string_attribute(hid_t object, const char* name) {
  if (H5Aexists(object, name) <= 0) return "";
  Handle attribute(H5Aopen(object, name, H5P_DEFAULT), H5Aclose);
  if (!attribute.ok()) return "";
  Handle type(H5Aget_type(attribute.get()), H5Tclose);
  if (!type.ok() || H5Tget_class(type.get()) != H5T_STRING) return "";
  Handle space(H5Aget_space(attribute.get()), H5Sclose);
  const hssize_t count = H5Sget_simple_extent_npoints(space.get());
  if (count < 1 || count > kMaxAttributeElements) return "";
  // The memory type takes the file's character set: HDF5 does not convert
  // between ASCII and UTF-8 and refuses the read otherwise.
  Handle memory(H5Tcopy(H5T_C_S1), H5Tclose);
  H5Tset_cset(memory.get(), H5Tget_cset(type.get()));
  if (H5Tis_variable_str(type.get()) > 0) {
    H5Tset_size(memory.get(), H5T_VARIABLE);
    std::vector<char*> values(static_cast<std::size_t>(count), nullptr);
    if (H5Aread(attribute.get(), memory.get(), values.data()) < 0) return "";
    std::string text;
    if (values[0] != nullptr) text.assign(values[0], strnlen(values[0], kMaxAttributeBytes));
    H5Dvlen_reclaim(memory.get(), space.get(), H5P_DEFAULT, values.data());
    return text;
  }
  const std::size_t size = H5Tget_size(type.get());
  if (size == 0 || size > kMaxAttributeBytes) return "";
  // Null-padded in memory: every stored character is kept (a null-terminated
  // memory type of the same size would drop the last one).
  H5Tset_size(memory.get(), size);
  H5Tset_strpad(memory.get(), H5T_STR_NULLPAD);
  std::vector<char> buffer(size * static_cast<std::size_t>(count), '\0');
  if (H5Aread(attribute.get(), memory.get(), buffer.data()) < 0) return "";
  std::string text(buffer.data(), size);
  text = text.substr(0, text.find('\0'));
  if (H5Tget_strpad(type.get()) == H5T_STR_SPACEPAD) {
    text.erase(text.find_last_not_of(' ') + 1);
  }
  return text;
}

std::vector<std::string> member_names(hid_t group) {
  std::vector<std::string> names;
  H5Literate(
      group, H5_INDEX_NAME, H5_ITER_INC, nullptr,
      [](hid_t, const char* name, const H5L_info_t*, void* data) -> herr_t {
        static_cast<std::vector<std::string>*>(data)->push_back(name);
        return 0;
      },
      &names);
  return names;
}

bool is_group(hid_t parent, const std::string& name) {
  H5O_info_t info;
  if (H5Oget_info_by_name(parent, name.c_str(), &info, H5P_DEFAULT) < 0) return false;
  return info.type == H5O_TYPE_GROUP;
}

// The canSAS class of a group from either attribute: files name it in
// "canSAS_class" or in "NX_class" (SASentry), with "NX_class" NXentry beside it.
bool has_class(hid_t group, const char* nx_class, const char* cansas_class) {
  for (const char* attribute : {"NX_class", "canSAS_class"}) {
    const std::string value = string_attribute(group, attribute);
    if (value == nx_class || value == cansas_class) return true;
  }
  return false;
}

// The first name of a comma-separated list ("Q,Q" gives "Q").
std::string first_item(const std::string& list) {
  std::string item = list.substr(0, list.find(','));
  const auto first = item.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return item.substr(first, item.find_last_not_of(' ') - first + 1);
}

// A 1-D dataset of `group` as doubles, with its "units" attribute.
std::vector<double> read_vector(const std::string& path, hid_t group, const std::string& name,
                                const std::string& where, std::string* units) {
  if (H5Lexists(group, name.c_str(), H5P_DEFAULT) <= 0) {
    throw CurveReadError(path + ": " + where + ": no dataset \"" + name + "\"");
  }
  Handle dataset(H5Dopen2(group, name.c_str(), H5P_DEFAULT), H5Dclose);
  if (!dataset.ok()) {
    throw CurveReadError(path + ": " + where + ": dataset \"" + name + "\" cannot be read");
  }
  Handle space(H5Dget_space(dataset.get()), H5Sclose);
  Handle type(H5Dget_type(dataset.get()), H5Tclose);
  if (!space.ok() || !type.ok()) {
    throw CurveReadError(path + ": " + where + ": dataset \"" + name + "\" cannot be read");
  }
  if (H5Sget_simple_extent_ndims(space.get()) != 1) {
    throw CurveReadError(path + ": " + where + ": dataset \"" + name +
                         "\" is not one-dimensional (only 1-D curves are read)");
  }
  const hssize_t count = H5Sget_simple_extent_npoints(space.get());
  if (count < 0 || count > kMaxPoints) {
    throw CurveReadError(path + ": " + where + ": dataset \"" + name + "\" declares " +
                         std::to_string(count) + " points, more than any curve has (at most " +
                         std::to_string(kMaxPoints) + " are read); the file is damaged");
  }
  // Unfiltered (contiguous) data occupy their full length in the file.
  Handle layout_list(H5Dget_create_plist(dataset.get()), H5Pclose);
  std::error_code ec;
  const auto file_size = std::filesystem::file_size(path, ec);
  const std::size_t element = H5Tget_size(type.get());
  if (layout_list.ok() && H5Pget_layout(layout_list.get()) == H5D_CONTIGUOUS && !ec &&
      static_cast<double>(count) * static_cast<double>(element) > static_cast<double>(file_size)) {
    throw CurveReadError(path + ": " + where + ": dataset \"" + name + "\" declares " +
                         std::to_string(count) + " points, more than the file's " +
                         std::to_string(file_size) + " bytes can hold; the file is damaged");
  }
  std::vector<double> values(static_cast<std::size_t>(count));
  if (H5Dread(dataset.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) < 0) {
    throw CurveReadError(path + ": " + where + ": dataset \"" + name + "\" is not numeric");
  }
  if (units != nullptr) *units = string_attribute(dataset.get(), "units");
  return values;
}

Curve read_data_group(const std::string& path, hid_t data, const std::string& name,
                      const std::string& signal, const std::string& axis,
                      const ReadOptions& options) {
  const std::string where = "entry " + name;
  std::string q_units;
  const std::vector<double> q = read_vector(path, data, axis, where, &q_units);
  const std::vector<double> intensity = read_vector(path, data, signal, where, nullptr);
  std::string uncertainty;
  {
    Handle signal_set(H5Dopen2(data, signal.c_str(), H5P_DEFAULT), H5Dclose);
    if (signal_set.ok()) uncertainty = string_attribute(signal_set.get(), "uncertainties");
  }
  if (uncertainty.empty()) uncertainty = "Idev";
  std::vector<double> sd;
  if (H5Lexists(data, uncertainty.c_str(), H5P_DEFAULT) > 0) {
    sd = read_vector(path, data, uncertainty, where, nullptr);
  }
  if (intensity.size() != q.size() || (!sd.empty() && sd.size() != q.size())) {
    throw CurveReadError(path + ": " + where + ": " + axis + ", " + signal + " and " + uncertainty +
                         " differ in length");
  }
  const std::string unit = q_units.empty() ? "" : q_unit_of(q_units);
  if (!q_units.empty() && unit.empty()) {
    throw CurveReadError(path + ": " + where + ": unknown unit of " + axis + " \"" + q_units + "\"");
  }
  std::vector<RawRow> rows(q.size());
  for (std::size_t k = 0; k < q.size(); ++k) {
    rows[k].q = q[k];
    rows[k].intensity = intensity[k];
    rows[k].has_sd = !sd.empty();
    rows[k].sd = sd.empty() ? 0.0 : sd[k];
    rows[k].where = where + ", point " + std::to_string(k + 1);
  }
  return finish_curve(path, name, rows, unit, options, "Q");
}

// Why a data group of an entry is not its I(Q) curve, or "" when it is: the
// curve's group names the intensity I as its signal with Q as its axis;
// transmission spectra (signal T) and other data groups are skipped.
std::string not_intensity_reason(hid_t data, const std::string& signal, const std::string& axis) {
  const std::string cansas_class = string_attribute(data, "canSAS_class");
  if (!cansas_class.empty() && cansas_class != "SASdata") {
    return "its canSAS class is " + cansas_class + ", not SASdata";
  }
  if (signal != "I") return "its signal is " + signal + ", not the intensity I";
  if (axis != "Q") return "its intensity's axis is " + axis + ", not Q";
  return "";
}

std::vector<Curve> read_nxcansas_here(const std::string& path, const ReadOptions& options) {
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);  // errors come back as statuses, not prints
  Handle file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
  if (!file.ok()) throw CurveReadError(path + ": not a readable HDF5 file");
  std::vector<Curve> curves;
  std::vector<std::string> skipped;
  for (const std::string& entry_name : member_names(file.get())) {
    if (!is_group(file.get(), entry_name)) continue;
    Handle entry(H5Gopen2(file.get(), entry_name.c_str(), H5P_DEFAULT), H5Gclose);
    if (!entry.ok() || !has_class(entry.get(), "NXentry", "SASentry")) continue;
    struct DataGroup {
      std::string name, signal, axis;
    };
    std::vector<DataGroup> groups;
    for (const std::string& member : member_names(entry.get())) {
      if (!is_group(entry.get(), member)) continue;
      Handle data(H5Gopen2(entry.get(), member.c_str(), H5P_DEFAULT), H5Gclose);
      if (!data.ok() || !has_class(data.get(), "NXdata", "SASdata")) continue;
      std::string signal = string_attribute(data.get(), "signal");
      if (signal.empty()) signal = "I";
      std::string axis = first_item(string_attribute(data.get(), "I_axes"));
      if (axis.empty()) axis = "Q";
      const std::string reason = not_intensity_reason(data.get(), signal, axis);
      if (reason.empty()) {
        groups.push_back({member, signal, axis});
      } else {
        skipped.push_back("skipped the data group " + entry_name + "/" + member + ": " + reason);
      }
    }
    for (const DataGroup& group : groups) {
      Handle data(H5Gopen2(entry.get(), group.name.c_str(), H5P_DEFAULT), H5Gclose);
      const std::string name = groups.size() > 1 ? entry_name + "_" + group.name : entry_name;
      curves.push_back(read_data_group(path, data.get(), name, group.signal, group.axis, options));
    }
  }
  if (curves.empty()) {
    std::string reasons;
    for (const std::string& s : skipped) reasons += "; " + s;
    throw CurveReadError(path + ": no NXentry with an NXdata group of I(Q) (NXcanSAS)" + reasons);
  }
  for (Curve& curve : curves) curve.notes.insert(curve.notes.end(), skipped.begin(), skipped.end());
  return curves;
}

}  // namespace

bool is_hdf5_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char signature[8] = {};
  in.read(signature, sizeof signature);
  return in && std::string(signature, 8) == std::string("\x89HDF\r\n\x1a\n", 8);
}

std::vector<Curve> read_nxcansas(const std::string& path, const ReadOptions& options) {
  return read_in_reading_process(
      path, "the HDF5 library", [&] { return read_nxcansas_here(path, options); });
}
