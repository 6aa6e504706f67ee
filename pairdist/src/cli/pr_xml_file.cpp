// pr.xml (see exchange_files.h): the distribution as a canSAS 1D (version 1.1)
// document. The data block's points carry r as the axis in the Q element with
// the unit "A" (a length), p(r) in I and its error in Idev; a note says so, and
// the process block records the program, the analysis and the key results
// (Rg, I(0), Dmax, chi-square per point, log(alpha)) with their units.
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "exchange_files.h"
#include "version.h"

namespace {

std::string number_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

void add_text(pugi::xml_node parent, const char* name, const std::string& text) {
  parent.append_child(name).text().set(text.c_str());
}

void add_value(pugi::xml_node parent, const char* name, double value, const char* unit) {
  pugi::xml_node node = parent.append_child(name);
  node.append_attribute("unit") = unit;
  node.text().set(number_text(value).c_str());
}

// A key result as process terms: the value, and its spread when known.
void add_term(pugi::xml_node process, const char* name, const Estimate& e, const char* unit) {
  if (!std::isfinite(e.value)) return;
  pugi::xml_node term = process.append_child("term");
  term.append_attribute("name") = name;
  term.append_attribute("unit") = unit;
  term.text().set(number_text(e.value).c_str());
  if (!std::isfinite(e.spread)) return;
  pugi::xml_node spread = process.append_child("term");
  spread.append_attribute("name") = (std::string(name) + " spread").c_str();
  spread.append_attribute("unit") = unit;
  spread.text().set(number_text(e.spread).c_str());
}


}  // namespace

std::string write_pr_xml(const CurveResult& r, const RunCurves& c, char transform) {
  if (c.r.empty()) return "pr.xml not written: the result files hold no p(r)";
  const std::string curve = std::filesystem::path(r.file).filename().string() +
                            (r.entry.empty() ? "" : " (" + r.entry + ")");
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = document.append_child("SASroot");
  root.append_attribute("version") = "1.1";
  root.append_attribute("xmlns") = "urn:cansas1d:1.1";

  pugi::xml_node entry = root.append_child("SASentry");
  entry.append_attribute("name") = "pr";
  add_text(entry, "Title", distribution_name(transform) + " of " + curve);
  add_text(entry, "Run", curve);

  pugi::xml_node data = entry.append_child("SASdata");
  data.append_attribute("name") = "p(r)";
  // The run's table starts at r = 0, where the distribution is zero by
  // construction (transformation C writes no such row).
  auto add_point = [&data](double r, double p, double error) {
    pugi::xml_node point = data.append_child("Idata");
    add_value(point, "Q", r, "A");
    add_value(point, "I", p, "a.u./A");
    add_value(point, "Idev", error, "a.u./A");
  };
  if (transform != 'C') add_point(0.0, 0.0, 0.0);
  for (std::size_t k = 0; k < c.r.size(); ++k) add_point(c.r[k], c.p[k], c.p_error[k]);

  pugi::xml_node sample = entry.append_child("SASsample");
  add_text(sample, "ID", curve);
  // The instrument is not known from a reduced curve; the block is required.
  pugi::xml_node instrument = entry.append_child("SASinstrument");
  add_text(instrument, "name", "not recorded");
  add_text(instrument.append_child("SASsource"), "radiation", "not recorded");
  instrument.append_child("SAScollimation");
  add_text(instrument.append_child("SASdetector"), "name", "not recorded");

  pugi::xml_node process = entry.append_child("SASprocess");
  add_text(process, "name", "pairdist");
  add_text(process, "date", utc_timestamp());
  add_text(process, "description",
           std::string("Bayesian indirect Fourier transformation, pairdist ") +
               pairdist_version() + ", transformation " + std::string(1, transform));
  add_term(process, "Rg", r.rg, "A");
  add_term(process, "I(0)", r.i0, "data units");
  add_term(process, "Dmax", r.dmax, "A");
  add_term(process, "chi2 per point", r.chi2, "none");
  add_term(process, "log(alpha)", r.log_alpha, "none");

  add_text(entry, "SASnote",
           "Each Idata point holds the distance r [A] in Q, the " + distribution_name(transform) +
               " in I and its error (one standard deviation) in Idev; p(r) is in the "
               "intensity units of the curve per A, its integral over r is I(0).");

  const std::string path = (std::filesystem::path(r.folder) / "pr.xml").string();
  if (!document.save_file(path.c_str(), "  ", pugi::format_default, pugi::encoding_utf8)) {
    return "pr.xml not written: cannot write it";
  }
  return "";
}
