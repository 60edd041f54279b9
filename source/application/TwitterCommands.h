#pragma once

#include <juce_core/juce_core.h>

namespace x38200_data
{
class ProgramData;
}

namespace x38200_application
{
// The tweet dialog for a program of a loaded preset (0-based preset index and program
// index): modal, titled "Tweet". Returns the dialog's result (1 posted, 0 not), or -1 when
// another dialog is showing.
int showPostTweetDialog (int presetIndex, int programIndex);

// The tweet button of the program list: opens the tweet dialog when the program comes
// from a loaded preset. Returns the dialog's result, or -1 when it was not opened.
int executeTweetForProgram (const x38200_data::ProgramData& program);

// The Twitter account command: authorizes without an access token, otherwise offers to
// disconnect. With a Mastodon account connected it asks first, and the Mastodon account is
// disconnected once the Twitter one is authorized.
void executeTwitterAccountCommand();

// The Mastodon account command: connects an account without one, otherwise offers to
// disconnect. With a Twitter account authorized it asks first, and the Twitter account is
// disconnected once the Mastodon one is connected.
void executeMastodonAccountCommand();

// Connect: the server and code dialog, modal, titled "Connect Mastodon account". Returns its
// result (1 connected, 0 not), or -1 when another dialog is showing.
int executeConnectMastodon();

// Disconnect: asks first (OK/Cancel); on OK withdraws the token on the server and forgets
// the account and every post. Returns whether it disconnected.
bool executeDisconnectMastodon();

// Disconnect without asking: stops the requests under way, withdraws the token on the server
// (a refusal is shown, and the account is forgotten all the same), removes the account's
// files and clears the relations, the log and the unread counts.
void disconnectMastodonAccount();

// Authorize: the PIN dialog, modal, titled "Authorize Twitter account". Returns its
// result (1 connected, 0 not), or -1 when another dialog is showing.
int executeAuthorizeTwitter();

// Disconnect: asks first (OK/Cancel); on OK forgets the token, the account and every
// tweet. Returns whether it disconnected.
bool executeDisconnectTwitter();

// Disconnect without asking: stops the requests under way, deletes the access token,
// clears the account in the preferences (saved), the relations, the log (saved empty)
// and the unread counts.
void disconnectTwitterAccount();

// The start-up's last step: with an access token, a search and then the configuration
// request; without one, nothing is asked.
void searchTweets();
} // namespace x38200_application
