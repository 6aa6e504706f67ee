// Text that reaches JSON, CSV or a message is valid UTF-8: file names, entry
// names and quoted file contents may hold any bytes (a Latin-1 name "caf\xE9.dat"),
// and the JSON writer refuses invalid UTF-8. Bytes that are not part of a valid
// UTF-8 sequence are shown escaped as \xHH; valid text is kept unchanged.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

std::string valid_utf8(const std::string& text);

// The same JSON value with every string (and key) made valid UTF-8.
nlohmann::ordered_json valid_utf8(const nlohmann::ordered_json& value);
