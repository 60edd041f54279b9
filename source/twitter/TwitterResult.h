/*
 * Declares the result codes shared by the Twitter and Mastodon tasks and the lookups that turn
 * them into text. One list macro names every code once. It is expanded here into the enum and in
 * TwitterResult.cpp into the array of string keys, so a code's number and its key come from the
 * same position in the list. A new code belongs at the end of the list, because inserting one in
 * the middle renumbers every later code.
 */
#pragma once

#include "common/ResultCodes.h"

#include <juce_core/juce_core.h>

namespace twitter
{
// Result codes of the Twitter and Mastodon tasks (0 is success), in code order; each name is its string-table key.
#define TARNOMBI_TWITTER_RESULTS(X)                                                                                    \
    X (TwitterResultNoError)                                                                                           \
    X (TwitterResultErrorInternal)                                                                                     \
    X (TwitterResultTimeout)                                                                                           \
    X (TwitterResultNetworkError)                                                                                      \
    X (TwitterResultErrorPinIsEmpty)                                                                                   \
    X (TwitterResultErrorNoAccessToken)                                                                                \
    X (TwitterResultErrorAccountIsNotAuthorized)                                                                       \
    X (TwitterResultFailedToOpenTokenFile)                                                                             \
    X (TwitterResultFailedToWriteTokenFile)                                                                            \
    X (TwitterResultErrorGetRequestToken)                                                                              \
    X (TwitterResultErrorGetAccessToken)                                                                               \
    X (TwitterResultErrorFailedToVerifyAccount)                                                                        \
    X (TwitterResultErrorEmptyAccountInformation)                                                                      \
    X (TwitterResultErrorTweetIsEmpty)                                                                                 \
    X (TwitterResultErrorFailedToPostTweet)                                                                            \
    X (TwitterResultErrorSearchWordIsEmpty)                                                                            \
    X (TwitterResultErrorFailedToSearch)                                                                               \
    X (TwitterResultErrorFailedToAnalyzeSearchResult)                                                                  \
    X (TwitterResultErrorFailedToRetweet)                                                                              \
    X (TwitterResultErrorFailedToDeleteTweet)                                                                          \
    X (TwitterResultErrorFailedToGetConfiguration)                                                                     \
    X (TwitterResultErrorUserIdIsEmpty)                                                                                \
    X (MastodonResultErrorServerAddress)                                                                               \
    X (MastodonResultErrorRegisterApp)                                                                                 \
    X (MastodonResultErrorCodeIsEmpty)                                                                                 \
    X (MastodonResultErrorGetAccessToken)                                                                              \
    X (MastodonResultErrorRateLimited)                                                                                 \
    X (MastodonResultErrorFailedToRevoke)

// An unscoped enum, so its codes pass as plain int, which is how the tasks store resultCode, how
// the authorizer returns its code and how the lookups take it.
enum TwitterResultCode
{
    // NumTwitterResultCodes follows the last listed code, so it equals the number of codes, 28
    // here, and the valid codes run from 0 to NumTwitterResultCodes - 1. For example
    // TwitterResultErrorInternal is 1 and TwitterResultNetworkError is 3. getTwitterErrorKey
    // bounds its lookup by the size of its key array instead, which holds the same 28 entries.
    TARNOMBI_TWITTER_RESULTS (TARNOMBI_RESULT_ENUM_ENTRY) NumTwitterResultCodes
};

// The message key of a result code; an unknown code gets the key of the internal error.
juce::String getTwitterErrorKey (int code);

// The localized text of a result code.
juce::String getTwitterErrorString (int code);
} // namespace twitter
