/*
 * Checks the program query language against the five programs and the case tables of QueryCases.h.
 * Each query is parsed, tried on every program, and the set of matching program numbers is
 * compared with the expected set. Error cases also check the error key, part of the English
 * message, that the query parsed before still applies, and that the message text changes with the
 * language. The current language is a process-wide setting, so tests that read messages set
 * English first and switch back to it after reading the Japanese text.
 */
#include "QueryCases.h"

#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "data/ProgramQuery.h"

#include <gtest/gtest.h>

using namespace tarnombi::test::query;
using x38200_data::ProgramQuery;
using x38200_data::ProgramQueryError;

namespace
{
// Numbers start from 1, as in the case tables, so the result compares directly with each case's
// expected set.
std::set<int> matching (const ProgramQuery& query, const std::vector<x38200_data::ProgramData>& programs)
{
    std::set<int> result;
    for (size_t i = 0; i < programs.size(); ++i)
        if (query.matches (programs[i]))
            result.insert ((int) i + 1);
    return result;
}

void useLanguage (int language)
{
    x38200_application::CurrentLanguageModel::instance().setLanguage (language);
    // The resource is reloaded after the language changes so that messages fetched afterwards use
    // the new language's strings.
    CPXRResource::instance().reload();
}
} // namespace

TEST (ProgramQuery, MatchesTheProgramsOfEveryCase)
{
    const auto programs = makePrograms();
    for (const auto& c : matchCases)
    {
        SCOPED_TRACE (c.query);
        ProgramQuery query;
        ProgramQueryError error;
        ASSERT_TRUE (query.parse (juce::CharPointer_UTF8 (c.query), error)) << error.getMessage();
        EXPECT_EQ (c.programs, matching (query, programs));
    }
}

TEST (ProgramQuery, BadQueriesAreErrorsThatNameWhatWasMeantInBothLanguages)
{
    useLanguage (x38200_application::CurrentLanguageModel::English);
    for (const auto& c : errorCases)
    {
        SCOPED_TRACE (c.query);
        // A bad query keeps the query that was in force.
        ProgramQuery query;
        ProgramQueryError error;
        ASSERT_TRUE (query.parse ("category = bass", error));
        EXPECT_FALSE (query.parse (c.query, error));
        EXPECT_EQ (juce::String (c.key), error.key);
        const auto english = error.getMessage();
        EXPECT_TRUE (english.contains (c.inMessage)) << english;
        // Program 2 is the only one in the bass category, so a query left unchanged by the failed
        // parse still matches exactly {2}.
        EXPECT_EQ (std::set<int> { 2 }, matching (query, makePrograms()));

        useLanguage (x38200_application::CurrentLanguageModel::Japanese);
        const auto japanese = error.getMessage();
        useLanguage (x38200_application::CurrentLanguageModel::English);
        EXPECT_TRUE (japanese.containsChar (0x300C) || japanese.contains ("引用符")) << japanese; // 「
        EXPECT_NE (english, japanese);
    }
}

TEST (ProgramQuery, TypedTextIsNeverTakenForAPlaceHolder)
{
    useLanguage (x38200_application::CurrentLanguageModel::English);
    ProgramQuery query;
    ProgramQueryError error;
    // The quoted name holds %1 and %2 markers; the message must show them as typed instead of
    // filling them with arguments.
    EXPECT_FALSE (query.parse ("\"%2 %1\" = 3", error));
    EXPECT_TRUE (error.getMessage().startsWith ("There is no parameter \"%2 %1\".")) << error.getMessage();
}
