// A small stand-in of the Twitter REST service for the tests: it listens on 127.0.0.1,
// checks the OAuth 1.0a signature of every request with the secrets it was given, and
// answers the endpoints the librarian uses with canned bodies. Switches make it answer
// with error bodies, error statuses, slow answers or dropped connections.
//
//   tarnombi-twitter-service --consumer-key KEY --consumer-secret SECRET
//       [--port N] [--pin PIN] [--log FILE] [--web-root DIR]
//       [--fault PATH=KIND]...   KIND: errors, errors-string, status500, stall, drop, empty
//       [--body PATH=FILE]...    answer PATH with the file's bytes (status 200)
//       [--generate N]           N stored tweets of the librarian's form (see generateTweets)
//       [--store]                an empty tweet store instead of the canned search answer
//       [--tweets FILE]          the store holds the status objects of FILE (a JSON array),
//                                answered as they are written; "{service}" in the file
//                                stands for this service's address (http://127.0.0.1:PORT)
//
// Further fault kinds: errors-CODE (status 403 with an "errors" body of that code) and
// delay-MS (a normal answer after MS milliseconds). "PATH=KIND@N" limits the fault to the
// N-th request of that path (1 for the first).
//
// Search answers the stored tweets whose hashtags hold the word of q (any case), newest
// first, at most count and 100, with max_id only ids up to it. A post stores a new tweet
// by the authorized account; later searches find it.
//
// PATH is the request path without the leading "/" and without the query
// ("1.1/statuses/update.json"), or "*" for every path. The program prints "PORT n" on
// standard output once it listens, and runs until it is terminated.
//
// The same service answers a Mastodon client too (see answerMastodon): --code CODE sets the
// code its authorization page shows (7654321), --max-characters N the post length it
// announces (500); the fault kinds ratelimit-S (a 429 whose reset is S seconds ahead) and
// error-TEXT (a 422 with that error text) are its own.
//
// "oauth/authorize?oauth_token=..." answers a small page that shows the PIN, so that the
// authorization can be walked by hand.
//
// Pages for the browser, outside the OAuth check and the faults:
//   web/NAME                 the file NAME of the --web-root folder (".html" as a web page,
//                            ".png", ".css", ".js", ".txt" as such, anything else as binary data)
//   web-redirect?to=ADDRESS  a 302 to any address
//   web-slow?ms=N            a small page that arrives after N milliseconds
// Each is logged as "METHOD PATH[?QUERY] web" with the path as requested (still escaped).

#include <juce_core/juce_core.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The command-line switches, filled once by main before the listener opens and read afterwards by
// every connection thread without taking the lock.
struct Settings
{
    std::string consumerKey;
    std::string consumerSecret;
    // The oauth_verifier the access-token step must carry; the authorization page shows it.
    std::string pin = "1234567";
    std::string logFile;
    std::string webRoot;
    // Path, or "*", to fault kind, possibly with "@N"; one kind per path, so a later --fault for
    // the same path replaces the earlier one.
    std::map<std::string, std::string> faults;
    // Path, or "*", to a file whose bytes answer that path with status 200; looked up only after
    // the faults and the signature check.
    std::map<std::string, std::string> bodies;
    // 0 lets the system choose; main replaces it with the bound port, which the answers embed in
    // their addresses.
    int port = 0;
    int generated = 0;
    std::string mastodonCode = "7654321";
    int mastodonMaxCharacters = 500;
    // Set by --store and by --tweets: search then reads storedTweets instead of the three canned
    // tweets, and a retweet needs a stored id.
    bool store = false;
    std::string tweetsFile;
};

// One tweet of the store, answered as a tweet by tweetJson and as a status by statusJson.
struct StoredTweet
{
    unsigned long long id = 0;
    std::string text, userId, screenName;
    std::vector<std::string> hashtags;
    bool withLink = false;
    std::string json; // a status object given by the test, answered as it is
};

// New posts take the last id plus one, which keeps the order only because each one is appended
// with the greatest id; guarded by stateMutex.
std::vector<StoredTweet> storedTweets; // ascending id
// Per path, how many requests reached the fault stage; an "@N" fault compares against it.
std::map<std::string, int> requestCounts;

Settings settings;
// Guards storedTweets, requestCounts, usedNonces, idempotencyKeys, mastodonTokenRevoked and the
// appends to the log file, all shared by the detached connection threads.
std::mutex stateMutex;
// The nonce of every correctly signed request, kept for the whole run.
std::set<std::string> usedNonces;

// The token pairs the two token steps hand out; checkSignature and answer expect them back on the
// next step.
const std::string requestTokenKey = "RequestToken1";
const std::string requestTokenSecret = "RequestSecret1";
const std::string accessTokenKey = "12345-AccessToken";
const std::string accessTokenSecret = "AccessSecret99";

const char* const authenticationError = R"({"errors":[{"code":32,"message":"Could not authenticate you."}]})";

//==============================================================================
std::string percentEncode (const std::string& text)
{
    // Keeps letters, digits and "-._~", and writes every other byte as "%" and two upper-case hex
    // digits, e.g. "a b" becomes "a%20b" and a two-byte UTF-8 character becomes two escapes.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text)
    {
        if (std::isalnum (c) || c == '-' || c == '.' || c == '_' || c == '~')
            out += (char) c;
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// -1 tells percentDecode that the character is no hex digit.
int hexValue (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// With plusIsSpace, "a%2Fb+c" becomes "a/b c"; without it, "a/b+c". A "%" not followed by two hex
// digits, as in "%zz", is copied unchanged.
std::string percentDecode (const std::string& text, bool plusIsSpace)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && hexValue (text[i + 1]) >= 0 && hexValue (text[i + 2]) >= 0)
        {
            out += (char) (hexValue (text[i + 1]) * 16 + hexValue (text[i + 2]));
            i += 2;
        }
        else if (text[i] == '+' && plusIsSpace)
            out += ' ';
        else
            out += text[i];
    }
    return out;
}

// Splits at "&", skips empty pieces and decodes each side of the first "=", with "+" as space; a
// piece without "=" gets an empty value. Duplicate names are kept in order, e.g.
// "q=%23tarn&count=5" gives (q, "#tarn") and (count, "5").
Pairs parseForm (const std::string& text)
{
    Pairs pairs;
    std::stringstream stream (text);
    std::string piece;
    while (std::getline (stream, piece, '&'))
    {
        if (piece.empty())
            continue;
        const auto equals = piece.find ('=');
        if (equals == std::string::npos)
            pairs.emplace_back (percentDecode (piece, true), "");
        else
            pairs.emplace_back (percentDecode (piece.substr (0, equals), true),
                                percentDecode (piece.substr (equals + 1), true));
    }
    return pairs;
}

// The first value of that name; an absent name and an empty value both give an empty text.
std::string findValue (const Pairs& pairs, const std::string& name)
{
    for (const auto& [n, v] : pairs)
        if (n == name)
            return v;
    return {};
}

std::string jsonEscape (const std::string& text)
{
    std::string out;
    for (const unsigned char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += (char) c;
        }
        else if (c < 0x20)
        {
            char buffer[8];
            std::snprintf (buffer, sizeof (buffer), "\\u%04x", c);
            out += buffer;
        }
        else
            out += (char) c;
    }
    return out;
}

std::string base64 (const unsigned char* data, size_t length)
{
    // EVP_EncodeBlock writes 4 characters per started 3 bytes plus a terminating zero: a 20-byte
    // SHA-1 digest needs 4 * 7 + 1 = 29 bytes for 28 characters.
    std::vector<unsigned char> out (4 * ((length + 2) / 3) + 1);
    EVP_EncodeBlock (out.data(), data, (int) length);
    return reinterpret_cast<const char*> (out.data());
}

std::vector<unsigned char> fromBase64 (const std::string& text)
{
    // Decoding never yields more bytes than the text has characters, so this size is enough.
    std::vector<unsigned char> out (text.size());
    const int length =
        EVP_DecodeBlock (out.data(), reinterpret_cast<const unsigned char*> (text.data()), (int) text.size());
    // A negative length means the text was not base64; the result is then empty.
    out.resize (length > 0 ? (size_t) length : 0);
    // EVP_DecodeBlock counts the padding as data.
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it)
        out.pop_back();
    return out;
}

//==============================================================================
struct Request
{
    std::string method;
    std::string path; // without the leading "/" and the query
    // The query as received, still percent-escaped; parseForm decodes it where needed.
    std::string query;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

// Reads exactly one request from the connection. False when the peer closes early, the request
// line has no target starting with "/", the head exceeds about 64 KiB or Content-Length is over 1
// MiB. Bytes after the declared body are dropped.
bool readRequest (int socket, Request& request)
{
    std::string data;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    // Reads until the blank line that ends the head; the same buffer may already hold part of the
    // body.
    while ((headerEnd = data.find ("\r\n\r\n")) == std::string::npos)
    {
        const auto received = recv (socket, buffer, sizeof (buffer), 0);
        if (received <= 0 || data.size() > 64 * 1024)
            return false;
        data.append (buffer, (size_t) received);
    }

    std::stringstream head (data.substr (0, headerEnd));
    std::string line;
    std::getline (head, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();

    std::stringstream requestLine (line);
    std::string target, version;
    // The request line is split at white space; the version is read but not used.
    requestLine >> request.method >> target >> version;
    if (target.empty() || target[0] != '/')
        return false;
    // The leading slash is removed here, so every path compared later has the form
    // "1.1/statuses/update.json"; the path stays percent-escaped.
    target = target.substr (1);
    const auto question = target.find ('?');
    request.path = target.substr (0, question);
    request.query = question == std::string::npos ? std::string() : target.substr (question + 1);

    while (std::getline (head, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto colon = line.find (':');
        if (colon == std::string::npos)
            continue;
        auto name = line.substr (0, colon);
        // Header names are stored in lower case so that later lookups such as "content-length"
        // work whatever case the client sends; a repeated header keeps its last value.
        std::transform (name.begin(), name.end(), name.begin(),
                        [] (unsigned char c) { return (char) std::tolower (c); });
        auto value = line.substr (colon + 1);
        value.erase (0, value.find_first_not_of (" \t"));
        request.headers[name] = value;
    }

    // A client that waits for this interim answer before sending its body would otherwise stall
    // until its own timeout.
    if (request.headers["expect"] == "100-continue")
    {
        const char* reply = "HTTP/1.1 100 Continue\r\n\r\n";
        send (socket, reply, std::strlen (reply), MSG_NOSIGNAL);
    }

    // A missing or non-numeric Content-Length reads as 0, giving an empty body.
    const size_t length = (size_t) std::strtoul (request.headers["content-length"].c_str(), nullptr, 10);
    if (length > 1024 * 1024)
        return false;
    // Whatever of the body arrived together with the head counts toward the length.
    request.body = data.substr (headerEnd + 4);
    while (request.body.size() < length)
    {
        const auto received = recv (socket, buffer, sizeof (buffer), 0);
        if (received <= 0)
            return false;
        request.body.append (buffer, (size_t) received);
    }
    // Cuts off anything received past the declared length.
    request.body.resize (length);
    return true;
}

// Sends one complete response. Each line of extraHeaders must end in CRLF; statuses other than the
// five named (400, 403, 422, 500) get the reason "Error". Connection: close matches serve, which
// closes the socket after one answer.
void sendResponse (int socket, int status, const std::string& contentType, const std::string& body,
                   const std::string& extraHeaders = {})
{
    const char* reason = status == 200   ? "OK"
                         : status == 302 ? "Found"
                         : status == 401 ? "Unauthorized"
                         : status == 404 ? "Not Found"
                         : status == 429 ? "Too Many Requests"
                                         : "Error";
    std::string response = "HTTP/1.1 " + std::to_string (status) + " " + reason + "\r\nContent-Type: " + contentType +
                           "\r\n" + extraHeaders + "Content-Length: " + std::to_string (body.size()) +
                           "\r\nConnection: close\r\n\r\n" + body;
    size_t sent = 0;
    // send may write only part of the data, so the loop continues from where it stopped and gives
    // up on an error; MSG_NOSIGNAL keeps a departed client from raising SIGPIPE.
    while (sent < response.size())
    {
        const auto n = send (socket, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += (size_t) n;
    }
}

// Each line reopens the file in append mode under the lock, so lines from concurrent connections
// never interleave; nothing is written without --log.
void logLine (const std::string& line)
{
    if (settings.logFile.empty())
        return;
    const std::lock_guard<std::mutex> lock (stateMutex);
    std::ofstream log (settings.logFile, std::ios::app);
    log << line << "\n";
}

//==============================================================================
// Checks the request's signature the way the protocol describes it, independently of the
// librarian's own code: decode every parameter, then encode, sort and join them again.
// Returns an empty text when the request is acceptable, otherwise why not.
std::string checkSignature (const Request& request, const std::string& tokenSecret, Pairs& oauthParams)
{
    // A missing header reads as empty and fails the "OAuth " prefix test.
    const auto header = request.headers.count ("authorization") ? request.headers.at ("authorization") : std::string();
    if (header.rfind ("OAuth ", 0) != 0)
        return "no OAuth header";

    // After "OAuth ", each comma-separated piece must be name="value": e.g. oauth_nonce="ab%2Bc"
    // gives (oauth_nonce, "ab+c"), decoded without treating "+" as space.
    std::stringstream stream (header.substr (6));
    std::string piece;
    while (std::getline (stream, piece, ','))
    {
        piece.erase (0, piece.find_first_not_of (" "));
        const auto equals = piece.find ('=');
        if (equals == std::string::npos || piece.size() < equals + 3 || piece[equals + 1] != '"' || piece.back() != '"')
            return "malformed header";
        oauthParams.emplace_back (percentDecode (piece.substr (0, equals), false),
                                  percentDecode (piece.substr (equals + 2, piece.size() - equals - 3), false));
    }

    // The checks run in this order, and the first failure is the reason returned.
    const auto signature = findValue (oauthParams, "oauth_signature");
    if (findValue (oauthParams, "oauth_consumer_key") != settings.consumerKey)
        return "unknown consumer key";
    if (findValue (oauthParams, "oauth_signature_method") != "HMAC-SHA1")
        return "unknown signature method";
    if (findValue (oauthParams, "oauth_version") != "1.0")
        return "unknown version";

    // The signed parameters are those of the query, those of the body only when it is a form, and
    // the header's own, except the signature and realm.
    Pairs all;
    for (const auto& p : parseForm (request.query))
        all.push_back (p);
    const auto type = request.headers.count ("content-type") ? request.headers.at ("content-type") : std::string();
    if (type.rfind ("application/x-www-form-urlencoded", 0) == 0)
        for (const auto& p : parseForm (request.body))
            all.push_back (p);
    for (const auto& p : oauthParams)
        if (p.first != "oauth_signature" && p.first != "realm")
            all.push_back (p);

    std::vector<std::pair<std::string, std::string>> encoded;
    for (const auto& [name, value] : all)
        encoded.emplace_back (percentEncode (name), percentEncode (value));
    // Pairs sort by encoded name and then by encoded value, so duplicate names end up in a fixed
    // order.
    std::sort (encoded.begin(), encoded.end());

    std::string parameters;
    for (const auto& [name, value] : encoded)
        parameters += (parameters.empty() ? "" : "&") + name + "=" + value;

    const auto host = request.headers.count ("host") ? request.headers.at ("host") : std::string();
    const auto baseString =
        request.method + "&" + percentEncode ("http://" + host + "/" + request.path) + "&" + percentEncode (parameters);
    // For the request-token step the token secret is empty, so the key ends in "&".
    const auto key = percentEncode (settings.consumerSecret) + "&" + percentEncode (tokenSecret);

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    HMAC (EVP_sha1(), key.data(), (int) key.size(), reinterpret_cast<const unsigned char*> (baseString.data()),
          baseString.size(), digest, &digestLength);

    const auto given = fromBase64 (signature);
    // The refusal names the expected signature and the base string, so the log shows what the
    // service signed.
    if (given.size() != digestLength || std::memcmp (given.data(), digest, digestLength) != 0)
        return "signature mismatch (expected " + base64 (digest, digestLength) + " for " + baseString + ")";

    const auto timestamp = std::strtoll (findValue (oauthParams, "oauth_timestamp").c_str(), nullptr, 10);
    // The timestamp may differ from the service's clock by at most 300 seconds either way; a
    // missing one reads as 0 and fails.
    if (std::llabs (timestamp - (long long) std::time (nullptr)) > 300)
        return "timestamp out of range";

    const auto nonce = findValue (oauthParams, "oauth_nonce");
    if (nonce.empty())
        return "no nonce";
    // Nonces are recorded only for requests whose signature matched, and a repeat is refused
    // whatever path it comes on.
    const std::lock_guard<std::mutex> lock (stateMutex);
    if (!usedNonces.insert (nonce).second)
        return "nonce used twice";
    return {};
}

// A full tweet object: the hashtags come from the list, and withLink adds one URL entity whose
// expanded address points at /page/ID on this service.
std::string tweetJson (const std::string& id, const std::string& text, const std::string& userId,
                       const std::string& screenName, const std::vector<std::string>& hashtags, bool withLink)
{
    std::string tags;
    for (const auto& tag : hashtags)
        tags += (tags.empty() ? "" : ",") + std::string (R"({"text":")") + jsonEscape (tag) + "\"}";
    const auto link = withLink ? R"({"url":"https://t.co/p","expanded_url":"http://127.0.0.1:)" +
                                     std::to_string (settings.port) + R"(/page/)" + id + "\"}"
                               : std::string();
    // created_at and source are the same for every tweet; the profile picture address leads to the
    // profile/ branch of answer.
    return R"({"id":)" + id + R"(,"id_str":")" + id + R"(","text":")" + jsonEscape (text) +
           R"(","source":"<a href=\"https://example.invalid\">TarnOMBI</a>","created_at":"Wed Aug 27 13:08:45 +0000 2008",)" +
           R"("user":{"id_str":")" + userId + R"(","name":"User )" + userId + R"(","screen_name":")" + screenName +
           R"(","profile_image_url":"http://127.0.0.1:)" + std::to_string (settings.port) + "/profile/" + userId +
           R"(.png"},"entities":{"hashtags":[)" + tags + R"(],"urls":[)" + link + "]}}";
}

// A tweet loaded by --tweets is answered with its stored JSON as it is.
std::string tweetJson (const StoredTweet& tweet)
{
    if (!tweet.json.empty())
        return tweet.json;
    return tweetJson (std::to_string (tweet.id), tweet.text, tweet.userId, tweet.screenName, tweet.hashtags,
                      tweet.withLink);
}

// The short form with one fixed hashtag and link, used for the canned search, the retweet and the
// delete answers.
std::string tweetJson (const std::string& id, const std::string& text, const std::string& userId,
                       const std::string& screenName)
{
    return R"({"id":)" + id + R"(,"id_str":")" + id + R"(","text":")" + jsonEscape (text) +
           R"(","source":"<a href=\"https://example.invalid\">TarnOMBI</a>","created_at":"Wed Aug 27 13:08:45 +0000 2008",)" +
           R"("user":{"id_str":")" + userId + R"(","name":"User )" + userId + R"(","screen_name":")" + screenName +
           R"(","profile_image_url":"http://127.0.0.1:)" + std::to_string (settings.port) + "/profile/" + userId +
           R"(.png"},"entities":{"hashtags":[{"text":"tarn"}],"urls":[{"url":"https://t.co/a","expanded_url":"https://example.invalid/a"}]}})";
}

// A 1 x 1 picture.
const char* const profilePng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

// The words after each "#" of a text.
std::vector<std::string> hashtagsOf (const std::string& text)
{
    // A tag runs over letters, digits and "_" after each "#", and a "#" with none of them is
    // skipped: "Hi #Pad_1 #! x" gives {"Pad_1"}.
    std::vector<std::string> tags;
    for (size_t at = text.find ('#'); at != std::string::npos; at = text.find ('#', at + 1))
    {
        size_t end = at + 1;
        while (end < text.size() && (std::isalnum ((unsigned char) text[end]) || text[end] == '_'))
            ++end;
        if (end > at + 1)
            tags.push_back (text.substr (at + 1, end - at - 1));
    }
    return tags;
}

// N tweets about factory preset programs in the librarian's own form, program numbers
// spread over 1 to 300, by a few authors, some with a link, every 40th naming no program;
// plus a few without the hashtag. Ids count down from a 19-digit id.
void generateTweets (int n)
{
    static const char* const authors[][2] = {
        { "501", "synth_fan" }, { "502", "pad_lover" }, { "503", "bass_head" }, { "504", "lead_maker" }
    };
    // Ids count down from here, so the first made tweet is the newest.
    unsigned long long id = 1600000000000000000ULL;
    std::vector<StoredTweet> made;
    // n tweets with the librarian's hashtag and three more with only #music.
    for (int i = 0; i < n + 3; ++i)
    {
        StoredTweet tweet;
        tweet.id = id--;
        const auto& author = authors[i % 4];
        tweet.userId = author[0];
        tweet.screenName = author[1];
        // Every fifth tweet, from i = 0, carries a link.
        tweet.withLink = i % 5 == 0;
        if (i >= n)
        {
            tweet.text = "Just a tweet about something else " + std::to_string (i);
            tweet.hashtags = { "music" };
        }
        else
        {
            // Program numbers step by 37 modulo 300: i = 0 gives 1, i = 1 gives 38, i = 9 gives
            // 34.
            const int number = (i * 37) % 300 + 1;
            char tag[32];
            // For i = 39, 79, and so on the tag names program 000 while the text still names the
            // computed number.
            if (i % 40 == 39)
                std::snprintf (tag, sizeof (tag), "[TOFP:%03d]", 0);
            else
                std::snprintf (tag, sizeof (tag), "[TOFP:%03d]", number);
            tweet.text = "[TarnOMBI's \"Program " + std::to_string (number) + "\" sound] listen " + std::to_string (i) +
                         " " + tag + " #TarnOmbiLibrarian";
            tweet.hashtags = { "TarnOmbiLibrarian" };
        }
        made.push_back (tweet);
    }
    // Reversed so that storedTweets runs from the lowest id up, as the store requires.
    storedTweets.assign (made.rbegin(), made.rend());
}

// The status objects of a JSON array file; false when the file is not such an array.
bool loadTweets (const std::string& fileName)
{
    // "{service}" stands for this service's own address, which the test cannot know beforehand.
    const auto text = juce::File (juce::String (fileName))
                          .loadFileAsString()
                          .replace ("{service}", "http://127.0.0.1:" + juce::String (settings.port));
    // Anything but a JSON array, or any element that is not an object, makes the whole load fail
    // and leaves the store unchanged.
    const auto parsed = juce::JSON::parse (text);
    const auto* array = parsed.getArray();
    if (array == nullptr)
        return false;
    std::vector<StoredTweet> loaded;
    for (const auto& status : *array)
    {
        if (!status.isObject())
            return false;
        StoredTweet tweet;
        // Takes id_str, falling back to id; neither gives 0.
        tweet.id = std::strtoull (status.getProperty ("id_str", status.getProperty ("id", {})).toString().toRawUTF8(),
                                  nullptr, 10);
        tweet.text = status.getProperty ("text", {}).toString().toStdString();
        const auto user = status.getProperty ("user", {});
        tweet.userId = user.getProperty ("id_str", {}).toString().toStdString();
        tweet.screenName = user.getProperty ("screen_name", {}).toString().toStdString();
        if (const auto* tags = status.getProperty ("entities", {}).getProperty ("hashtags", {}).getArray())
            for (const auto& tag : *tags)
                tweet.hashtags.push_back (tag.getProperty ("text", {}).toString().toStdString());
        // The object as juce serializes it again, which tweetJson then answers unchanged.
        tweet.json = juce::JSON::toString (status, true).toStdString();
        loaded.push_back (tweet);
    }
    // Sorted by id because the file may list the statuses in any order and the store must ascend.
    std::sort (loaded.begin(), loaded.end(), [] (const StoredTweet& a, const StoredTweet& b) { return a.id < b.id; });
    storedTweets = loaded;
    return true;
}

// The page the service shows a user who authorizes the application: the PIN to type back.
std::string authorizePage (const std::string& token)
{
    // Escapes the four characters that could break the markup around the token and the PIN.
    auto escape = [] (const std::string& text)
    {
        std::string out;
        for (const char c : text)
            out += c == '<'   ? "&lt;"
                   : c == '>' ? "&gt;"
                   : c == '&' ? "&amp;"
                   : c == '"' ? "&quot;"
                              : std::string (1, c);
        return out;
    };
    return "<html><head><title>Authorize TarnOMBI Sound Librarian</title></head>"
           "<body style=\"font-family:sans-serif;margin:40px\"><h2>TarnOMBI Sound Librarian</h2>"
           "<p>The application (request token " +
           escape (token) +
           ") may use your account.</p>"
           "<p>Enter this PIN in the librarian:</p><p id=\"pin\" style=\"font-size:32px;letter-spacing:6px\"><b>" +
           escape (settings.pin) + "</b></p></body></html>";
}

//==============================================================================
std::string webContentType (const std::string& name)
{
    // Matches by suffix only, case-sensitively, so "a.PNG" is served as binary data.
    auto endsWith = [&] (const std::string& suffix)
    { return name.size() >= suffix.size() && name.compare (name.size() - suffix.size(), suffix.size(), suffix) == 0; };
    if (endsWith (".html") || endsWith (".htm"))
        return "text/html; charset=utf-8";
    if (endsWith (".png"))
        return "image/png";
    if (endsWith (".css"))
        return "text/css";
    if (endsWith (".js"))
        return "application/javascript";
    if (endsWith (".txt"))
        return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// A file of the web root, or false when the name leaves the folder or names no readable file.
bool readWebFile (const std::string& name, std::string& content)
{
    // Without --web-root every web/ file is missing; absolute names and names holding a zero byte
    // are refused too.
    if (settings.webRoot.empty() || name.empty() || name[0] == '/' || name.find ('\0') != std::string::npos)
        return false;
    std::stringstream parts (name);
    std::string part;
    // Any ".." segment refuses the name, e.g. "img/../x.png", while "a..b.png" is allowed.
    while (std::getline (parts, part, '/'))
        if (part == "..")
            return false;
    const auto fullPath = settings.webRoot + "/" + name;
    struct stat status;
    // Only regular files are served; a folder or a missing file gives 404.
    if (stat (fullPath.c_str(), &status) != 0 || !S_ISREG (status.st_mode))
        return false;
    std::ifstream file (fullPath, std::ios::binary);
    if (!file)
        return false;
    std::stringstream data;
    data << file.rdbuf();
    // A read error part-way refuses the file instead of serving part of it.
    if (file.bad())
        return false;
    content = data.str();
    return true;
}

// The browser's pages; false when the request is for another path.
bool answerWebPage (int socket, const Request& request)
{
    const auto& path = request.path;
    // These paths are answered before the authorization pages, faults, request counts and
    // signature check.
    if (path != "web-redirect" && path != "web-slow" && path.rfind ("web/", 0) != 0)
        return false;

    // Logged before the answer, so even a slow page is in the log while it waits.
    logLine (request.method + " " + path + (request.query.empty() ? "" : "?" + request.query) + " web");
    const auto query = parseForm (request.query);
    const std::string missing = "<html><body>missing</body></html>";

    if (path == "web-redirect")
    {
        // Any address, but only on its own header line.
        auto to = findValue (query, "to");
        // Removing CR and LF keeps the address from ending the Location line early.
        to.erase (std::remove_if (to.begin(), to.end(), [] (char c) { return c == '\r' || c == '\n'; }), to.end());
        sendResponse (socket, 302, "text/html; charset=utf-8", "<html><body>moved</body></html>",
                      "Location: " + to + "\r\n");
    }
    else if (path == "web-slow")
    {
        // The wait is clamped to 0 to 60000 ms: "ms=abc" waits 0, "ms=90000" waits 60000.
        const auto ms = std::min (60000, std::max (0, std::atoi (findValue (query, "ms").c_str())));
        std::this_thread::sleep_for (std::chrono::milliseconds (ms));
        sendResponse (socket, 200, "text/html; charset=utf-8", "<html><body>slow</body></html>");
    }
    else
    {
        // The name after "web/" is decoded with "+" kept, e.g. "web/a%20b.html" reads the file "a
        // b.html".
        const auto name = percentDecode (path.substr (4), false);
        std::string content;
        // A HEAD answer keeps the status and content type of the file but has an empty body and
        // Content-Length 0.
        if (readWebFile (name, content))
            sendResponse (socket, 200, webContentType (name), request.method == "HEAD" ? std::string() : content);
        else
            sendResponse (socket, 404, "text/html; charset=utf-8", missing);
    }
    return true;
}

//==============================================================================
// The Mastodon side of the service: an application registered by POST api/v1/apps, a code
// page for the authorization, a bearer token for everything else, and the same tweet store
// seen as statuses. Paths are those of a Mastodon server; every request is logged as
// "METHOD PATH?QUERY body=BODY bearer=ok|none|wrong [idempotency=KEY]".

const std::string mastodonClientId = "MastodonClientId0001";
const std::string mastodonClientSecret = "MastodonClientSecret0001";
const std::string mastodonAccessToken = "MastodonAccessToken0001";
// Set by oauth/revoke for the access token, cleared by the next successful token grant; guarded by
// stateMutex.
bool mastodonTokenRevoked = false;
// An Idempotency-Key header seen on a post maps to the id of the status it created.
std::map<std::string, unsigned long long> idempotencyKeys; // key -> the status it posted

// These paths go to answerMastodon, after the fault has been chosen and counted.
bool isMastodonPath (const std::string& path)
{
    return path.rfind ("api/v1/", 0) == 0 || path.rfind ("api/v2/", 0) == 0 || path == "oauth/token" ||
           path == "oauth/revoke";
}

// Unlike the authorization page's escape it also escapes the apostrophe.
std::string htmlEscape (const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '<'    ? "&lt;"
               : c == '>'  ? "&gt;"
               : c == '&'  ? "&amp;"
               : c == '"'  ? "&quot;"
               : c == '\'' ? "&#39;"
                           : std::string (1, c);
    return out;
}

// UTC, formatted with the milliseconds always ".000".
std::string isoTime (std::time_t time)
{
    std::tm fields {};
    gmtime_r (&time, &fields);
    char text[40];
    std::strftime (text, sizeof (text), "%Y-%m-%dT%H:%M:%S.000Z", &fields);
    return text;
}

// Avatar addresses lead to the profile/ branch of answer, so the picture loads from this service.
std::string mastodonAccountJson (const std::string& userId, const std::string& userName)
{
    return R"({"id":")" + userId + R"(","username":")" + jsonEscape (userName) + R"(","acct":")" +
           jsonEscape (userName) + R"(","display_name":"User )" + userId + R"(","avatar":"http://127.0.0.1:)" +
           std::to_string (settings.port) + "/profile/" + userId + R"(.png","avatar_static":"http://127.0.0.1:)" +
           std::to_string (settings.port) + "/profile/" + userId + R"(.png"})";
}

// A stored tweet as a status: its text as the HTML a server makes of it (hashtags as
// links, a link of the tweet as an address link).
std::string statusJson (const StoredTweet& tweet, const std::string& reblog = "null")
{
    // reblog is raw JSON inserted as it is; "null" makes a plain status.
    const auto id = std::to_string (tweet.id);
    const auto service = "http://127.0.0.1:" + std::to_string (settings.port);
    std::string content = "<p>";
    const auto& text = tweet.text;
    for (size_t i = 0; i < text.size();)
    {
        // Uses the same word rule as hashtagsOf, so each found tag becomes a link to /tags/TAG and
        // the "#" stays visible.
        if (text[i] == '#')
        {
            size_t end = i + 1;
            while (end < text.size() && (std::isalnum ((unsigned char) text[end]) || text[end] == '_'))
                ++end;
            if (end > i + 1)
            {
                const auto tag = text.substr (i + 1, end - i - 1);
                content += "<a href=\"" + service + "/tags/" + tag +
                           "\" class=\"mention hashtag\" rel=\"tag\">#<span>" + htmlEscape (tag) + "</span></a>";
                i = end;
                continue;
            }
        }
        // Other characters are escaped one at a time.
        content += htmlEscape (std::string (1, text[i]));
        ++i;
    }
    if (tweet.withLink)
        content += " <a href=\"" + service + "/page/" + id +
                   "\" rel=\"nofollow noopener\" target=\"_blank\"><span class=\"invisible\">http://</span>"
                   "<span class=\"ellipsis\">127.0.0.1/page</span></a>";
    content += "</p>";

    std::string tags;
    for (const auto& tag : tweet.hashtags)
        tags += (tags.empty() ? "" : ",") + std::string (R"({"name":")") + jsonEscape (tag) + R"(","url":")" + service +
                "/tags/" + jsonEscape (tag) + "\"}";
    // created_at is derived from the id, 1700000000 + id % 100000 seconds, so id 9001 gives
    // 1700009001.
    return R"({"id":")" + id + R"(","created_at":")" +
           isoTime ((std::time_t) 1700000000 + (std::time_t) (tweet.id % 100000)) +
           R"(","visibility":"public","content":")" + jsonEscape (content) + R"(","url":")" + service + "/@" +
           tweet.screenName + "/" + id + R"(","account":)" + mastodonAccountJson (tweet.userId, tweet.screenName) +
           R"(,"tags":[)" + tags + R"(],"application":{"name":"TarnOMBI Sound Librarian"},"reblog":)" + reblog + "}";
}

void sendMastodonError (int socket, int status, const std::string& error, const std::string& extraHeaders = {})
{
    sendResponse (socket, status, "application/json", R"({"error":")" + jsonEscape (error) + "\"}", extraHeaders);
}

// A client_id other than the registered one shows the failure text instead of the code.
std::string mastodonCodePage (const Pairs& query)
{
    const bool known = findValue (query, "client_id") == mastodonClientId;
    return "<html><head><title>Authorize TarnOMBI Sound Librarian</title></head><body>" +
           std::string (known ? "<p>Copy this code and paste it into the application.</p><p>The code is " +
                                    htmlEscape (settings.mastodonCode) + "</p>"
                              : "<p>Client authentication failed due to unknown client.</p>") +
           "</body></html>";
}

// Logs every request first, then answers the faults, then any --body file for the exact path, then
// the registration and token endpoints, which need no bearer token, and finally everything else
// only with a valid one.
void answerMastodon (int socket, const Request& request, const std::string& fault)
{
    const auto& path = request.path;
    const auto query = parseForm (request.query);
    const auto form = parseForm (request.body);

    const auto authorization = request.headers.count ("authorization") ? request.headers.at ("authorization") : "";
    // Valid only as exactly "Bearer " and the issued token, and only while it is not revoked.
    const bool tokenValid = authorization == "Bearer " + mastodonAccessToken && !mastodonTokenRevoked;
    // For the log: "none" without a header, "other" for a scheme other than Bearer, "ok" or
    // "wrong" for a bearer token.
    const auto bearer = authorization.empty()                     ? std::string ("none")
                        : authorization.rfind ("Bearer ", 0) != 0 ? std::string ("other")
                        : tokenValid                              ? std::string ("ok")
                                                                  : std::string ("wrong");
    const auto key = request.headers.count ("idempotency-key") ? request.headers.at ("idempotency-key") : "";
    logLine (request.method + " " + path + "?" + request.query + " body=" + request.body + " bearer=" + bearer +
             (key.empty() ? "" : " idempotency=" + key));

    // "ratelimit-30" answers 429 with a reset 30 seconds ahead of now.
    if (fault.rfind ("ratelimit-", 0) == 0)
    {
        const auto reset = std::time (nullptr) + std::atoi (fault.c_str() + 10);
        sendMastodonError (
            socket, 429, "Too many requests",
            "X-RateLimit-Limit: 300\r\nX-RateLimit-Remaining: 0\r\nX-RateLimit-Reset: " + isoTime (reset) + "\r\n");
        return;
    }
    if (fault == "status500")
    {
        sendResponse (socket, 500, "text/html", "<html><body>Internal Server Error</body></html>");
        return;
    }
    if (fault == "empty")
    {
        sendResponse (socket, 200, "application/json", "");
        return;
    }
    // "error-Too long" answers 422 with the error "Refused: Too long".
    if (fault.rfind ("error-", 0) == 0)
    {
        sendMastodonError (socket, 422, "Refused: " + fault.substr (6));
        return;
    }

    // Only the exact path counts here, not "*", and the file is answered before any token check.
    const auto bodyFile = [&]() -> std::string
    {
        if (const auto it = settings.bodies.find (path); it != settings.bodies.end())
            return it->second;
        return {};
    }();
    if (!bodyFile.empty())
    {
        std::ifstream file (bodyFile, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        sendResponse (socket, 200, "application/json", content.str());
        return;
    }

    // Registration needs client_name and redirect_uris and always returns the same client id and
    // secret.
    if (path == "api/v1/apps" && request.method == "POST")
    {
        const auto name = findValue (form, "client_name");
        const auto redirect = findValue (form, "redirect_uris");
        if (name.empty() || redirect.empty())
        {
            sendMastodonError (socket, 422,
                               "Validation failed: Application name can't be blank, Redirect URI can't be blank");
            return;
        }
        sendResponse (socket, 200, "application/json",
                      R"({"id":"1","name":")" + jsonEscape (name) + R"(","website":null,"redirect_uri":")" +
                          jsonEscape (redirect) + R"(","client_id":")" + mastodonClientId + R"(","client_secret":")" +
                          mastodonClientSecret + "\"}");
        return;
    }

    // A wrong client gives 401, and with the right client a wrong grant type or code gives 400.
    if (path == "oauth/token" && request.method == "POST")
    {
        if (findValue (form, "client_id") != mastodonClientId ||
            findValue (form, "client_secret") != mastodonClientSecret)
        {
            sendResponse (
                socket, 401, "application/json",
                R"({"error":"invalid_client","error_description":"Client authentication failed due to unknown client, no client authentication included, or unsupported authentication method."})");
            return;
        }
        if (findValue (form, "grant_type") != "authorization_code" || findValue (form, "code") != settings.mastodonCode)
        {
            sendResponse (
                socket, 400, "application/json",
                R"({"error":"invalid_grant","error_description":"The provided authorization grant is invalid, expired, revoked, does not match the redirection URI used in the authorization request, or was issued to another client."})");
            return;
        }
        {
            const std::lock_guard<std::mutex> lock (stateMutex);
            // A new grant makes the same token valid again after a revocation.
            mastodonTokenRevoked = false;
        }
        sendResponse (socket, 200, "application/json",
                      R"({"access_token":")" + mastodonAccessToken +
                          R"(","token_type":"Bearer","scope":"read write","created_at":1700000000})");
        return;
    }

    // The client must match; any other token is accepted with "{}" and changes nothing.
    if (path == "oauth/revoke" && request.method == "POST")
    {
        if (findValue (form, "client_id") != mastodonClientId ||
            findValue (form, "client_secret") != mastodonClientSecret)
        {
            sendResponse (
                socket, 403, "application/json",
                R"({"error":"unauthorized_client","error_description":"You are not authorized to revoke this token"})");
            return;
        }
        if (findValue (form, "token") == mastodonAccessToken)
        {
            const std::lock_guard<std::mutex> lock (stateMutex);
            mastodonTokenRevoked = true;
        }
        sendResponse (socket, 200, "application/json", "{}");
        return;
    }

    // Every endpoint below needs the valid, unrevoked token.
    if (!tokenValid)
    {
        sendMastodonError (socket, 401, "The access token is invalid");
        return;
    }

    const std::string statusesPath = "api/v1/statuses/";
    if (path == "api/v1/accounts/verify_credentials" && request.method == "GET")
        sendResponse (socket, 200, "application/json", mastodonAccountJson ("12345", "tarn_user"));
    else if (path == "api/v2/instance" && request.method == "GET")
        sendResponse (
            socket, 200, "application/json",
            R"({"domain":"127.0.0.1","title":"TarnOMBI test service","configuration":{"statuses":{"max_characters":)" +
                std::to_string (settings.mastodonMaxCharacters) +
                R"(,"max_media_attachments":4,"characters_reserved_per_url":23}}})");
    else if (path.rfind ("api/v1/timelines/tag/", 0) == 0 && request.method == "GET")
    {
        // Newest first; max_id excludes itself and everything newer.
        auto lower = [] (std::string text)
        {
            std::transform (text.begin(), text.end(), text.begin(),
                            [] (unsigned char c) { return (char) std::tolower (c); });
            return text;
        };
        // The tag is the decoded, lower-cased rest of the path, compared with each stored hashtag
        // in lower case.
        const auto word = lower (percentDecode (path.substr (std::strlen ("api/v1/timelines/tag/")), false));
        const auto maxIdText = findValue (query, "max_id");
        // No max_id means no upper bound.
        const auto maxId = maxIdText.empty() ? ~0ULL : std::strtoull (maxIdText.c_str(), nullptr, 10);
        const auto limitText = findValue (query, "limit");
        // 20 without a limit, otherwise clamped to 1 to 40: limit=100 gives 40, limit=0 gives 1.
        const auto limit = limitText.empty() ? 20 : std::min (40, std::max (1, std::atoi (limitText.c_str())));

        std::string body = "[";
        int count = 0;
        {
            const std::lock_guard<std::mutex> lock (stateMutex);
            // Walks the store from the newest end and stops once limit statuses are written.
            for (auto it = storedTweets.rbegin(); it != storedTweets.rend() && count < limit; ++it)
            {
                // ">=" leaves out max_id itself, unlike the tweet search, which keeps it.
                if (it->id >= maxId)
                    continue;
                const bool tagged = std::any_of (it->hashtags.begin(), it->hashtags.end(),
                                                 [&] (const std::string& tag) { return lower (tag) == word; });
                if (tagged)
                    body += (count++ > 0 ? "," : "") + statusJson (*it);
            }
        }
        body += "]";
        sendResponse (socket, 200, "application/json", body,
                      "X-RateLimit-Limit: 300\r\nX-RateLimit-Remaining: 299\r\n");
    }
    else if (path == "api/v1/statuses" && request.method == "POST")
    {
        // An empty or missing status text is refused with 422 and stores nothing.
        const auto text = findValue (form, "status");
        if (text.empty())
        {
            sendMastodonError (socket, 422, "Validation failed: Text can't be blank");
            return;
        }
        StoredTweet tweet;
        {
            const std::lock_guard<std::mutex> lock (stateMutex);
            // A request repeated with the same key answers the status it posted before.
            if (const auto it = idempotencyKeys.find (key); !key.empty() && it != idempotencyKeys.end())
            {
                for (const auto& stored : storedTweets)
                    if (stored.id == it->second)
                        tweet = stored;
            }
            else
            {
                tweet.text = text;
                tweet.userId = "12345";
                tweet.screenName = "tarn_user";
                tweet.hashtags = hashtagsOf (tweet.text);
                // 9001 for an empty store; otherwise one above the newest id, keeping the store
                // ascending.
                tweet.id = storedTweets.empty() ? 9001 : storedTweets.back().id + 1;
                storedTweets.push_back (tweet);
                if (!key.empty())
                    idempotencyKeys[key] = tweet.id;
            }
        }
        sendResponse (socket, 200, "application/json", statusJson (tweet));
    }
    else if (path.rfind (statusesPath, 0) == 0 && (request.method == "DELETE" || request.method == "POST"))
    {
        // rest is the id, or the id followed by "/reblog".
        auto rest = path.substr (statusesPath.size());
        const bool reblog = request.method == "POST" && rest.size() > 7 && rest.substr (rest.size() - 7) == "/reblog";
        // A POST under statuses/ that is not a reblog is unknown.
        if (request.method == "POST" && !reblog)
        {
            sendMastodonError (socket, 404, "Record not found");
            return;
        }
        if (reblog)
            rest = rest.substr (0, rest.size() - 7);
        const auto number = std::strtoull (rest.c_str(), nullptr, 10);

        StoredTweet found;
        bool known = false;
        {
            const std::lock_guard<std::mutex> lock (stateMutex);
            for (auto it = storedTweets.begin(); it != storedTweets.end(); ++it)
                if (it->id == number && std::to_string (number) == rest)
                {
                    found = *it;
                    known = true;
                    // Deleting removes the status from the store; a reblog leaves it there.
                    if (!reblog)
                        storedTweets.erase (it);
                    break;
                }
        }
        if (!known)
            sendMastodonError (socket, 404, "Record not found");
        else if (reblog)
        {
            StoredTweet boost;
            // The boost gets its own id, 9500000 + number % 100000: reblogging 9001 gives 9509001,
            // with the original status embedded as its reblog.
            boost.id = 9500000 + number % 100000;
            boost.userId = "12345";
            boost.screenName = "tarn_user";
            sendResponse (socket, 200, "application/json", statusJson (boost, statusJson (found)));
        }
        else
            sendResponse (socket, 200, "application/json", statusJson (found));
    }
    else
        sendMastodonError (socket, 404, "Record not found");
}

// The order matters: web pages first, then the two authorization pages, then the fault is chosen
// and counted, then drop, stall and delay act, then profile pictures, then the Mastodon paths, and
// only then the OAuth 1.0a check and the remaining faults.
void answer (int socket, const Request& request)
{
    if (answerWebPage (socket, request))
        return;
    // response_type=code tells the Mastodon code page apart from the PIN page of the same path.
    if (request.path == "oauth/authorize" && findValue (parseForm (request.query), "response_type") == "code")
    {
        logLine (request.method + " " + request.path + "?" + request.query + " page");
        sendResponse (socket, 200, "text/html; charset=utf-8", mastodonCodePage (parseForm (request.query)));
        return;
    }
    if (request.path == "oauth/authorize")
    {
        const auto token = findValue (parseForm (request.query), "oauth_token");
        logLine (request.method + " " + request.path + "?" + request.query + " page");
        sendResponse (socket, 200, "text/html; charset=utf-8", authorizePage (token));
        return;
    }

    // An entry for the exact path wins over "*".
    auto faultFor = [&] (const std::map<std::string, std::string>& table) -> std::string
    {
        if (const auto it = table.find (request.path); it != table.end())
            return it->second;
        if (const auto it = table.find ("*"); it != table.end())
            return it->second;
        return {};
    };

    auto fault = faultFor (settings.faults);
    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        // Every request reaching this point counts, faulted or not. With "update.json=errors@2"
        // the first post counts 1 and the fault is cleared; the second counts 2 and gets "errors".
        const int number = ++requestCounts[request.path];
        const auto at = fault.find ('@');
        if (at != std::string::npos)
            fault = std::atoi (fault.c_str() + at + 1) == number ? fault.substr (0, at) : std::string();
    }
    // No answer at all: serve then closes the socket, so the client sees the connection end
    // without a response.
    if (fault == "drop")
    {
        logLine (request.method + " " + request.path + "?" + request.query + " dropped");
        return;
    }
    // After 7 seconds the request is answered as usual, since "stall" matches none of the later
    // kinds.
    if (fault == "stall")
    {
        logLine (request.method + " " + request.path + "?" + request.query + " stalled");
        std::this_thread::sleep_for (std::chrono::seconds (7));
        logLine (request.method + " " + request.path + " stall-end");
    }
    // "delay-1500" waits 1.5 seconds and then answers as usual.
    if (fault.rfind ("delay-", 0) == 0)
    {
        logLine (request.method + " " + request.path + "?" + request.query + " delayed");
        std::this_thread::sleep_for (std::chrono::milliseconds (std::atoi (fault.c_str() + 6)));
        logLine (request.method + " " + request.path + " delay-end");
    }

    // Any path under profile/ ending in ".png" gets the same 1 x 1 picture, without a signature
    // check.
    if (request.path.rfind ("profile/", 0) == 0)
    {
        logLine (request.method + " " + request.path + " picture");
        if (request.path.size() > 4 && request.path.substr (request.path.size() - 4) == ".png")
        {
            const auto png = fromBase64 (profilePng);
            sendResponse (socket, 200, "image/png", std::string (png.begin(), png.end()));
        }
        else
            sendResponse (socket, 404, "text/plain", "no such picture");
        return;
    }

    // Mastodon paths take the counted fault but skip the OAuth 1.0a check.
    if (isMastodonPath (request.path))
    {
        answerMastodon (socket, request, fault);
        return;
    }

    // Which token pair signs this request.
    const bool requestTokenStep = request.path == "oauth/request_token";
    const bool accessTokenStep = request.path == "oauth/access_token";
    // The request-token step is signed with no token, the access-token step with the request
    // token, and every other path with the access token.
    const auto expectedToken = requestTokenStep ? std::string() : accessTokenStep ? requestTokenKey : accessTokenKey;
    const auto tokenSecret = requestTokenStep  ? std::string()
                             : accessTokenStep ? requestTokenSecret
                                               : accessTokenSecret;

    Pairs oauthParams;
    auto refusal = checkSignature (request, tokenSecret, oauthParams);
    // The token is compared only after the signature passed, so the refusal names the first thing
    // that failed.
    if (refusal.empty() && findValue (oauthParams, "oauth_token") != expectedToken)
        refusal = "wrong token";
    // The access-token step must also carry the configured PIN as its verifier.
    if (refusal.empty() && accessTokenStep && findValue (oauthParams, "oauth_verifier") != settings.pin)
        refusal = "wrong PIN";

    // Each request gets one line with its signature result, which tests count with countLogLines.
    logLine (request.method + " " + request.path + "?" + request.query + " body=" + request.body + " " +
             (refusal.empty() ? "signature=ok" : "refused=" + refusal));

    // A refused request always gets 401 with code 32, before any of the faults below.
    if (!refusal.empty())
    {
        sendResponse (socket, 401, "application/json", authenticationError);
        return;
    }

    // "errors" answers 401 with code 89.
    if (fault == "errors")
    {
        sendResponse (socket, 401, "application/json",
                      R"({"errors":[{"code":89,"message":"Invalid or expired token."}]})");
        return;
    }
    // "errors-187" answers 403 with code 187; "errors-string" is left to its own case below.
    if (fault.rfind ("errors-", 0) == 0 && fault != "errors-string")
    {
        const auto code = fault.substr (7);
        sendResponse (socket, 403, "application/json",
                      R"({"errors":[{"code":)" + code + R"(,"message":"Refused with code )" + code + R"(."}]})");
        return;
    }
    // An errors member that is a string instead of an array, with status 200.
    if (fault == "errors-string")
    {
        sendResponse (socket, 200, "application/json", R"({"errors":"Something is wrong."})");
        return;
    }
    if (fault == "status500")
    {
        sendResponse (socket, 500, "text/html", "<html><body>Internal Server Error</body></html>");
        return;
    }
    if (fault == "empty")
    {
        sendResponse (socket, 200, "application/json", "");
        return;
    }

    // Unlike answerMastodon, "*" applies here too.
    const auto bodyFile = faultFor (settings.bodies);
    if (!bodyFile.empty())
    {
        std::ifstream file (bodyFile, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        sendResponse (socket, 200, "application/json", content.str());
        return;
    }

    const auto query = parseForm (request.query);
    const auto form = parseForm (request.body);
    const auto& path = request.path;

    // Only GET is answered for the token steps; any other method falls through to the 404 at the
    // end.
    if (requestTokenStep && request.method == "GET")
        sendResponse (socket, 200, "text/plain",
                      "oauth_token=" + requestTokenKey + "&oauth_token_secret=" + requestTokenSecret +
                          "&oauth_callback_confirmed=true");
    else if (accessTokenStep && request.method == "GET")
        sendResponse (socket, 200, "text/plain",
                      "oauth_token=" + accessTokenKey + "&oauth_token_secret=" + accessTokenSecret +
                          "&user_id=12345&screen_name=tarn_user");
    else if (path == "1.1/account/verify_credentials.json" && request.method == "GET")
        sendResponse (socket, 200, "application/json",
                      R"({"id":12345,"id_str":"12345","name":"Tarn User","screen_name":"tarn_user"})");
    else if (path == "1.1/help/configuration.json" && request.method == "GET")
        sendResponse (socket, 200, "application/json",
                      R"({"short_url_length":23,"short_url_length_https":24,"photo_size_limit":3145728})");
    else if (path == "1.1/search/tweets.json" && request.method == "GET")
    {
        // Newest first; with a maximum id only the tweets at or below it.
        auto lower = [] (std::string text)
        {
            std::transform (text.begin(), text.end(), text.begin(),
                            [] (unsigned char c) { return (char) std::tolower (c); });
            return text;
        };
        // q is lower-cased and one leading "#" dropped: "#TarnOmbiLibrarian" matches the stored
        // tag "tarnombilibrarian" in any case.
        auto word = lower (findValue (query, "q"));
        if (!word.empty() && word[0] == '#')
            word = word.substr (1);
        const auto maxIdText = findValue (query, "max_id");
        const auto maxId = maxIdText.empty() ? ~0ULL : std::stoull (maxIdText);
        // A missing count reads as 0 and becomes 1; count=500 becomes 100.
        const auto count = std::min (100, std::max (1, std::atoi (findValue (query, "count").c_str())));

        std::vector<std::string> statuses;
        // Without a store the answer is three canned tweets, ids 300, 200 and 100, each echoing q;
        // max_id keeps those at or below it, and count is not applied.
        if (settings.generated == 0 && !settings.store)
        {
            for (const auto& id : { "300", "200", "100" })
                if (maxIdText.empty() || std::stoull (id) <= maxId)
                    statuses.push_back (tweetJson (id, findValue (query, "q") + " #" + id, "777", "other_user"));
        }
        else
        {
            const std::lock_guard<std::mutex> lock (stateMutex);
            for (auto it = storedTweets.rbegin(); it != storedTweets.rend() && (int) statuses.size() < count; ++it)
            {
                // ">" keeps the tweet with id max_id itself.
                if (it->id > maxId)
                    continue;
                const bool tagged = std::any_of (it->hashtags.begin(), it->hashtags.end(),
                                                 [&] (const std::string& tag) { return lower (tag) == word; });
                if (tagged)
                    statuses.push_back (tweetJson (*it));
            }
        }

        std::string body = R"({"statuses":[)";
        for (size_t i = 0; i < statuses.size(); ++i)
            body += (i > 0 ? "," : "") + statuses[i];
        // The count echoes the query text as given, unclamped; without a count it is empty.
        body += R"(],"search_metadata":{"count":)" + findValue (query, "count") + "}}";
        sendResponse (socket, 200, "application/json", body);
    }
    else if (path == "1.1/statuses/update.json" && request.method == "POST")
    {
        // Every post is stored, even without --store, but only search with a store reads it back.
        StoredTweet tweet;
        tweet.text = findValue (form, "status");
        tweet.userId = "12345";
        tweet.screenName = "tarn_user";
        tweet.hashtags = hashtagsOf (tweet.text);
        {
            const std::lock_guard<std::mutex> lock (stateMutex);
            tweet.id = storedTweets.empty() ? 9001 : storedTweets.back().id + 1;
            storedTweets.push_back (tweet);
        }
        sendResponse (socket, 200, "application/json", tweetJson (tweet));
    }
    else if (path.rfind ("1.1/statuses/retweet/", 0) == 0 && request.method == "POST")
    {
        // The id runs up to the first ".", e.g. ".../retweet/9001.json" gives "9001".
        auto id = path.substr (std::strlen ("1.1/statuses/retweet/"));
        id = id.substr (0, id.find ('.'));
        // Without a store (the canned search answer) every id is known.
        bool found = settings.generated == 0 && !settings.store;
        {
            const std::lock_guard<std::mutex> lock (stateMutex);
            const auto number = std::strtoull (id.c_str(), nullptr, 10);
            found = found || std::any_of (storedTweets.begin(), storedTweets.end(),
                                          [&] (const StoredTweet& t) { return t.id == number; });
        }
        // The answer is always the same retweet, id 9002, whatever id was given.
        if (found)
            sendResponse (socket, 200, "application/json", tweetJson ("9002", "RT", "12345", "tarn_user"));
        else
            sendResponse (socket, 404, "application/json",
                          R"({"errors":[{"code":144,"message":"No status found with that ID."}]})");
    }
    else if (path.rfind ("1.1/statuses/destroy/", 0) == 0 && request.method == "DELETE")
    {
        auto id = path.substr (std::strlen ("1.1/statuses/destroy/"));
        id = id.substr (0, id.find ('.'));
        // With an empty store any id is answered as deleted.
        bool found = storedTweets.empty();
        {
            const std::lock_guard<std::mutex> lock (stateMutex);
            const auto number = std::strtoull (id.c_str(), nullptr, 10);
            for (auto it = storedTweets.begin(); it != storedTweets.end(); ++it)
                if (it->id == number)
                {
                    storedTweets.erase (it);
                    found = true;
                    break;
                }
        }
        // The answer echoes the id from the path with the text "deleted".
        if (found)
            sendResponse (socket, 200, "application/json", tweetJson (id, "deleted", "12345", "tarn_user"));
        else
            sendResponse (socket, 404, "application/json",
                          R"({"errors":[{"code":144,"message":"No status found with that ID."}]})");
    }
    else
        sendResponse (socket, 404, "application/json",
                      R"({"errors":[{"code":34,"message":"Sorry, that page does not exist."}]})");
}

// Runs on its own detached thread; one request is answered per connection, then the socket is
// closed.
void serve (int socket)
{
    Request request;
    if (readRequest (socket, request))
        answer (socket, request);
    close (socket);
}

// Splits at the first "=", so "1.1/statuses/update.json=errors@2" maps the path to "errors@2";
// false without "=".
bool splitAssignment (const std::string& text, std::map<std::string, std::string>& table)
{
    const auto equals = text.find ('=');
    if (equals == std::string::npos)
        return false;
    table[text.substr (0, equals)] = text.substr (equals + 1);
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    // A write to a closed connection or to the parent's closed pipe then returns an error instead
    // of ending the process.
    std::signal (SIGPIPE, SIG_IGN);

    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        // Every option except --store reads the next argument as its value.
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        // An option that needs a value but comes last fails the parse.
        bool ok = i + 1 < argc;
        if (option == "--consumer-key")
            settings.consumerKey = value;
        else if (option == "--consumer-secret")
            settings.consumerSecret = value;
        else if (option == "--pin")
            settings.pin = value;
        else if (option == "--code")
            settings.mastodonCode = value;
        else if (option == "--max-characters")
            settings.mastodonMaxCharacters = std::atoi (value.c_str());
        else if (option == "--log")
            settings.logFile = value;
        else if (option == "--web-root")
            settings.webRoot = value;
        else if (option == "--port")
            settings.port = std::atoi (value.c_str());
        else if (option == "--fault")
            ok = ok && splitAssignment (value, settings.faults);
        else if (option == "--body")
            ok = ok && splitAssignment (value, settings.bodies);
        else if (option == "--generate")
            settings.generated = std::max (0, std::atoi (value.c_str()));
        else if (option == "--tweets")
        {
            settings.tweetsFile = value;
            settings.store = true;
        }
        else if (option == "--store")
        {
            settings.store = true;
            ok = true;
            // --store takes no value; decrementing here cancels the ++i after the branches.
            --i; // takes no value
        }
        else
            ok = false;

        // An unknown option, a missing value or an assignment without "=" prints the usage and
        // exits with 2.
        if (!ok)
        {
            std::fprintf (stderr,
                          "usage: %s --consumer-key KEY --consumer-secret SECRET [--port N] [--pin PIN] "
                          "[--code CODE] [--max-characters N] [--log FILE] [--web-root DIR] [--fault PATH=KIND]... "
                          "[--body PATH=FILE]...\n",
                          argv[0]);
            return 2;
        }
        // Skips the value just consumed.
        ++i;
    }

    const int listener = socket (AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    // Lets a fixed --port be bound again right after an earlier run released it.
    setsockopt (listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Only loopback connections are accepted.
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = htons ((uint16_t) settings.port);
    if (bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || listen (listener, 16) != 0)
    {
        std::perror ("tarnombi-twitter-service");
        return 1;
    }

    socklen_t length = sizeof (address);
    // With port 0 the system picked a port; getsockname reports it.
    getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
    settings.port = ntohs (address.sin_port);
    // The store is filled after the port is known, because loadTweets puts the address into the
    // loaded JSON, and before "PORT" is printed, so no request can arrive before it is ready.
    if (settings.generated > 0)
        generateTweets (settings.generated);
    if (!settings.tweetsFile.empty() && !loadTweets (settings.tweetsFile))
    {
        std::fprintf (stderr, "cannot read the status objects of %s\n", settings.tweetsFile.c_str());
        return 2;
    }
    // The line TwitterServiceProcess waits for; the flush is needed because standard output into a
    // pipe is fully buffered.
    std::printf ("PORT %d\n", settings.port);
    std::fflush (stdout);

    for (;;)
    {
        // A failed accept is skipped and the loop waits for the next connection.
        const int connection = accept (listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        // Each connection gets a detached thread, so a stall or delay holds up only its own
        // request; shared state is guarded by stateMutex.
        std::thread (serve, connection).detach();
    }
}
