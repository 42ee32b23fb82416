// The colour-expression language: colour sets, guards, inscriptions and
// markings of coloured nets.
#include "common/colexpr/Parser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = kelvor::fuzz::inputText(data, size);
  kelvor::fuzz::run([&] {
    vesk::colexpr::col_expr_parser parse;
    const vesk::colexpr::colexpr_node tree = parse(text);
    // The text form is logged, named in messages and read again.
    (void)tree.linearise();
    const vesk::colexpr::colexpr_node again = parse(tree.toString());
    (void)again;
  });
  return 0;
}
