#pragma once

// Which addresses the embedded browser may load. Shared by the librarian and the view program
// (which links no JUCE), so it uses only the standard library.
//
// Only http and https (in any case) and "about:blank" load. Everything else is refused before
// any request is made: local files in any spelling, script, data, source, blob and mail
// addresses, any other scheme, and drive-letter paths.

#include <string>

namespace x38200_twitter_browser
{
inline constexpr const char* BlankAddress = "about:blank";

inline bool isAllowedNavigation (const std::string& address)
{
    if (address == BlankAddress)
        return true;

    // The scheme runs up to the first ':' and is made of letters, digits, '+', '-' and '.'
    // (an address with white space or control characters before its scheme is refused).
    const auto colon = address.find (':');
    if (colon == std::string::npos || colon == 0)
        return false;

    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i)
    {
        const auto c = (unsigned char) address[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(other && i > 0))
            return false;
        scheme += (char) ((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    }
    if (scheme != "http" && scheme != "https")
        return false;

    // A host must follow, and nothing in the address may be white space or a control character.
    if (address.compare (colon, 3, "://") != 0 || address.size() <= colon + 3)
        return false;
    const auto first = address[colon + 3];
    if (first == '/' || first == '?' || first == '#')
        return false;
    for (const auto ch : address)
    {
        const auto c = (unsigned char) ch;
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}
} // namespace x38200_twitter_browser
