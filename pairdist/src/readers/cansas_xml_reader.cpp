// canSAS 1D XML reader (pugixml). Element names are matched without their
// namespace prefix, so files with and without a prefixed namespace read alike.
#include "cansas_xml_reader.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "curve_rows.h"
#include "q_units.h"

namespace {

// The element's name without a namespace prefix.
std::string local_name(const pugi::xml_node& node) {
  // strrchr finds the last colon, so "sas:Q" gives "Q" and "a:b:Q" also gives "Q"; a name without
  // a colon is returned whole.
  const char* name = node.name();
  const char* colon = std::strrchr(name, ':');
  return colon != nullptr ? colon + 1 : name;
}

// Only direct element children are searched, in document order; text, comments and deeper
// descendants are skipped, so a SASentry nested below another element is not found.
std::vector<pugi::xml_node> children_named(const pugi::xml_node& parent, const char* name) {
  std::vector<pugi::xml_node> found;
  for (pugi::xml_node child : parent.children()) {
    if (child.type() == pugi::node_element && local_name(child) == name) found.push_back(child);
  }
  return found;
}

pugi::xml_node child_named(const pugi::xml_node& parent, const char* name) {
  const std::vector<pugi::xml_node> found = children_named(parent, name);
  // An empty pugi::xml_node when no child matches; it tests false, which is how is_cansas_xml and
  // element_number notice a missing element.
  return found.empty() ? pugi::xml_node() : found.front();
}

// The element's number; NaN when it is missing or not a number.
double element_number(const pugi::xml_node& node) {
  double v = 0.0;
  // parse_number_text must consume the whole trimmed text, so "1.5 nm" or an empty element gives
  // NaN; finish_curve later refuses or drops such a row with its reason.
  return node && parse_number_text(node.child_value(), v) ? v : std::nan("");
}

// Whether the file's first non-blank character (after a UTF-8 byte-order mark) is '<'.
bool begins_like_markup(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  char start[512];
  const std::size_t n = std::fread(start, 1, sizeof start, in);
  std::fclose(in);
  // Only the first 512 bytes are looked at: a file whose first 512 bytes are all blank counts as
  // not markup.
  std::size_t k = n >= 3 && std::memcmp(start, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  while (k < n && std::strchr(" \t\r\n", start[k]) != nullptr) ++k;
  return k < n && start[k] == '<';
}

}  // namespace

bool is_cansas_xml(const std::string& path, std::string& why_not) {
  why_not.clear();
  // A file not beginning with '<' returns false with why_not left empty, so read_curves adds no
  // XML reason to a text-reading error.
  if (!begins_like_markup(path)) return false;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file(path.c_str());
  if (!parsed) {
    // The byte offset lets the user find the syntax error in a file that was likely meant to be
    // XML.
    why_not = "it is not well-formed XML (" + std::string(parsed.description()) + " at byte " +
              std::to_string(parsed.offset) + ")";
    return false;
  }
  const pugi::xml_node root = document.document_element();
  if (local_name(root) != "SASroot") {
    why_not = "it is XML whose root element is " + local_name(root) +
              ", not SASroot (canSAS 1D)";
    return false;
  }
  // Only a SASentry directly under SASroot counts; a root without one is reported rather than read
  // as text silently.
  if (!child_named(root, "SASentry")) {
    why_not = "it is canSAS 1D XML without a SASentry";
    return false;
  }
  return true;
}

std::vector<Curve> read_cansas_xml(const std::string& path, const ReadOptions& options) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file(path.c_str());
  if (!parsed) {
    throw CurveReadError(path + ": not readable XML (" + parsed.description() + " at byte " +
                         std::to_string(parsed.offset) + ")");
  }
  const pugi::xml_node root = document.document_element();
  if (local_name(root) != "SASroot") {
    throw CurveReadError(path + ": an XML file whose root element is not SASroot (canSAS 1D)");
  }
  std::vector<Curve> curves;
  int entry_number = 0;
  // entry_number counts every SASentry, even one without SASdata, so a fallback name follows the
  // entry's position: the third entry with no name attribute and no Title becomes "entry3".
  for (const pugi::xml_node& entry : children_named(root, "SASentry")) {
    ++entry_number;
    std::string entry_name = entry.attribute("name").value();
    if (entry_name.empty()) entry_name = child_named(entry, "Title").child_value();
    if (entry_name.empty()) entry_name = "entry" + std::to_string(entry_number);
    const std::vector<pugi::xml_node> blocks = children_named(entry, "SASdata");
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      std::string name = entry_name;
      // The block suffix is added only when an entry holds several SASdata: entry "run" with two
      // unnamed blocks gives "run_data1" and "run_data2", a single block just "run".
      if (blocks.size() > 1) {
        const std::string block_name = blocks[b].attribute("name").value();
        name += "_" + (block_name.empty() ? "data" + std::to_string(b + 1) : block_name);
      }
      std::vector<RawRow> rows;
      std::string unit;
      bool unit_seen = false;
      int point = 0;
      for (const pugi::xml_node& idata : children_named(blocks[b], "Idata")) {
        ++point;
        RawRow row;
        row.where = "entry " + name + ", point " + std::to_string(point);
        const pugi::xml_node q = child_named(idata, "Q");
        const pugi::xml_node idev = child_named(idata, "Idev");
        row.q = element_number(q);
        row.intensity = element_number(child_named(idata, "I"));
        // has_sd separates an absent or empty Idev from one that does not parse: the latter keeps
        // has_sd true with sd NaN, so row_fault reports "not a finite number" instead of
        // "missing".
        row.has_sd = static_cast<bool>(idev) && std::strlen(idev.child_value()) > 0;
        row.sd = element_number(idev);
        const std::string unit_text = q.attribute("unit").value();
        const std::string this_unit = unit_text.empty() ? "" : q_unit_of(unit_text);
        if (!unit_text.empty() && this_unit.empty()) {
          throw CurveReadError(path + ": " + row.where + ": unknown unit of Q \"" + unit_text +
                               "\"");
        }
        // Every Q of a block must name the same unit, an absent unit included: a point with unit
        // "1/A" after one without any throws here.
        if (unit_seen && this_unit != unit) {
          throw CurveReadError(path + ": " + row.where + ": Q changes its unit within the data");
        }
        unit = this_unit;
        unit_seen = true;
        rows.push_back(row);
      }
      // A block without Idata still reaches finish_curve, which throws "no data points"; q_name
      // "Q" makes the swapped-columns message name the Q element.
      curves.push_back(finish_curve(path, name, rows, unit, options, "Q"));
    }
  }
  // Entries without SASdata add no curve; only a file with no curve at all is refused.
  if (curves.empty()) throw CurveReadError(path + ": no SASentry with SASdata");
  return curves;
}
