// Tests on names, their clean-up, quoting and list splitting.
#pragma once

#include <string>
#include <vector>

namespace vesk::aux {

bool isUInt(const std::string& text);
bool isAlnum(const std::string& text);
bool isextalnum(char c);
bool isExtAlnum(const std::string& text);
bool needsQuot(const std::string& text);
bool caseILess(const std::string& a, const std::string& b);

void normalizeString(std::string& text);
std::string mkQuotedString(const std::string& text);

// Appends every maximal run of non-separator characters; never empty tokens.
void tokenize(const std::string& text, std::vector<std::string>& tokens, const std::string& separators);

}  // namespace vesk::aux
