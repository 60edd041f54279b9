#pragma once

#include "support/WindowTestSupport.h"

#include "data/ProgramData.h"
#include "data/parameter/UserParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <utility>

namespace tarnombi::test
{

// A program with the given parameters (internal values) set over the init program.
x38200_data::ProgramData makeProgram (std::initializer_list<std::pair<UserParameterID, int>> values);

// Puts a program into the library at number and makes sure no page keeps stale notifications.
void putLibraryProgram (int number, const x38200_data::ProgramData& program);
} // namespace tarnombi::test
