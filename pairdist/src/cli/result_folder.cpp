// Result folders and their manifests (see result_folder.h).
#include "result_folder.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A folder holding this file is one pairdist made.
constexpr const char* kFolderMarker = ".pairdist-result-folder";
// One name per line; lines starting with '#' are comments. record_written_files writes it.
constexpr const char* kManifest = ".pairdist-manifest";

bool starts_with(const std::string& text, const std::string& start) {
  // rfind from position 0 matches only at the start, so "plot1.ps" starts with "plot"; an empty
  // start always matches.
  return text.rfind(start, 0) == 0;
}

// A name listed in a manifest: one plain name inside the folder.
bool plain_name(const std::string& name) {
  // A slash is refused, so a manifest line can name neither a subfolder path nor anything outside
  // the folder; "." and ".." are refused too.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::vector<std::string> manifest_names(const fs::path& dir) {
  std::vector<std::string> names;
  // A missing manifest leaves the stream failed, the loop never runs, and the list is empty.
  std::ifstream in(dir / kManifest);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#' && plain_name(line)) names.push_back(line);
  }
  return names;
}

}  // namespace

bool is_reserved_name(const std::string& name) {
  static const std::set<std::string> kReserved = {
      "inputfile.d", "dummy.d", "datatot.d", "dummy2.d", "parameters.d", "deconout.d",
      "prior.d", "fort.155", "p.bat", "screen.txt", "messages.txt", "results.json",
      "figures.gp", "figures.log", "fit_figure.dat", "pr_figure.dat"};
  if (kReserved.count(name) != 0) return true;
  // Any name starting with "plot" or "fig" counts, e.g. "plot.ps" or "figure2.png".
  return starts_with(name, "plot") || starts_with(name, "fig");
}

bool run_may_write(const std::string& name, const std::string& data_name) {
  if (is_reserved_name(name) || name == kFolderMarker || name == kManifest) return true;
  // Covers the figure and exchange files such as fit.png, pr.svg and pr.xml.
  if (starts_with(name, "fit.") || starts_with(name, "pr.")) return true;
  if (name == data_name || name == "pl" + data_name) return true;
  for (const char* prefix : {"", "trans_", "out_", "gs_", "gx_", "in_", "st_"}) {
    // With data_name "x.dat" the names are "mex.dat", "trans_mex.dat", "out_mex.dat",
    // "gs_mex.dat", "gx_mex.dat", "in_mex.dat" and "st_mex.dat".
    if (name == prefix + std::string("me") + data_name) return true;
  }
  return false;
}

std::string input_inside(const std::string& folder, const std::vector<std::string>& inputs) {
  std::error_code ec;
  // Folder and inputs are resolved the same way through links, so a lexical comparison of the
  // results is meaningful. A folder that does not exist yet returns "", as nothing in it would be
  // cleared.
  const fs::path dir = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec || !fs::is_directory(dir, ec)) return "";
  for (const std::string& input : inputs) {
    const fs::path file = fs::weakly_canonical(fs::absolute(input, ec), ec);
    // An input that cannot be resolved is skipped.
    if (ec) continue;
    const fs::path relative = file.lexically_relative(dir);
    // A relative path starting with ".." lies outside, and an empty one means no relative path
    // exists. The folder itself gives "." and counts as inside.
    if (!relative.empty() && *relative.begin() != "..") return input;
  }
  return "";
}

std::string prepare_result_folder(const std::string& folder, const std::string& data_name,
                                  std::set<std::string>& kept) {
  // `kept` reports only what this call finds.
  kept.clear();
  std::error_code ec;
  const fs::path dir(folder);
  // symlink_status does not follow the link, so a link to a folder is seen as a link and refused.
  const fs::file_status link_status = fs::symlink_status(dir, ec);
  if (fs::is_symlink(link_status)) {
    return folder + " is a symbolic link; pairdist writes results only into a real folder: "
                    "remove the link or choose --out";
  }
  // A new folder holds nothing to check or delete.
  if (!fs::exists(link_status)) {
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + folder + ": " + ec.message();
  } else {
    if (!fs::is_directory(link_status)) return folder + " exists and is not a folder";
    const bool ours = fs::exists(dir / kFolderMarker, ec);
    // A foreign folder is refused unless it is empty; an empty one is adopted.
    if (!ours && !fs::is_empty(dir, ec)) {
      return folder + " exists and was not made by pairdist; remove it or choose --out";
    }
    if (ours && !fs::exists(dir / kManifest, ec)) {
      return folder + " was made by an earlier pairdist that kept no list of its files, so it "
                      "cannot tell them from yours; remove it or choose --out";
    }
    std::set<std::string> listed;
    for (const std::string& name : manifest_names(dir)) listed.insert(name);
    // First every check, then the deletions: a refused folder keeps every file.
    std::vector<fs::path> to_delete;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
      const std::string name = entry.path().filename().string();
      if (name == kFolderMarker || name == kManifest) continue;
      // The entry's own status, not its target's, decides; a listed link is removed as a link.
      const fs::file_status status = entry.symlink_status(ec);
      const bool file_or_link = fs::is_regular_file(status) || fs::is_symlink(status);
      // Only listed regular files and links are deleted. A listed subfolder falls through to the
      // checks below.
      if (listed.count(name) != 0 && file_or_link) {
        to_delete.push_back(entry.path());
      } else if (run_may_write(name, data_name)) {
        return folder + " holds " + name + ", which pairdist did not write and would "
                        "overwrite; move it or choose --out";
      } else {
        // Everything else is left in place and excluded from the next manifest.
        kept.insert(name);
      }
    }
    for (const fs::path& path : to_delete) fs::remove(path, ec);  // a link itself, not its target
  }
  std::ofstream marker(dir / kFolderMarker);
  marker << "made by pairdist; the files listed in " << kManifest
         << " are rewritten by the next run, other files are kept\n";
  if (!marker) return "cannot write in " + folder;
  marker.close();
  // After the deletions the folder holds only kept files and the two own files, so the manifest
  // starts out empty. A later call lists what the run has written by then.
  if (!record_written_files(folder, kept)) return "cannot write in " + folder;
  return "";
}

bool record_written_files(const std::string& folder, const std::set<std::string>& kept) {
  std::error_code ec;
  std::string text = "# files the last pairdist run wrote in this folder; the next run deletes them\n";
  // Every entry not kept is listed, subfolders included.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == kFolderMarker || name == kManifest || kept.count(name) != 0) continue;
    text += name + "\n";
  }
  // An iteration error returns false and leaves the old manifest untouched.
  if (ec) return false;
  std::ofstream out(fs::path(folder) / kManifest, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::string resolved_out_dir(const std::string& out_dir, std::string& note) {
  note.clear();
  if (out_dir.empty()) return out_dir;
  std::error_code ec;
  // absolute plus lexically_normal settles "." and ".." without the file system; weakly_canonical
  // then also follows links.
  const fs::path plain = fs::absolute(out_dir, ec).lexically_normal();
  if (ec) return out_dir;
  const fs::path canonical = fs::weakly_canonical(plain, ec);
  // When nothing differs, the path is returned unchanged. The trailing-slash case covers "out/",
  // which normalizes to ".../out/" while the canonical form has no slash. A resolution error also
  // keeps the path as given.
  if (ec || canonical == plain || canonical.string() + "/" == plain.string()) return out_dir;
  note = "--out " + out_dir + " runs through a symbolic link; results go to " + canonical.string();
  return canonical.string();
}
