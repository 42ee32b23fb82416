// The reader of CTL files and strings over boolean atoms. Failures:
// vesk::exc::Exc for a file that cannot be opened, vesk::exc::ParseExc for
// syntax and scanner errors, and for names that are no places of names
// when they are given. A failed parse leaves the list empty.
#pragma once

#include <list>
#include <string>

#include "analyser/ctl/CTLFormula.h"
#include "common/formula/BLFormula.h"

namespace vesk::formula {
class NetNames;
}

namespace kelvor::ctl_bl {

using Formula = kelvor::ctl::CTLFormula<vesk::bl::BLFormula>;

int parseCTLFile(const char* path, std::list<Formula>& formulas, const vesk::formula::NetNames* names = nullptr);
// The first formula of the text.
Formula parseCTLStr(const std::string& text);
void parseManyCTLStr(const std::string& text, std::list<Formula>& formulas);

}  // namespace kelvor::ctl_bl
