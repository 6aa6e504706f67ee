// Dialogue (in progress).
#include "dialogue.h"

DialogueAnswers& dialogue_answers() {
  // A function-local static, so every caller shares the one DialogueAnswers of the program, built
  // on first use.
  static DialogueAnswers answers{};
  return answers;
}

std::string trim_name(const std::string& name) {
  // An empty or all-blank name gives npos and so an empty result; for "ab  " the end is 1 and the
  // result "ab".
  const std::size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

void start_up() {}
void ask_questions_1_to_4() {}
void ask_questions_5_to_15() {}
void close_answers() {}
