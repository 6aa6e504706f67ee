// File helpers: open, check and close the plain-text files of a run.
#include "io.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

std::string trim_name(const std::string& name) {
  const std::size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

void io_failure(const std::string& file, const std::string& what) {
  std::cout.flush();
  std::cerr << "pairdist: " << file << ": " << what << '\n';
  std::exit(2);
}

void require_regular_file(const std::string& name) {
  std::error_code error;
  const auto status = std::filesystem::status(name, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    io_failure(name, "is not a regular file");
  }
}

std::ofstream open_output(const std::string& name) {
  const std::string path = trim_name(name);
  std::ofstream out(path, std::ios::out | std::ios::trunc);
  if (!out) io_failure(path, "cannot be created for writing");
  return out;
}

std::ofstream open_append(const std::string& name) {
  const std::string path = trim_name(name);
  std::ofstream out(path, std::ios::out | std::ios::app);
  if (!out) io_failure(path, "cannot be opened for appending");
  return out;
}

void close_output(std::ofstream& out, const std::string& name) {
  out.flush();
  const bool ok = static_cast<bool>(out);
  out.close();
  if (!ok || out.fail()) io_failure(trim_name(name), "write failed");
}
