// The dialogue answers of the running analysis (see dialogue_answers.h).
#include "dialogue_answers.h"

#include "run_context.h"

DialogueAnswers& dialogue_answers() { return current_run().part<DialogueAnswers>(); }
