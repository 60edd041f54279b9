/*
 * Writes the embedded factory preset to a fresh temporary file and reads it back with the
 * library's preset reader. A nonzero reader result fails the test, but the preset read so far is
 * still returned.
 */
#include "support/FactoryPreset.h"

#include "file/LibraryFiles.h"
#include "support/TestSupport.h"

#include "TarnOMBIResources.h"

#include <gtest/gtest.h>

namespace tarnombi::test
{
x38200_data::PresetData loadFactoryPreset()
{
    const auto file = makeTemporaryFolder ("factory").getChildFile ("Factory.topreset");
    file.replaceWithData (TarnOMBIResources::FactoryPreset_topreset,
                          (size_t) TarnOMBIResources::FactoryPreset_topresetSize);
    x38200_data::PresetData preset;
    EXPECT_EQ (x38200_file::PresetFileReader (preset).readFromFile (file), 0);
    return preset;
}
} // namespace tarnombi::test
