/*
 * Registers AssistScript with the component registry, pairing field names with its members.
 */
#include "game/assist/AssistScript.h"
#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterAssistTypes(ComponentRegistry& r) {
    // Solver reads searchFramesPerSecond for its step search where no bullets fly: 15 to 60 sets
    // the frame (20 gives 1/20 s), other values give the coarse frame.
    r.Add<AssistScript>("AssistScript")
        .Field("redoButton", &AssistScript::redoButton)
        .Field("undoRestartButton", &AssistScript::undoRestartButton)
        .Field("hintButton", &AssistScript::hintButton)
        .Field("solutionButton", &AssistScript::solutionButton)
        .Field("hintText", &AssistScript::hintText)
        .Field("assistsUsedText", &AssistScript::assistsUsedText)
        .Field("hintArrow", &AssistScript::hintArrow)
        .Field("hintSeconds", &AssistScript::hintSeconds)
        .Field("hintMaxStates", &AssistScript::hintMaxStates)
        .Field("hintMaxDepth", &AssistScript::hintMaxDepth)
        .Field("searchFramesPerSecond", &AssistScript::searchFramesPerSecond);
}

}  // namespace tumble
