#pragma once

#include "data/ProgramData.h"

namespace tarnombi::test
{
// The factory preset the librarian installs, read from its embedded file.
x38200_data::PresetData loadFactoryPreset();
} // namespace tarnombi::test
