// Contest property files (--mcc-file): both variants, the interval atoms of
// the default one and the boolean atoms of the zero-suppressed one, read
// every input against a net with the names of the seed property files.
#include <list>
#include <string>

#include "analyser/ctl/CTLFormula.h"
#include "analyser/mcc/IddMCCParser.h"
#include "analyser/mcc/ZbddMCCParser.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/formula/BLFormula.h"
#include "common/formula/ILFormula.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The places and transitions of examples/kanban.andl and
// examples/philosophers3.andl in one net.
const char kNet[] = R"(pn [contest]
{
places:
  Pkan1 = 2; Pm1 = 0; Pback1 = 0; Pout1 = 0;
  Pkan2 = 2; Pm2 = 0; Pback2 = 0; Pout2 = 0;
  Pkan3 = 2; Pm3 = 0; Pback3 = 0; Pout3 = 0;
  Pkan4 = 2; Pm4 = 0; Pback4 = 0; Pout4 = 0;
  fork1 = 1; fork2 = 1; fork3 = 1;
  think1 = 1; think2 = 1; think3 = 1;
  eat1 = 0; eat2 = 0; eat3 = 0;
transitions:
  tin1 : [Pkan1 >= 1] : [Pkan1 - 1] & [Pm1 + 1];
  tredo1 : [Pm1 >= 1] : [Pm1 - 1] & [Pback1 + 1];
  tback1 : [Pback1 >= 1] : [Pback1 - 1] & [Pm1 + 1];
  tok1 : [Pm1 >= 1] : [Pm1 - 1] & [Pout1 + 1];
  tredo2 : [Pm2 >= 1] : [Pm2 - 1] & [Pback2 + 1];
  tback2 : [Pback2 >= 1] : [Pback2 - 1] & [Pm2 + 1];
  tok2 : [Pm2 >= 1] : [Pm2 - 1] & [Pout2 + 1];
  tredo3 : [Pm3 >= 1] : [Pm3 - 1] & [Pback3 + 1];
  tback3 : [Pback3 >= 1] : [Pback3 - 1] & [Pm3 + 1];
  tok3 : [Pm3 >= 1] : [Pm3 - 1] & [Pout3 + 1];
  tredo4 : [Pm4 >= 1] : [Pm4 - 1] & [Pback4 + 1];
  tback4 : [Pback4 >= 1] : [Pback4 - 1] & [Pm4 + 1];
  tok4 : [Pm4 >= 1] : [Pm4 - 1] & [Pout4 + 1];
  tsynch1_23 : [Pout1 >= 1] & [Pkan2 >= 1] & [Pkan3 >= 1]
             : [Pout1 - 1] & [Pkan1 + 1] & [Pkan2 - 1] & [Pm2 + 1] & [Pkan3 - 1] & [Pm3 + 1];
  tsynch23_4 : [Pout2 >= 1] & [Pout3 >= 1] & [Pkan4 >= 1]
             : [Pout2 - 1] & [Pkan2 + 1] & [Pout3 - 1] & [Pkan3 + 1] & [Pkan4 - 1] & [Pm4 + 1];
  tout4 : [Pout4 >= 1] : [Pout4 - 1] & [Pkan4 + 1];
  take1 : [think1 >= 1] & [fork1 >= 1] & [fork2 >= 1] : [think1 - 1] & [fork1 - 1] & [fork2 - 1] & [eat1 + 1];
  take2 : [think2 >= 1] & [fork2 >= 1] & [fork3 >= 1] : [think2 - 1] & [fork2 - 1] & [fork3 - 1] & [eat2 + 1];
  take3 : [think3 >= 1] & [fork3 >= 1] & [fork1 >= 1] : [think3 - 1] & [fork3 - 1] & [fork1 - 1] & [eat3 + 1];
  put1 : [eat1 >= 1] : [eat1 - 1] & [think1 + 1] & [fork1 + 1] & [fork2 + 1];
  put2 : [eat2 >= 1] : [eat2 - 1] & [think2 + 1] & [fork2 + 1] & [fork3 + 1];
  put3 : [eat3 >= 1] : [eat3 - 1] & [think3 + 1] & [fork3 + 1] & [fork1 + 1];
}
)";

// Reads the file once with the given parser type, which also supplies the types of the two lists
// it fills. Both variants go through the same steps, so a further one needs FormulaList, IdList, a
// constructor that takes the address of the function parser, and a parseMCCFile with these
// parameters.
template <class Parser>
void readWith(const std::string& path) {
  // Both instantiations pass the same net text, so the two variants resolve an input's names
  // against the same places and transitions.
  const kelvor::ptnet::PTNet& net = kelvor::fuzz::fixedNet(kNet);
  // Every place-bound expression registers a function: a fresh registry.
  kelvor::fuzz::Functions f;
  // Declared after f, so both lists are destroyed before the function registry and parser, and no
  // formula is held here once the function returns.
  typename Parser::FormulaList formulas;
  typename Parser::IdList ids;
  // The parser is a temporary that ends with this statement, whether the parse returns or throws;
  // the lists live outside the lambda.
  kelvor::fuzz::run([&] { Parser(&f.parser).parseMCCFile(&net, path, formulas, ids); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = kelvor::fuzz::inputFile(data, size, ".xml");
  readWith<kelvor::mcc::IddMCCParser>(path);
  readWith<kelvor::mcc::ZbddMCCParser>(path);
  // Runs after both readers have returned and let go of their lists. The type list names the CTL
  // formulas of both variants and the interval and boolean formulas they are built on, so a
  // formula type added to either reader belongs here too.
  kelvor::fuzz::collectFormulas<kelvor::ctl::CTLFormula<vesk::il::ILFormula>,
                                kelvor::ctl::CTLFormula<vesk::bl::BLFormula>, vesk::il::ILFormula,
                                vesk::bl::BLFormula>();
  return 0;
}
