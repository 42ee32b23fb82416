/*
 * Checks named constants of type int, double and string, and the registry that holds them. On
 * registration a non-empty entry of the same name in the value registry replaces the constant's
 * own value; if the entry names another constant, it is followed to that one's value. User values
 * must therefore be entered before the constant is registered. Both registries are reached through
 * global functions, and the expected sizes hold only if a test starts with nothing registered.
 */
#include "analyser/const/ConstantsRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "analyser/const/BasicConstant.h"
#include "common/auxi/OutputToFile.h"
#include "common/exc/Exc.h"
#include "support/TempDir.h"

namespace {

using kelvor::constants::BasicConstant;
using kelvor::constants::ConstantsRegistry;
using kelvor::constants::getConstantRegistry;
using kelvor::constants::getValueRegistry;

// Returns the message of the Exc raised by f, or a marker, so a call that raises nothing shows up
// as an unequal text.
template <class F>
std::string messageOf(F&& f) {
  try {
    f();
  } catch (const vesk::exc::Exc& e) {
    return e.getMsg();
  }
  return "<nothing thrown>";
}

// Builds a constant that already has its value. The result is a raw pointer, which the tests hand
// to the registry and do not delete themselves.
template <class T>
BasicConstant<T>* make(const std::string& name, T value) {
  auto* constant = new BasicConstant<T>(name);
  constant->setValue(value);
  return constant;
}

// Takes the base class, so one helper serves the constants of each type.
std::string printed(const kelvor::constants::Constant& constant) {
  std::ostringstream os;
  constant.print(os);
  return os.str();
}

TEST(BasicConstant, ValueAndDeclarationLine) {
  BasicConstant<int> n("N");
  EXPECT_FALSE(n.hasValue());
  EXPECT_EQ(messageOf([&] { n.getValue(); }), "The constant \"N\" was not set");
  // Without a value the declaration ends after the name, with no equals sign.
  EXPECT_EQ(printed(n), "int N;\n");
  n.setValue(5);
  EXPECT_EQ(printed(n), "int N=5;\n");

  BasicConstant<double> k("k");
  k.onParse("0.25");
  EXPECT_EQ(printed(k), "double k=0.25;\n");
  k.setValueString("1e-7");
  EXPECT_EQ(k.getValue(), 1e-7);

  BasicConstant<std::string> s("s");
  s.setValueString("a b");
  EXPECT_EQ(printed(s), "string s=a b;\n");
}

TEST(BasicConstant, FailedConversionKeepsValue) {
  BasicConstant<int> n("N");
  n.setValue(3);
  // The whole text has to be an integer; 2.5 is not read as 2.
  EXPECT_EQ(messageOf([&] { n.onParse("2.5"); }), "can not convert to integer: N=2.5");
  EXPECT_EQ(n.getValue(), 3);
  // 4294967298 is 2^32 + 2 and would become 2 if cut to 32 bits, so the range has to be checked
  // before narrowing.
  EXPECT_EQ(messageOf([&] { n.onParse("4294967298"); }), "can not convert to integer (out of range): N=4294967298");
  EXPECT_EQ(n.getValue(), 3);
  BasicConstant<double> d("d");
  // The message holds only the text here, while onParse puts the name and an equals sign before
  // it.
  EXPECT_EQ(messageOf([&] { d.setValueString("x"); }), "can not convert to double: x");
  // A failed first conversion must not mark the constant as set.
  EXPECT_FALSE(d.hasValue());
}

TEST(ConstantsRegistry, RegistrationAndLookUp) {
  ConstantsRegistry& reg = getConstantRegistry();
  EXPECT_EQ(&reg, &getConstantRegistry());
  auto* n = make<int>("N", 7);
  auto* r = make<double>("r", 0.5);
  reg.registerConstant(n);
  reg.registerConstant(r);
  EXPECT_EQ(reg.size(), 2u);
  EXPECT_EQ(reg.lookUpConstant("N"), n);
  // Names are case-sensitive, and an unknown one gives a null pointer, not an exception.
  EXPECT_EQ(reg.lookUpConstant("n"), nullptr);
  EXPECT_EQ(kelvor::constants::lookUpIntConstantValue("N"), 7);
  EXPECT_EQ(kelvor::constants::lookUpDoubleConstantValue("r"), 0.5);
  // The type must match exactly: a double is not narrowed to int, nor is an int widened to double
  // in the next check.
  EXPECT_EQ(messageOf([] { kelvor::constants::lookUpIntConstantValue("r"); }),
            "no integer value for constant with namer");
  EXPECT_EQ(messageOf([] { kelvor::constants::lookUpDoubleConstantValue("N"); }),
            "no double value for constant with name N");
  EXPECT_EQ(messageOf([] { kelvor::constants::lookUpStringConstantValue("N"); }),
            "no string value for constant with name N");
  // An unknown name raises the same message as a constant of another type.
  EXPECT_EQ(messageOf([] { kelvor::constants::lookUpDoubleConstantValue("none"); }),
            "no double value for constant with name none");

  // A local object will do, since a constant without a name is refused and the registry keeps its
  // two entries.
  BasicConstant<int> unnamed("");
  EXPECT_EQ(messageOf([&] { reg.registerConstant(&unnamed); }), "empty name");
  EXPECT_EQ(reg.size(), 2u);
  EXPECT_FALSE(reg.errorDetected());
}

TEST(ConstantsRegistry, LookUpNeedsAValue) {
  // Registering without a value is allowed; only the look-up raises, rather than returning some
  // default.
  getConstantRegistry().registerConstant(new BasicConstant<int>("M"));
  EXPECT_EQ(messageOf([] { kelvor::constants::lookUpIntConstantValue("M"); }),
            "no integer value for constant with nameM");
}

TEST(ConstantsRegistry, SecondRegistrationOnlyWarns) {
  ConstantsRegistry& reg = getConstantRegistry();
  reg.registerConstant(make<int>("N", 1));
  // The registry keeps the first constant, so it must hold no pointer to this local one after the
  // warning.
  BasicConstant<int> second("N");
  second.setValue(2);
  testing::internal::CaptureStderr();
  reg.registerConstant(&second);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "shortcut \"N\" was already registered");
  EXPECT_EQ(reg.size(), 1u);
  EXPECT_EQ(kelvor::constants::lookUpIntConstantValue("N"), 1);
}

TEST(ConstantsRegistry, UserValueReplacesTheNetValue) {
  // The entry is text and is converted to the type of the constant, so 2 takes the place of 7.
  getValueRegistry()["N"] = "2";
  testing::internal::CaptureStdout();
  getConstantRegistry().registerConstant(make<int>("N", 7));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "constant N registered with value < 2 > \n");
  EXPECT_EQ(kelvor::constants::lookUpIntConstantValue("N"), 2);
}

TEST(ConstantsRegistry, EmptyUserValueIsNoValue) {
  // An entry that exists but is empty counts as none: nothing is printed and 7 stays.
  getValueRegistry()["N"] = "";
  testing::internal::CaptureStdout();
  getConstantRegistry().registerConstant(make<int>("N", 7));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(kelvor::constants::lookUpIntConstantValue("N"), 7);
}

TEST(ConstantsRegistry, UserValueNamingConstantsIsResolved) {
  ConstantsRegistry& reg = getConstantRegistry();
  reg.registerConstant(make<int>("A", 3));
  reg.registerConstant(make<double>("r", 1.0 / 3.0));
  auto& values = getValueRegistry();
  values["B"] = "A";
  values["s"] = "r";
  // C leads to B, which itself leads to A. B is registered before C, so it already holds 3 when C
  // is resolved.
  values["C"] = "B";
  testing::internal::CaptureStdout();
  reg.registerConstant(new BasicConstant<int>("B"));
  reg.registerConstant(make<double>("s", 9.0));
  reg.registerConstant(new BasicConstant<int>("C"));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(kelvor::constants::lookUpIntConstantValue("B"), 3);
  // The value passes through text with six significant digits, so s becomes 0.333333 and not the
  // full 1 / 3; the exact comparison holds that in place.
  EXPECT_EQ(kelvor::constants::lookUpDoubleConstantValue("s"), 0.333333);
  EXPECT_EQ(kelvor::constants::lookUpIntConstantValue("C"), 3);
}

TEST(ConstantsRegistry, CycleOfStringConstantsEnds) {
  ConstantsRegistry& reg = getConstantRegistry();
  auto& values = getValueRegistry();
  // Each value is the name of the other constant, so following values as names would never end
  // without a record of the names already seen.
  reg.registerConstant(make<std::string>("x", std::string("y")));
  reg.registerConstant(make<std::string>("y", std::string("x")));
  values["z"] = "x";
  testing::internal::CaptureStdout();
  reg.registerConstant(new BasicConstant<std::string>("z"));
  testing::internal::GetCapturedStdout();
  // x -> y -> x: the resolution stops at the name seen before.
  EXPECT_EQ(kelvor::constants::lookUpStringConstantValue("z"), "x");
}

TEST(ConstantsRegistry, InfinityEntry) {
  auto& values = getValueRegistry();
  // This word gives positive infinity for a double constant.
  values["oo"] = "INFINITY";
  testing::internal::CaptureStdout();
  getConstantRegistry().registerConstant(new BasicConstant<double>("oo"));
  testing::internal::GetCapturedStdout();
  const double oo = kelvor::constants::lookUpDoubleConstantValue("oo");
  EXPECT_TRUE(std::isinf(oo) && oo > 0);
}

TEST(ConstantsRegistry, InfinityIsNoInteger) {
  getValueRegistry()["oo"] = "INFINITY";
  testing::internal::CaptureStdout();
  // The entry that a double accepts is refused for an int, which has no infinity.
  EXPECT_EQ(messageOf([] { getConstantRegistry().registerConstant(new BasicConstant<int>("oo")); }),
            "can not convert to integer: oo=INFINITY");
  testing::internal::GetCapturedStdout();
}

TEST(ConstantsRegistry, ExportConstantsFile) {
  ConstantsRegistry& reg = getConstantRegistry();
  reg.registerConstant(make<int>("N", 5));
  reg.registerConstant(make<double>("k", 0.25));
  reg.registerConstant(new BasicConstant<int>("M"));
  reg.registerConstant(make<double>("third", 1.0 / 3.0));
  kelvor::test::TempDir dir;
  const std::string file = dir.file("constants.txt");
  vesk::aux::outputToFile(file, vesk::aux::MembOut<ConstantsRegistry>(&reg, &ConstantsRegistry::output));
  // Lines follow the order of registration, not of the names. M is written although it has no
  // value, and the third is rounded to six digits.
  EXPECT_EQ(kelvor::test::readFile(file), "int N=5;\ndouble k=0.25;\nint M;\ndouble third=0.333333;\n");

  EXPECT_EQ(messageOf([&] {
              // The directories above the file do not exist, so it cannot be opened; this raises
              // an exception that carries the full path.
              vesk::aux::outputToFile(dir.file("no/such/dir"),
                                      vesk::aux::MembOut<ConstantsRegistry>(&reg, &ConstantsRegistry::output));
            }),
            "Could not write to the file: " + dir.file("no/such/dir") + "\n");
}

}  // namespace
