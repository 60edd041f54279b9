/*
 * Builds a test program by writing each given internal value into a default-constructed program's
 * raw data and then refreshing its digest. It also copies a program straight into the shared
 * library's slot for a number.
 */
#include "DisplayTestSupport.h"

#include "data/DataCenter.h"
#include "support/Process.h"

namespace tarnombi::test
{
x38200_data::ProgramData makeProgram (std::initializer_list<std::pair<UserParameterID, int>> values)
{
    x38200_data::ProgramData program;
    for (const auto& [id, value] : values)
        userparameter::SetParameterValueInternal (&program.rawData, id, (std::int16_t) value);
    program.updateMD5();
    return program;
}

void putLibraryProgram (int number, const x38200_data::ProgramData& program)
{
    x38200_data::DataCenter::instance().libraryData.getProgramData (number) = program;
}
} // namespace tarnombi::test
