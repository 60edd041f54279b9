/*
 * Checks TwitterDeleteTweetTask::isTweetGone against a table of result and error codes, one row
 * per case, with a label that gtest prints when a row fails. A tweet counts as gone only on
 * success, or when a failed deletion carries the error code the table labels unknown to the
 * service.
 */
#include "twitter/TwitterTask.h"

#include <gtest/gtest.h>

namespace
{
using twitter::TwitterDeleteTweetTask;

TEST (DeleteTweetResult, OnlyADeletionOrAnUnknownTweetMeansTheTweetIsGone)
{
    struct Case
    {
        const char* what;
        int resultCode;
        int errorCode;
        bool gone;
    };

    // The 144 rows under other result codes show that the error code alone decides nothing. The -1
    // and 0 rows cover a refused deletion whose error could not be read or was not given.
    const Case cases[] = {
        { "deleted", twitter::TwitterResultNoError, 0, true },
        { "unknown to the service", twitter::TwitterResultErrorFailedToDeleteTweet, 144, true },
        { "refused: the token", twitter::TwitterResultErrorFailedToDeleteTweet, 89, false },
        { "refused: not the account's tweet", twitter::TwitterResultErrorFailedToDeleteTweet, 179, false },
        { "refused without a readable error", twitter::TwitterResultErrorFailedToDeleteTweet, -1, false },
        { "refused with no error code", twitter::TwitterResultErrorFailedToDeleteTweet, 0, false },
        // 144 counts only as the deletion's own answer.
        { "144 while verifying the account", twitter::TwitterResultErrorFailedToVerifyAccount, 144, false },
        { "144 from a retweet", twitter::TwitterResultErrorFailedToRetweet, 144, false },
        { "no answer", twitter::TwitterResultNetworkError, 0, false },
        { "timed out", twitter::TwitterResultTimeout, 0, false },
        { "not authorized", twitter::TwitterResultErrorAccountIsNotAuthorized, 0, false },
        { "no tweet id", twitter::TwitterResultErrorInternal, 0, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TwitterDeleteTweetTask::isTweetGone (c.resultCode, c.errorCode), c.gone) << c.what;
}
} // namespace
