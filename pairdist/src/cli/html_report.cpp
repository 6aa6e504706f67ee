// report.html (see html_report.h). Every number cell carries its value in a
// data-sort attribute, so the page's script sorts numerically; a missing value
// sorts last in either direction. "report.html#sort=KEY" or "#sort=KEY-desc"
// opens the page sorted by a column (the keys are the columns' data-key).
#include "html_report.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "result_format.h"
#include "version.h"

namespace fs = std::filesystem;

namespace {

// Escapes the five characters that are special in HTML text and quoted attributes, e.g. a<b
// becomes a&lt;b; used for every file name, status, message and warning.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// A relative path as a URL: every byte but letters, digits, - . _ ~ and / percent-encoded.
std::string url_path(const fs::path& path) {
  // generic_string uses '/' separators; bytes are taken as unsigned char so isalnum gets a valid
  // argument, and bytes it does not accept are percent-encoded, e.g. a space becomes %20.
  std::string out;
  for (unsigned char c : path.generic_string()) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      // Room for '%', two hex digits and the terminator.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string number_text(double v, const char* format) {
  // snprintf truncates anything longer than 31 characters; the formats used here stay well below
  // that.
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// A number cell: "value ± spread", sorted by the value; empty when missing.
std::string estimate_cell(const Estimate& e, bool with_spread = true) {
  // An empty data-sort is read as NaN by the page script, which puts missing values last in both
  // directions.
  if (!std::isfinite(e.value)) return "<td class=\"number\" data-sort=\"\">–</td>";
  std::string text = number_text(e.value, "%.4g");
  if (with_spread && std::isfinite(e.spread)) text += " ± " + number_text(e.spread, "%.2g");
  // data-sort holds the value to 17 significant digits, so sorting follows the exact value while
  // the cell shows 4: 1234.5678 is shown as "1235" but sorted as 1234.5678.
  return "<td class=\"number\" data-sort=\"" + number_text(e.value, "%.17g") + "\">" + text +
         "</td>";
}

// A thumbnail of `name` in the result folder linked to the full figure, or a dash.
std::string figure_cell(const fs::path& curve_folder, const fs::path& link_folder,
                        const std::string& name, const std::string& what) {
  std::error_code ec;
  // With the error_code overload, a failed check counts as missing and gives a dash rather than an
  // exception.
  if (!fs::exists(curve_folder / name, ec)) return "<td class=\"figure\">–</td>";
  const std::string url = url_path(link_folder / name);
  return "<td class=\"figure\"><a href=\"" + url + "\"><img src=\"" + url + "\" alt=\"" +
         escaped(what) + "\" loading=\"lazy\"></a></td>";
}

std::string curve_row(const fs::path& folder, const CurveResult& c) {
  std::error_code ec;
  const fs::path curve_folder(c.folder);
  // Links are made relative to the report's folder, e.g. folder /run and curve folder
  // /run/data/a.pairdist give data/a.pairdist; if that fails, the absolute path is used.
  fs::path link_folder = fs::proximate(curve_folder, folder, ec);
  if (ec) link_folder = fs::absolute(curve_folder, ec);
  // Only the status text "ok" counts as ok; any other status marks the row as failed.
  const bool ok = c.status == "ok";
  const std::string name = c.file + (c.entry.empty() ? "" : " (" + c.entry + ")");

  // The ok, failed and warned classes are the ones kStyle colours.
  std::string row = std::string("<tr class=\"") + (ok ? "ok" : "failed") +
                    (c.warnings.empty() ? "" : " warned") + "\">";
  // The 0-based index is shown and sorted 1-based.
  row += "<td class=\"number\" data-sort=\"" + std::to_string(c.index + 1) + "\">" +
         std::to_string(c.index + 1) + "</td>";
  // The trailing slash links to the result folder itself.
  row += "<td class=\"file\"><a href=\"" + url_path(link_folder) + "/\">" + escaped(name) +
         "</a></td>";
  // The message is shown only on rows that are not ok.
  row += "<td class=\"status\">" + escaped(c.status) +
         (c.message.empty() || ok ? "" : "<div class=\"message\">" + escaped(c.message) + "</div>") +
         "</td>";
  // χ² is shown without a spread; the other three show value ± spread.
  row += estimate_cell(c.rg) + estimate_cell(c.i0) + estimate_cell(c.dmax) +
         estimate_cell(c.chi2, false);
  // The warnings column sorts by the number of warnings.
  row += "<td class=\"warnings\" data-sort=\"" + std::to_string(c.warnings.size()) + "\">";
  if (!c.warnings.empty()) {
    row += "<ul>";
    for (const std::string& w : c.warnings) row += "<li>" + escaped(w) + "</li>";
    row += "</ul>";
  }
  row += "</td>";
  row += figure_cell(curve_folder, link_folder, "fit.png", "fit of " + name);
  row += figure_cell(curve_folder, link_folder, "pr.png", "p(r) of " + name);
  return row + "</tr>\n";
}

// The selectors match the classes set in curve_row and the aria-sort attribute the script sets on
// the sorted heading.
constexpr const char* kStyle = R"(
body { font-family: sans-serif; margin: 1.5em; color: #222; background: #fff; }
h1 { font-size: 1.4em; margin-bottom: 0.2em; }
p.counts { margin-top: 0; color: #555; }
table { border-collapse: collapse; }
th, td { border: 1px solid #ccc; padding: 0.3em 0.6em; vertical-align: top; }
th { background: #e8edf5; cursor: pointer; user-select: none; white-space: nowrap; }
th[aria-sort=ascending]::after { content: " \25B2"; }
th[aria-sort=descending]::after { content: " \25BC"; }
th.figure { cursor: default; }
td.file { max-width: 24em; overflow-wrap: anywhere; }
td.number { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
tr.failed td.status { background: #f8d7da; color: #842029; font-weight: bold; }
tr.ok td.status { color: #0f5132; }
tr.warned td.warnings { background: #fff3cd; color: #664d03; }
td.warnings ul { margin: 0; padding-left: 1.2em; }
div.message { font-weight: normal; font-size: 0.85em; max-width: 22em; }
td.figure img { width: 160px; display: block; }
)";

// Sorts by cellIndex, so the heading order must match the cell order in curve_row. NaN minus NaN
// keeps missing values last in both directions. A click sorts descending only when the column is
// currently ascending, and the hash form #sort=KEY or #sort=KEY-desc is applied on load.
constexpr const char* kScript = R"(
(function () {
  var table = document.getElementById('curves');
  var body = table.tBodies[0];
  var headers = table.tHead.rows[0].cells;
  function sortKey(cell) {
    var value = cell.getAttribute('data-sort');
    return value === null ? cell.textContent.trim().toLowerCase() : value;
  }
  function sortBy(column, descending) {
    var numeric = headers[column].getAttribute('data-type') === 'number';
    var rows = Array.prototype.slice.call(body.rows);
    rows.sort(function (a, b) {
      var x = sortKey(a.cells[column]), y = sortKey(b.cells[column]);
      if (numeric) {
        x = x === '' ? NaN : parseFloat(x);
        y = y === '' ? NaN : parseFloat(y);
        if (isNaN(x) || isNaN(y)) return isNaN(x) - isNaN(y);
        return descending ? y - x : x - y;
      }
      return descending ? y.localeCompare(x) : x.localeCompare(y);
    });
    rows.forEach(function (row) { body.appendChild(row); });
    for (var k = 0; k < headers.length; ++k) headers[k].removeAttribute('aria-sort');
    headers[column].setAttribute('aria-sort', descending ? 'descending' : 'ascending');
  }
  for (var k = 0; k < headers.length; ++k) {
    if (!headers[k].hasAttribute('data-key')) continue;
    headers[k].addEventListener('click', function () {
      var descending = this.getAttribute('aria-sort') === 'ascending';
      sortBy(this.cellIndex, descending);
      try {
        history.replaceState(null, '', '#sort=' + this.getAttribute('data-key') +
                             (descending ? '-desc' : ''));
      } catch (e) { /* a page opened from a file may refuse a new address */ }
    });
  }
  var asked = /^#sort=([a-z0-9_]+?)(-desc)?$/.exec(location.hash);
  if (asked) {
    for (var c = 0; c < headers.length; ++c) {
      if (headers[c].getAttribute('data-key') === asked[1]) sortBy(c, !!asked[2]);
    }
  }
})();
)";

}  // namespace

std::string html_report(const fs::path& folder, const std::vector<CurveResult>& curves) {
  // "Not ok" is computed as total minus ok, so it counts every status other than "ok".
  int ok = 0, warned = 0;
  for (const CurveResult& c : curves) {
    ok += c.status == "ok" ? 1 : 0;
    warned += c.warnings.empty() ? 0 : 1;
  }
  // Only headings with data-key can be clicked to sort, and data-type="number" picks numeric
  // order. The two figure headings have no data-key and stay unsortable.
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"generator\" content=\"pairdist " + std::string(pairdist_version()) +
      " (format " + kResultFormatVersion + ")\">\n"
      "<title>pairdist: " + std::to_string(curves.size()) + " curves</title>\n<style>" + kStyle +
      "</style>\n</head>\n<body>\n<h1>pairdist results</h1>\n<p class=\"counts\">" +
      std::to_string(curves.size()) + " curves: " + std::to_string(ok) + " ok, " +
      std::to_string(static_cast<int>(curves.size()) - ok) + " not ok, " +
      std::to_string(warned) + " with warnings. Click a column heading to sort; "
      "click a figure for its full size.</p>\n"
      "<table id=\"curves\">\n<thead><tr>"
      "<th data-key=\"index\" data-type=\"number\">#</th>"
      "<th data-key=\"file\">file</th>"
      "<th data-key=\"status\">status</th>"
      "<th data-key=\"rg\" data-type=\"number\">Rg [Å]</th>"
      "<th data-key=\"i0\" data-type=\"number\">I(0)</th>"
      "<th data-key=\"dmax\" data-type=\"number\">Dmax [Å]</th>"
      "<th data-key=\"chi2\" data-type=\"number\">χ²/N</th>"
      "<th data-key=\"warnings\" data-type=\"number\">warnings</th>"
      "<th class=\"figure\">fit</th><th class=\"figure\">p(r)</th>"
      "</tr></thead>\n<tbody>\n";
  // Rows are written in the order of curves; any other order is applied only in the browser.
  for (const CurveResult& c : curves) page += curve_row(folder, c);
  // The script follows the table, so getElementById finds the table when the script runs.
  page += "</tbody>\n</table>\n<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
  return page;
}
