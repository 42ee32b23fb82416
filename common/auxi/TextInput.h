// Whole texts read from files the user names. A byte that no text holds
// ends the reading with an error, so a device or a binary file given by
// mistake is refused at its first such byte instead of being read for ever.
#pragma once

#include <istream>
#include <string>

namespace vesk::aux {

// The rest of in. A text byte is no NUL and no control character other than
// blanks and line ends; bytes from 128 on (UTF-8) are. what names the source in messages, for example "the place
// ordering file net.ord". Raises vesk::exc::Exc with "Could not read " and
// what when the stream fails (a directory), or at the first non-text byte
// with "Non-text byte 0x..", " after \"word\"" when a word was read before
// it (the last one), " on the line n of " and what.
std::string readText(std::istream& in, const std::string& what);

}  // namespace vesk::aux
