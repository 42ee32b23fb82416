// Regular expressions written by users: place and transition patterns.
#pragma once

#include <string>

#include <boost/regex.hpp>

namespace vesk::aux {

// The compiled pattern; boost::regex_error for a text that is none. Boost's
// parser (1.74) never returns from a comment (?#...) after a possessive
// repeat that some character follows ("a*+(?#c)b"): such a text is refused
// before it reaches the parser.
boost::regex compilePattern(const std::string& text);

// Whether the pattern matches the whole name. Where the library gives up
// matching (too many states for the name), boost::regex_error naming the
// pattern and the name, as for a text that is no pattern.
bool matchesPattern(const std::string& name, const boost::regex& pattern);

}  // namespace vesk::aux
