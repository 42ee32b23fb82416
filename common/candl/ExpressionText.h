// Where the coloured-ANDL reader, re-joining the tokens of an expression,
// must keep two of them apart: it cuts texts into lexemes the way the
// colour-expression language does.
#pragma once

#include <string>
#include <vector>

namespace vesk::candl {

// The lexemes of a text in the colour-expression language, in order; white
// space and skipped characters give none, a comment gives one.
std::vector<std::string> colourExpressionLexemes(const std::string& text);

// True when left followed directly by right is read otherwise than the two
// apart (x and y, < and -, - and -, 1 and .5; not > and 1).
bool readTogetherOtherwise(const std::string& left, const std::string& right);

}  // namespace vesk::candl
