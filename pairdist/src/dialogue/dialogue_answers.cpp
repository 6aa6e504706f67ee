// The process-wide dialogue answers (see dialogue_answers.h).
#include "dialogue_answers.h"

DialogueAnswers& dialogue_answers() {
  static DialogueAnswers answers{};
  return answers;
}
