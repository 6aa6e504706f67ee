// NXcanSAS reader through the HDF5 C library. Attributes may be stored as
// fixed-length or variable-length strings; both are read.
#include "nxcansas_reader.h"

#include <hdf5.h>

#include <fstream>

#include "curve_rows.h"
#include "q_units.h"

namespace {

// Closes an HDF5 handle when it goes out of scope.
class Handle {
 public:
  // Takes over an HDF5 id together with the function that closes it; a negative id, which is how
  // HDF5 calls report failure, is never passed to that function, and copying is deleted so each id
  // is closed once.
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

// A string attribute of an object, "" when it is missing or not a string.
std::string string_attribute(hid_t object, const char* name) {
  // H5Aexists gives 0 for an absent attribute and a negative status on error (for example on an
  // invalid object id); both give "".
  if (H5Aexists(object, name) <= 0) return "";
  Handle attribute(H5Aopen(object, name, H5P_DEFAULT), H5Aclose);
  Handle type(H5Aget_type(attribute.get()), H5Tclose);
  // Numeric or other non-string attributes give "" rather than an error.
  if (!attribute.ok() || !type.ok() || H5Tget_class(type.get()) != H5T_STRING) return "";
  Handle space(H5Aget_space(attribute.get()), H5Sclose);
  if (H5Sget_simple_extent_npoints(space.get()) < 1) return "";
  // Variable-length strings are allocated by the library during H5Aread; the first one is copied
  // into a std::string before H5Dvlen_reclaim frees them all.
  if (H5Tis_variable_str(type.get()) > 0) {
    // A scalar or the first element of an array of variable-length strings.
    std::vector<char*> values(static_cast<std::size_t>(H5Sget_simple_extent_npoints(space.get())));
    Handle memory(H5Tcopy(H5T_C_S1), H5Tclose);
    H5Tset_size(memory.get(), H5T_VARIABLE);
    if (H5Aread(attribute.get(), memory.get(), values.data()) < 0) return "";
    // An element can come back as a null pointer, which is read as "".
    std::string text = values[0] != nullptr ? values[0] : "";
    H5Dvlen_reclaim(memory.get(), space.get(), H5P_DEFAULT, values.data());
    return text;
  }
  // Fixed-length strings occupy exactly `size` bytes per element and need not end in a NUL, so the
  // buffer has one extra zero byte. Only the first element's bytes are kept, cut at the first NUL:
  // an 8-byte "1/A" padded with NULs gives "1/A".
  const std::size_t size = H5Tget_size(type.get());
  std::vector<char> buffer(size * static_cast<std::size_t>(H5Sget_simple_extent_npoints(space.get())) + 1, '\0');
  Handle memory(H5Tcopy(H5T_C_S1), H5Tclose);
  H5Tset_size(memory.get(), size);
  if (H5Aread(attribute.get(), memory.get(), buffer.data()) < 0) return "";
  std::string text(buffer.data(), size);
  return text.substr(0, text.find('\0'));
}

// Gathers the names of the group's links in increasing name order before any of them is opened;
// the callback returns 0 so that the iteration continues to the last link.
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
  // A failed lookup counts as not a group, so such a member is skipped rather than failing the
  // file.
  if (H5Oget_info_by_name(parent, name.c_str(), &info, H5P_DEFAULT) < 0) return false;
  return info.type == H5O_TYPE_GROUP;
}

bool has_class(hid_t group, const char* nx_class, const char* cansas_class) {
  // Either attribute is enough: a group with only canSAS_class "SASentry" still counts as an
  // entry.
  return string_attribute(group, "NX_class") == nx_class ||
         string_attribute(group, "canSAS_class") == cansas_class;
}

// A 1-D dataset of `group` as doubles, with its "units" attribute.
std::vector<double> read_vector(const std::string& path, hid_t group, const std::string& name,
                                const std::string& where, std::string* units) {
  // Existence is checked first so that a missing dataset gets its own message instead of the more
  // general failure to open.
  if (H5Lexists(group, name.c_str(), H5P_DEFAULT) <= 0) {
    throw CurveReadError(path + ": " + where + ": no dataset \"" + name + "\"");
  }
  Handle dataset(H5Dopen2(group, name.c_str(), H5P_DEFAULT), H5Dclose);
  Handle space(H5Dget_space(dataset.get()), H5Sclose);
  if (!dataset.ok() || !space.ok()) {
    throw CurveReadError(path + ": " + where + ": dataset \"" + name + "\" cannot be read");
  }
  // Two-dimensional data, such as I(Qx,Qy), are refused here.
  if (H5Sget_simple_extent_ndims(space.get()) != 1) {
    throw CurveReadError(path + ": " + where + ": dataset \"" + name +
                         "\" is not one-dimensional (only 1-D curves are read)");
  }
  std::vector<double> values(static_cast<std::size_t>(H5Sget_simple_extent_npoints(space.get())));
  // H5Dread converts the stored numeric type to native double; a type it cannot convert, such as
  // strings, fails and is reported as not numeric.
  if (H5Dread(dataset.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) < 0) {
    throw CurveReadError(path + ": " + where + ": dataset \"" + name + "\" is not numeric");
  }
  if (units != nullptr) *units = string_attribute(dataset.get(), "units");
  return values;
}

Curve read_data_group(const std::string& path, hid_t data, const std::string& name,
                      const ReadOptions& options) {
  const std::string where = "entry " + name;
  // With no attributes the names default to "I", "Q" and (below) "Idev".
  std::string signal = string_attribute(data, "signal");
  if (signal.empty()) signal = "I";
  std::string axis = string_attribute(data, "I_axes");
  // I_axes may list several comma-separated axes; only the first is taken, so "Q,T" gives "Q".
  axis = axis.empty() ? "Q" : axis.substr(0, axis.find(','));
  std::string q_units;
  const std::vector<double> q = read_vector(path, data, axis, where, &q_units);
  const std::vector<double> intensity = read_vector(path, data, signal, where, nullptr);
  std::string uncertainty;
  {
    // Opened in its own scope so the handle is closed straight away; if the open fails, the
    // negative id makes string_attribute return "" and the default name applies.
    Handle signal_set(H5Dopen2(data, signal.c_str(), H5P_DEFAULT), H5Dclose);
    uncertainty = string_attribute(signal_set.get(), "uncertainties");
  }
  if (uncertainty.empty()) uncertainty = "Idev";
  std::vector<double> sd;
  // Standard deviations are optional: without the dataset, sd stays empty and each row is marked
  // as having none.
  if (H5Lexists(data, uncertainty.c_str(), H5P_DEFAULT) > 0) {
    sd = read_vector(path, data, uncertainty, where, nullptr);
  }
  if (intensity.size() != q.size() || (!sd.empty() && sd.size() != q.size())) {
    throw CurveReadError(path + ": " + where + ": " + axis + ", " + signal + " and " + uncertainty +
                         " differ in length");
  }
  // An absent units attribute passes "" on; a present one must name 1/Å, 1/nm or 1/m, otherwise
  // the file is refused.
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
    // Points are numbered from 1, e.g. "entry s1, point 3" for k = 2.
    rows[k].where = where + ", point " + std::to_string(k + 1);
  }
  return finish_curve(path, name, rows, unit, options, "Q");
}

}  // namespace

bool is_hdf5_file(const std::string& path) {
  // A file shorter than eight bytes leaves the stream failed, which gives false.
  std::ifstream in(path, std::ios::binary);
  char signature[8] = {};
  in.read(signature, sizeof signature);
  return in && std::string(signature, 8) == std::string("\x89HDF\r\n\x1a\n", 8);
}

std::vector<Curve> read_nxcansas(const std::string& path, const ReadOptions& options) {
  // Turns off the library's automatic printing of errors for the whole process, so failures are
  // seen only through the checks on return values.
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);  // errors come back as statuses, not prints
  Handle file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
  if (!file.ok()) throw CurveReadError(path + ": not a readable HDF5 file");
  std::vector<Curve> curves;
  // Entries are the groups at the file's root that carry an entry class; other members are
  // skipped.
  for (const std::string& entry_name : member_names(file.get())) {
    if (!is_group(file.get(), entry_name)) continue;
    Handle entry(H5Gopen2(file.get(), entry_name.c_str(), H5P_DEFAULT), H5Gclose);
    if (!has_class(entry.get(), "NXentry", "SASentry")) continue;
    std::vector<std::string> data_names;
    // The data groups are collected first because each curve's name depends on how many of them
    // the entry holds.
    for (const std::string& member : member_names(entry.get())) {
      if (!is_group(entry.get(), member)) continue;
      Handle data(H5Gopen2(entry.get(), member.c_str(), H5P_DEFAULT), H5Gclose);
      if (has_class(data.get(), "NXdata", "SASdata")) data_names.push_back(member);
    }
    for (const std::string& data_name : data_names) {
      Handle data(H5Gopen2(entry.get(), data_name.c_str(), H5P_DEFAULT), H5Gclose);
      // With one data group a curve takes the entry's name ("s1"); with several it gets "s1_" plus
      // the group's name, e.g. "s1_sasdata02".
      const std::string name = data_names.size() > 1 ? entry_name + "_" + data_name : entry_name;
      // A read error in any data group propagates and fails the whole file.
      curves.push_back(read_data_group(path, data.get(), name, options));
    }
  }
  // A file holding no entry with a data group is an error, not an empty result.
  if (curves.empty()) throw CurveReadError(path + ": no NXentry with NXdata (NXcanSAS)");
  return curves;
}
