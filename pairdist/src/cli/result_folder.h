// Result folders of the command line and what pairdist may delete in them: a
// folder made by pairdist holds a marker and a manifest listing the files its
// last run wrote; the next run deletes exactly those, never a file it did not
// write, never through a symbolic link, and refuses a folder that holds an
// input curve of the run or a file of its own names that it did not write.
#pragma once

#include <set>
#include <string>
#include <vector>

// Names the answers-file run, the command line and the figures write in a
// result folder whose curve copy is `data_name` (the run's own files, the
// files named after the copy, the figures).
bool run_may_write(const std::string& name, const std::string& data_name);

// Names an answers-file run writes whatever its data file: a curve copy must
// not take one.
bool is_reserved_name(const std::string& name);

// The input among `inputs` that lies inside `folder` (an existing folder this
// run would clear), or "". Compared as resolved paths.
std::string input_inside(const std::string& folder, const std::vector<std::string>& inputs);

// Prepares a result folder: creates it, or deletes the files the manifest of an
// earlier run lists. Files it did not write are kept in `kept`. Returns an
// error text (nothing deleted then) or "".
std::string prepare_result_folder(const std::string& folder, const std::string& data_name,
                                  std::set<std::string>& kept);

// Writes the manifest: every file in the folder now that is not in `kept`.
bool record_written_files(const std::string& folder, const std::set<std::string>& kept);

// --out resolved through symbolic links; `note` says where results go when the
// path runs through one (else it stays empty).
std::string resolved_out_dir(const std::string& out_dir, std::string& note);
